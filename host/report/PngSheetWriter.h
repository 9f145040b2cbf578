#pragma once
// Writes each sheet as a PNG picture: the first to path itself, sheet n to "<base>-n.png".

#include "host/LirkExport.h"
#include "host/report/SheetSink.h"

#include <QImage>
#include <QString>

namespace lirk::report {

class LIRK_EXPORT PngSheetWriter : public SheetSink {
public:
    explicit PngSheetWriter(QString path, int dotsPerInch = 150);
    bool addSheet(const Sheet& sheet, QString* error) override;
    /// The file sheet number goes to.
    QString pathOf(int sheetNumber) const;
    /// Paints one sheet on a white picture (the preview's thumbnails use it too).
    static QImage renderSheet(const Sheet& sheet, int dotsPerInch);

private:
    QString m_path;
    int m_dpi;
};

} // namespace lirk::report
