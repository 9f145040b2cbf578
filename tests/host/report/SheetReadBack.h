#pragma once
// Reading exports back as a spreadsheet program would: an XLSX sheet's cells (value, type,
// number format) and merged ranges from its XML, and a CSV's lines as fields.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace reporttest {

struct XlsxCell {
    QString value; // the text of a text cell, the number of a number or date cell
    bool isNumber = false;
    QString numberFormat; // the style's format code; empty for General
    bool isDate() const;
};

struct XlsxSheet {
    QHash<QString, XlsxCell> cells; // by reference: "A1"
    QStringList merges; // "A1:C1"
    QHash<int, double> rowHeights; // 1-based row -> points, where set
    int rowCount = 0; // the last row holding a cell
    QString text(const QString& ref) const { return cells.value(ref).value; }
    /// The reference of the cell holding text; empty when none does.
    QString find(const QString& text) const;
};

/// The first worksheet of an .xlsx file.
XlsxSheet ReadXlsx(const QString& path);
/// "C7" -> { 7, 3 }.
std::pair<int, int> RowColumnOf(const QString& ref);
QString RefOf(int row, int column);

/// RFC 4180 lines: fields split at commas, quotes undone.
QList<QStringList> ReadCsv(const QString& path);

} // namespace reporttest
