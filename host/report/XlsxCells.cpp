/*
 * A cell's value type and look are packed into a 64-bit key, and formatOf makes a workbook format
 * the first time a key turns up and hands out the same one afterwards. Both write functions get
 * their format there, then pick the library call by the value: date, number or text. Date patterns
 * are translated from Qt's letters to Excel's when their format is made. The workbook owns the
 * formats, so the pointers held here are good until it is closed.
 */
#include "host/report/XlsxCells_p.h"

namespace lirk::report {

namespace {

QString NumberPattern(int decimals, bool grouped)
{
    // Two decimals with grouping give "#,##0.00"; zero or fewer decimals leave out the point.
    QString pattern = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    return pattern;
}

lxw_datetime DateTimeOf(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Milliseconds go into the seconds as a fraction: 5 s 250 ms becomes 5.25.
    return { date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0 };
}

} // namespace

QString ExcelDatePattern(const QString& qtPattern)
{
    QString out;
    for (qsizetype i = 0; i < qtPattern.size();) {
        const QChar c = qtPattern[i];
        qsizetype run = 1;
        // Equal letters are taken as one run, since their number sets the form of a field: "MM" is
        // one run of 2.
        while (i + run < qtPattern.size() && qtPattern[i + run] == c)
            ++run;
        if (c == u'\'') { // a quoted literal; '' is a quote
            const qsizetype end = qtPattern.indexOf(u'\'', i + 1);
            // A literal without its closing quote takes the rest of the pattern. For 'at' the
            // quotes are at 0 and 3, so 2 characters are copied and reading goes on at 4.
            const QString literal = qtPattern.mid(i + 1, (end < 0 ? qtPattern.size() : end) - i - 1);
            out += literal.isEmpty() ? QStringLiteral("\\'") : u'"' + literal + u'"';
            i = end < 0 ? qtPattern.size() : end + 1;
            continue;
        }
        switch (c.unicode()) {
        case u'd':
        case u'y':
        case u's':
            out += QString(run, c);
            break;
        case u'M':
            // Excel writes months and minutes both as m and tells them apart by the hours or
            // seconds next to them.
            out += QString(run, u'm');
            break;
        case u'H':
        case u'h':
            out += QString(std::min<qsizetype>(run, 2), u'h');
            break;
        case u'm':
            out += QString(std::min<qsizetype>(run, 2), u'm');
            break;
        case u'z':
            out += u'.' + QString(std::min<qsizetype>(run, 3), u'0');
            break;
        case u'A':
        case u'a':
            if (i + 1 < qtPattern.size() && (qtPattern[i + 1] == u'P' || qtPattern[i + 1] == u'p')) {
                out += QStringLiteral("AM/PM");
                // A and P are different letters, so the run counted was 1; 2 steps over the P as
                // well.
                run = 2;
            } else {
                out += u'\\' + c;
            }
            break;
        case u' ':
        case u'/':
        case u':':
        case u'-':
        case u'.':
        case u',':
            out += QString(run, c);
            break;
        default:
            // A backslash makes Excel show the character as it is instead of reading it as a
            // format code: T becomes \T.
            for (qsizetype k = 0; k < run; ++k)
                out += u'\\' + c;
        }
        i += run;
    }
    return out;
}

lxw_format* XlsxCells::formatOf(const RowCell& cell, Look look)
{
    // The pattern is borrowed from the cell by pointer, so a ValueType must not outlive the cell
    // it was made from.
    const ValueType type { cell.date.isValid(), &cell.datePattern, cell.number.has_value(), cell.decimals,
        cell.grouped };
    return formatOf(type, look, &cell);
}

lxw_format* XlsxCells::formatOf(const ValueType& type, Look look, const RowCell* cellLook)
{
    // a number format is 1 + 2 * decimals + grouped; a date pattern 1024 and up
    quint64 pattern = 0;
    if (type.date) {
        auto it = m_patterns.constFind(*type.datePattern);
        // Patterns are numbered as they are met, the first 1024 and the next 1025, so that the key
        // holds a number in place of the text.
        if (it == m_patterns.constEnd())
            it = m_patterns.insert(*type.datePattern, 1024 + int(m_patterns.size()));
        pattern = quint64(*it);
    } else if (type.number && type.decimals >= 0) {
        // The cap keeps number formats at 602 or less, clear of the date patterns' range. Two
        // decimals with grouping give 1 + 4 + 1 = 6. Negative decimals leave pattern at 0, so no
        // number format is set.
        pattern = 1 + 2 * quint64(std::min(type.decimals, 300)) + (type.grouped ? 1 : 0);
    }
    const RowCell* printed = look == Look::Printed ? cellLook : nullptr;
    const bool bold = look == Look::Heading || (printed && printed->bold);
    // Bit 0 is bold, 1 italic, 2 word wrap, 3 to 6 the frame, 7 to 15 the alignment, and the
    // pattern starts at 20. Whatever the format is built from below has to be in the key, or two
    // different looks would share one format.
    quint64 key = pattern << 20 | (bold ? 1 : 0);
    if (printed)
        key |= quint64(printed->italic) << 1 | quint64(printed->wordWrap) << 2 | quint64(printed->frame & FrameAll) << 3
            | quint64(printed->alignment & 0x1ff) << 7;
    // A format with nothing set is the workbook's default: a cell goes without one, as
    // libxlsxwriter hashes a format equal to another one again for every cell it styles.
    // (A blank cell of the print keeps its format: without one it would not be written.)
    if (key == 0 && !printed)
        return nullptr;
    if (auto it = m_formats.constFind(key); it != m_formats.constEnd())
        return *it;
    lxw_format* format = workbook_add_format(m_workbook);
    if (pattern >= 1024)
        format_set_num_format(format, ExcelDatePattern(*type.datePattern).toUtf8().constData());
    else if (pattern > 0)
        format_set_num_format(format, NumberPattern(type.decimals, type.grouped).toUtf8().constData());
    if (bold)
        format_set_bold(format);
    if (printed) {
        const RowCell& cell = *printed;
        if (cell.italic)
            format_set_italic(format);
        // Without a horizontal flag no alignment is set, and Excel places the value by its type:
        // numbers right, text left.
        const int h = cell.alignment & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (h & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (h & Qt::AlignJustify)
            format_set_align(format, LXW_ALIGN_JUSTIFY);
        else if (h & Qt::AlignLeft)
            format_set_align(format, LXW_ALIGN_LEFT);
        const int v = cell.alignment & Qt::AlignVertical_Mask;
        // The vertical alignment is set in each case, because Excel's own default is the bottom
        // while a cell without a flag here belongs at the top.
        format_set_align(format,
            v & Qt::AlignBottom        ? LXW_ALIGN_VERTICAL_BOTTOM
                : v & Qt::AlignVCenter ? LXW_ALIGN_VERTICAL_CENTER
                                       : LXW_ALIGN_VERTICAL_TOP);
        if (cell.wordWrap)
            format_set_text_wrap(format);
        if (cell.frame & FrameLeft)
            format_set_left(format, LXW_BORDER_THIN);
        if (cell.frame & FrameTop)
            format_set_top(format, LXW_BORDER_THIN);
        if (cell.frame & FrameRight)
            format_set_right(format, LXW_BORDER_THIN);
        if (cell.frame & FrameBottom)
            format_set_bottom(format, LXW_BORDER_THIN);
    }
    m_formats.insert(key, format);
    return format;
}

bool XlsxCells::write(
    lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const RowCell& cell, Look look, QString* error)
{
    lxw_format* format = formatOf(cell, look);
    lxw_error status = LXW_NO_ERROR;
    // A valid date goes before a number and a number before text, so a cell carrying several is
    // written as its most specific type.
    if (cell.date.isValid()) {
        lxw_datetime moment = DateTimeOf(cell.date);
        // Clearing the time leaves a whole day number in the sheet, so equal dates compare and
        // filter as equal.
        if (!cell.dateHasTime)
            moment.hour = moment.min = 0, moment.sec = 0;
        status = worksheet_write_datetime(sheet, row, column, &moment, format);
    } else if (cell.number) {
        status = worksheet_write_number(sheet, row, column, *cell.number, format);
    } else if (!cell.text.isEmpty()) {
        status = worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
    } else if (look == Look::Printed) { // its look, and no text left by a merge

        status = worksheet_write_blank(sheet, row, column, format);
    }
    return written(status, error);
}

bool XlsxCells::write(
    lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const FlowCell& cell, Look look, QString* error)
{
    const ValueType type { cell.kind == FlowCell::Kind::Date, &cell.datePattern, cell.kind == FlowCell::Kind::Number,
        cell.decimals, cell.grouped };
    lxw_format* format = formatOf(type, look, nullptr);
    lxw_error status = LXW_NO_ERROR;
    if (cell.kind == FlowCell::Kind::Date) {
        lxw_datetime moment = DateTimeOf(cell.date);
        if (!cell.dateHasTime)
            moment.hour = moment.min = 0, moment.sec = 0;
        status = worksheet_write_datetime(sheet, row, column, &moment, format);
    } else if (cell.kind == FlowCell::Kind::Number) {
        status = worksheet_write_number(sheet, row, column, cell.number, format);
    } else if (!cell.text.isEmpty()) {
        // The library takes nul-ended text, and the copy supplies the nul. As a member, the string
        // keeps its buffer from one cell to the next.
        m_text.assign(cell.text.data(), size_t(cell.text.size()));
        status = worksheet_write_string(sheet, row, column, m_text.c_str(), format);
    }
    return written(status, error);
}

bool XlsxCells::written(lxw_error status, QString* error) const
{
    // The caller's error text is left alone on success, and a null error is accepted.
    if (status != LXW_NO_ERROR && error)
        *error = QString::fromUtf8(lxw_strerror(status));
    return status == LXW_NO_ERROR;
}

} // namespace lirk::report
