#pragma once
// `import KIND FILE.csv` and `export KIND [FILE.csv]`: master data as CSV, one file one
// transaction (all of it or nothing), every problem named by file, line and column.

#include <QStringList>

namespace backend::admin {

int importCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);

} // namespace backend::admin
