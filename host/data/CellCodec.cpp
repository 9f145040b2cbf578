/*
 * Converts cell values between QVariant and the storage of a field column, where a cell is null, a
 * UTF-8 text or one 64-bit word. On the way in, FromVariant() picks a converter by field type and
 * fills a CellInput, which Store() writes to a row and Equals() compares with one. On the way out,
 * ToVariant() and ToText() read the word back by the same type rules, so each encoding here has
 * its counterpart there. A value that does not suit its field is refused with a translated message
 * naming the field.
 */
#include "core/Currency.h"
#include "core/WireFormat.h"
#include "host/data/CellCodec_p.h"
#include "host/data/DateCells_p.h"
#include "host/data/DecimalText_p.h"

#include <QCoreApplication>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>

namespace lirk::cells {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("lirk", text);
}

QString Label(const TFieldDef& field)
{
    return field.DisplayLabel();
}

// Bool is left out on purpose of the conversions below: an integer, float or currency field
// refuses true instead of storing 1.
bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar;
}

// Currency is a type of the program's own, without a QMetaType constant to compare typeId() with,
// so the meta types are compared.
bool IsCurrency(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<core::Currency>();
}

// Gives the parsers trimmed UTF-8, so " 42 " reads as 42. Byte arrays are taken as UTF-8 already
// and skip the detour through QString.
QByteArray TextOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray().trimmed() : v.toString().trimmed().toUtf8();
}

// Integral variants as a signed 64-bit value; empty when an unsigned one does not fit.
std::optional<std::int64_t> IntegralOf(const QVariant& v)
{
    // toLongLong() would turn a large unsigned value into a negative one: 2^63 would come out as
    // -2^63. Such values are checked before the cast and give empty instead.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    return v.toLongLong();
}

// Reads a decimal number independently of the locale. The whole text must be used up, so "1.5kg"
// and an empty text fail.
std::optional<double> ParseDouble(QByteArrayView text)
{
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading minus but no plus.
    if (begin < end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan", which a cell must not hold.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Accepts a value only when it is whole and nothing gets rounded: 3.0 gives 3, 3.5 is refused. The
// range of the field's own type is checked last, on the 64-bit number.
bool IntegerInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    std::optional<std::int64_t> number;
    if (IsIntegral(value)) {
        number = IntegralOf(value);
    } else if (IsFloating(value)) {
        const double d = value.toDouble();
        // The bound lies just under 2^63 (about 9.223e18); casting a double beyond the 64-bit
        // range is undefined behaviour.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18)
            number = static_cast<std::int64_t>(d);
    } else if (IsText(value)) {
        number = ParseExactInteger(TextOf(value));
    } else if (IsCurrency(value)) {
        const std::int64_t units = value.value<core::Currency>().units();
        // Money counts as whole when its units divide evenly by the scale, so no fraction is
        // dropped.
        if (units % core::Currency::kScale == 0)
            number = units / core::Currency::kScale;
    }
    if (!number) {
        error = Tr("\"%1\" takes a whole number; \"%2\" is not one.").arg(Label(field), value.toString());
        return false;
    }
    if (!IntegerFits(field.Type(), *number)) {
        error = Tr("%1 does not fit \"%2\" (a %3).")
                    .arg(*number)
                    .arg(Label(field), QLatin1String(FieldTypeName(field.Type())));
        return false;
    }
    out.word = *number;
    return true;
}

bool FloatInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    std::optional<double> number;
    if (IsIntegral(value) || IsFloating(value))
        number = value.toDouble();
    else if (IsText(value))
        number = ParseDouble(TextOf(value));
    else if (IsCurrency(value))
        number = value.value<core::Currency>().toDouble();
    if (!number || !std::isfinite(*number)) {
        error = Tr("\"%1\" takes a number; \"%2\" is not one.").arg(Label(field), value.toString());
        return false;
    }
    // The word holds the double's bit pattern, not its rounded value: 1.0 is stored as
    // 0x3FF0000000000000. Equals() undoes this with the opposite bit_cast.
    out.word = std::bit_cast<std::int64_t>(*number);
    return true;
}

// Serves Currency and Quantity fields alike; both are stored as scaled units, and only the error
// message differs.
bool CurrencyInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    std::optional<core::Currency> money;
    if (IsCurrency(value)) {
        money = value.value<core::Currency>();
    } else if (IsIntegral(value)) {
        const std::optional<std::int64_t> n = IntegralOf(value);
        // Checked by division beforehand, because the multiplication by the scale could overflow a
        // signed 64-bit value.
        if (n && *n <= INT64_MAX / core::Currency::kScale && *n >= INT64_MIN / core::Currency::kScale)
            money = core::Currency::fromUnits(*n * core::Currency::kScale);
    } else if (IsFloating(value)) {
        money = core::Currency::fromNumber(value.toDouble());
    } else if (IsText(value)) {
        // The parsed value goes to fromUnits() unchanged, so the 4 decimals asked for here must
        // agree with Currency::kScale.
        if (const std::optional<ScaledDecimal> d = ParseScaledDecimal(TextOf(value), 4))
            money = core::Currency::fromUnits(d->value);
    }
    if (!money) {
        error = field.Type() == TFieldType::Quantity
            ? Tr("\"%1\" takes a quantity; \"%2\" is not one.").arg(Label(field), value.toString())
            : Tr("\"%1\" takes an amount of money; \"%2\" is not one.").arg(Label(field), value.toString());
        return false;
    }
    out.word = money->units();
    return true;
}

bool DateInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        // A moment becomes the day it falls on in local time: 23:30 UTC is already the next day
        // two hours east.
        date = value.toDateTime().toLocalTime().date();
    } else if (IsText(value)) {
        const QString text = QString::fromUtf8(TextOf(value));
        date = core::wire::parseDate(text);
        // A text with a time is accepted too; its time part is dropped.
        if (!date.isValid())
            date = core::wire::parseDateTime(text).date();
    }
    // No earlier step rejects a date that stayed invalid, so this check has to turn it down as
    // well as one out of range.
    if (!DateInRange(date)) {
        error = Tr("\"%1\" takes a date; \"%2\" is not one.").arg(Label(field), value.toString());
        return false;
    }
    out.word = DateWord(date);
    return true;
}

// A plain date stands for the start of that day in local time, which is not 00:00 where a clock
// change skips midnight. The range is checked on the local day, as in DateInput().
bool DateTimeInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    QDateTime stamp;
    if (value.typeId() == QMetaType::QDateTime)
        stamp = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        stamp = value.toDate().startOfDay();
    else if (IsText(value))
        stamp = core::wire::parseDateTime(QString::fromUtf8(TextOf(value)));
    if (!stamp.isValid() || !DateInRange(stamp.toLocalTime().date())) {
        error = Tr("\"%1\" takes a date and time; \"%2\" is not one.").arg(Label(field), value.toString());
        return false;
    }
    out.word = DateTimeWord(stamp);
    return true;
}

bool BooleanInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    std::optional<bool> flag;
    if (value.typeId() == QMetaType::Bool) {
        flag = value.toBool();
    } else if (IsIntegral(value)) {
        const qlonglong n = value.toLongLong();
        // Only 0 and 1 count as flags; 2 is refused, not taken as true.
        if (n == 0 || n == 1)
            flag = n == 1;
    } else if (IsText(value)) {
        const QByteArray text = TextOf(value).toLower();
        if (text == "true" || text == "1")
            flag = true;
        else if (text == "false" || text == "0")
            flag = false;
    }
    if (!flag) {
        error = Tr("\"%1\" takes yes or no; \"%2\" is neither.").arg(Label(field), value.toString());
        return false;
    }
    out.word = *flag ? 1 : 0;
    return true;
}

// Keeps the text as given, without the trimming the other converters do. Dates are tested before
// the general conversion because QVariant can turn them into strings too, but in Qt's format
// instead of the wire format.
bool TextInput(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    if (value.typeId() == QMetaType::QDate)
        out.text = core::wire::formatDate(value.toDate()).toUtf8();
    else if (value.typeId() == QMetaType::QDateTime)
        out.text = core::wire::formatLocalDateTime(value.toDateTime()).toUtf8();
    else if (value.typeId() == QMetaType::QByteArray)
        out.text = QString::fromUtf8(value.toByteArray()).toUtf8(); // repairs invalid UTF-8
    else if (value.canConvert<QString>())
        out.text = value.toString().toUtf8();
    else {
        error = Tr("\"%1\" takes a text.").arg(Label(field));
        return false;
    }
    // Only String fields have a length limit; a Memo takes a text of any length. The limit counts
    // characters, not bytes.
    if (field.Type() == TFieldType::String) {
        const qsizetype length = CodePoints(out.text);
        if (length > field.Size()) {
            error = TooLongError(field, length);
            return false;
        }
    }
    return true;
}

} // namespace

// An empty value that still carries the type ToVariant() returns for filled cells of the field, so
// callers can rely on the type of a null cell. Currency and Quantity therefore give a double.
QVariant NullVariant(TFieldType type)
{
    switch (type) {
    case TFieldType::LargeInt:
        return QVariant(QMetaType::fromType<qlonglong>());
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return QVariant(QMetaType::fromType<int>());
    case TFieldType::String:
    case TFieldType::Memo:
        return QVariant(QMetaType::fromType<QString>());
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::Quantity:
        return QVariant(QMetaType::fromType<double>());
    case TFieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case TFieldType::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    case TFieldType::Boolean:
        return QVariant(QMetaType::fromType<bool>());
    }
    return {};
}

QVariant ToVariant(const TFieldColumn& column, qsizetype row)
{
    if (column.IsNull(row))
        return NullVariant(column.Type());
    // Text columns are read through Text(), so no word is fetched for them.
    const std::int64_t word = column.IsText() ? 0 : column.Word(row);
    switch (column.Type()) {
    case TFieldType::LargeInt:
        return QVariant::fromValue<qlonglong>(word);
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return QVariant(static_cast<int>(word));
    case TFieldType::String:
    case TFieldType::Memo:
        return QVariant(QString::fromUtf8(column.Text(row)));
    case TFieldType::Float:
        return QVariant(column.Float(row));
    case TFieldType::Currency:
    case TFieldType::Quantity:
        // Money leaves as a double here; ToText() formats the units without that step.
        return QVariant(core::Currency::fromUnits(word).toDouble());
    case TFieldType::Date:
        return QVariant(DateOf(word));
    case TFieldType::DateTime:
        return QVariant(DateTimeOf(word));
    case TFieldType::Boolean:
        return QVariant(word != 0);
    }
    return {};
}

QString ToText(const TFieldColumn& column, qsizetype row)
{
    if (column.IsNull(row))
        return {};
    const std::int64_t word = column.IsText() ? 0 : column.Word(row);
    switch (column.Type()) {
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return QString::number(word);
    case TFieldType::String:
    case TFieldType::Memo:
        return QString::fromUtf8(column.Text(row));
    case TFieldType::Float:
        // The shortest text that reads back as the same double: 0.1 gives "0.1", not a long run of
        // digits.
        return QString::number(column.Float(row), 'g', QLocale::FloatingPointShortest);
    case TFieldType::Currency:
    case TFieldType::Quantity:
        return core::Currency::fromUnits(word).toString();
    case TFieldType::Date:
        return core::wire::formatDate(DateOf(word));
    case TFieldType::DateTime:
        return core::wire::formatLocalDateTime(DateTimeOf(word));
    case TFieldType::Boolean:
        return word != 0 ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

// Returns true with `out` filled, or false with `error` set and `out` marked null. `error` is left
// untouched on success, so callers must go by the result.
bool FromVariant(const TFieldDef& field, const QVariant& value, CellInput& out, QString& error)
{
    out = CellInput();
    // In Qt 6 a QVariant holding an invalid date is not itself null, so empty dates are looked for
    // separately. An empty string is not treated as null: a String field stores it as an empty
    // text, a Float field refuses it.
    const bool emptyDate = (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
        || (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
    if (!value.isValid() || value.isNull() || emptyDate)
        return true;
    bool ok = false;
    switch (field.Type()) {
    case TFieldType::LargeInt:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        ok = IntegerInput(field, value, out, error);
        break;
    case TFieldType::Float:
        ok = FloatInput(field, value, out, error);
        break;
    case TFieldType::Currency:
    case TFieldType::Quantity:
        ok = CurrencyInput(field, value, out, error);
        break;
    case TFieldType::Date:
        ok = DateInput(field, value, out, error);
        break;
    case TFieldType::DateTime:
        ok = DateTimeInput(field, value, out, error);
        break;
    case TFieldType::Boolean:
        ok = BooleanInput(field, value, out, error);
        break;
    case TFieldType::String:
    case TFieldType::Memo:
        ok = TextInput(field, value, out, error);
        break;
    }
    // A failed converter may have left something behind, such as a text that is too long; marking
    // the cell null keeps Store() from writing it.
    out.null = !ok;
    return ok;
}

void Store(TFieldColumn& column, qsizetype row, const CellInput& cell)
{
    if (cell.null)
        column.SetNull(row);
    else if (column.IsText())
        column.SetText(row, cell.text);
    else
        column.SetWord(row, cell.word);
}

// Tells whether storing `cell` would leave the row's value as it is. Two nulls are equal, but a
// null and an empty text are not; texts are compared byte by byte, so letter case counts.
bool Equals(const TFieldColumn& column, qsizetype row, const CellInput& cell)
{
    if (column.IsNull(row) || cell.null)
        return column.IsNull(row) && cell.null;
    if (column.IsText())
        return column.Text(row) == QByteArrayView(cell.text);
    // Compared as numbers, not bits: 0.0 and -0.0 have different words but are equal.
    if (column.Type() == TFieldType::Float)
        return column.Float(row) == std::bit_cast<double>(cell.word);
    return column.Word(row) == cell.word;
}

// SmallInt takes -32768 to 32767, so 32768 fails. LargeInt needs no check, as the value is already
// a 64-bit one.
bool IntegerFits(TFieldType type, std::int64_t value)
{
    switch (type) {
    case TFieldType::Integer:
        return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    case TFieldType::SmallInt:
        return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
    default:
        return true;
    }
}

qsizetype CodePoints(QByteArrayView utf8)
{
    qsizetype count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

QString TooLongError(const TFieldDef& field, qsizetype length)
{
    return Tr("\"%1\" holds at most %2 characters; the text has %3.").arg(Label(field)).arg(field.Size()).arg(length);
}

} // namespace lirk::cells
