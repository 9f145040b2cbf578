#pragma once
// `company set --name TEXT --address TEXT --logo FILE` and `company show`: the header every
// printed note and report carries. A logo is a PNG or JPEG file of at most 1 MB, checked
// to be one before it is stored.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace backend::admin {

int companyCommand(const QStringList& arguments);

/// Empty when `image` is a whole PNG or JPEG picture with a size; else what is wrong.
QString logoProblem(const QByteArray& image);

} // namespace backend::admin
