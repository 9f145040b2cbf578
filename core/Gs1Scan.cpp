/*
 * Turns the text of one scan into a Scan, and label elements into the text of a GS1 barcode.
 * readScan strips prefix and separators, chooses between element string, bare GTIN and plain text,
 * and hands element strings to Reader, which walks them one identifier at a time. Both of its
 * walks look the identifier up in kAis through identify and pass the value to element, which
 * checks it and fills the Scan. An error ends the walk and stays in the Scan. In the other
 * direction, elementString turns the parenthesised form that humanReadable builds into identifiers
 * and values with separators.
 */
#include "core/Gs1Scan.h"

#include <array>

namespace core::gs1 {

namespace {

enum class Value { Numeric, Alphanumeric, Date, Weight };

// Equal minLength and maxLength mark a fixed length, which separated() needs to cut a value that
// has no separator after it.
struct AiRule {
    const char* ai; ///< for 310n the three digits before n
    int minLength;
    int maxLength;
    Value value;
    // Set on numeric rows only, since element() reads the last character as a digit.
    bool checkDigit = false;
};

// The identifiers a delivery's goods carry. Those with a length fixed by their first two
// digits (00 to 04, 11 to 20, 31 to 36, 41) need no GS after them.
constexpr std::array kAis {
    AiRule { "00", 18, 18, Value::Numeric, true },
    AiRule { "01", 14, 14, Value::Numeric, true },
    AiRule { "02", 14, 14, Value::Numeric, true },
    AiRule { "10", 1, 20, Value::Alphanumeric },
    AiRule { "11", 6, 6, Value::Date },
    AiRule { "12", 6, 6, Value::Date },
    AiRule { "13", 6, 6, Value::Date },
    AiRule { "15", 6, 6, Value::Date },
    AiRule { "16", 6, 6, Value::Date },
    AiRule { "17", 6, 6, Value::Date },
    AiRule { "20", 2, 2, Value::Numeric },
    AiRule { "21", 1, 20, Value::Alphanumeric },
    AiRule { "22", 1, 20, Value::Alphanumeric },
    AiRule { "30", 1, 8, Value::Numeric },
    AiRule { "37", 1, 8, Value::Numeric },
    AiRule { "240", 1, 30, Value::Alphanumeric },
    AiRule { "241", 1, 30, Value::Alphanumeric },
    AiRule { "250", 1, 30, Value::Alphanumeric },
    AiRule { "310", 6, 6, Value::Weight },
    AiRule { "400", 1, 30, Value::Alphanumeric },
    AiRule { "410", 13, 13, Value::Numeric, true },
    AiRule { "413", 13, 13, Value::Numeric, true },
    AiRule { "414", 13, 13, Value::Numeric, true },
};

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    // Empty text is not numeric, so callers may take the last digit once this check has passed.
    return !text.isEmpty();
}

// GS1's character set 82: the printable ASCII characters but space and # $ @ [ \ ] ^ ` { | } ~.
bool isCset82(QChar c)
{
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
        return false;
    return !QStringView(u"#$@[\\]^`{|}~").contains(c);
}

// Goes by the first two digits alone, so it also answers for identifiers that kAis does not list,
// such as 18 or 36.
bool predefinedLength(QStringView ai)
{
    static constexpr std::array kPrefixes { u"00", u"01", u"02", u"03", u"04", u"11", u"12", u"13", u"14", u"15", u"16",
        u"17", u"18", u"19", u"20", u"31", u"32", u"33", u"34", u"35", u"36", u"41" };
    for (const char16_t* prefix : kPrefixes)
        if (ai.startsWith(QStringView(prefix)))
            return true;
    return false;
}

/// The identifier `text` starts with, with its length (2 to 4); null when none is known.
const AiRule* identify(QStringView text, int* length)
{
    // No identifier in kAis is the start of another, so the first match is the only one. A new row
    // must keep that, or the order of the rows begins to matter.
    for (const AiRule& rule : kAis) {
        const QLatin1StringView ai(rule.ai);
        if (!text.startsWith(ai))
            continue;
        // The digit after 310 counts the decimals and belongs to the identifier: 3103 is four
        // characters long and means three decimals. The row does not match when that digit is
        // absent or above 5.
        if (std::string_view(rule.ai) == "310") {
            if (text.size() < 4 || text[3] < u'0' || text[3] > u'5')
                continue;
            *length = 4;
        } else {
            *length = int(ai.size());
        }
        return &rule;
    }
    return nullptr;
}

// Writes straight into the caller's Scan, which must outlive it. Fields filled before an error
// stay filled.
struct Reader {
    QDate today;
    Scan& scan;

    bool fail(ScanError error, QStringView ai)
    {
        scan.error = error;
        scan.ai = ai.toString();
        return false;
    }

    std::optional<QDate> date(QStringView yymmdd) const
    {
        const int yy = yymmdd.mid(0, 2).toInt();
        const int month = yymmdd.mid(2, 2).toInt();
        const int day = yymmdd.mid(4, 2).toInt();
        const int thisCentury = today.year() / 100 * 100;
        // Picks the century that brings the year closest to today. In 2026, 76 is 50 ahead and
        // gives 2076, while 77 is 51 ahead and gives 1977. In 2080, 30 is 50 behind and gives
        // 2130.
        const int diff = yy - today.year() % 100;
        int year = thisCentury + yy;
        if (diff > 50)
            year -= 100;
        else if (diff <= -50)
            year += 100;
        if (month < 1 || month > 12)
            return std::nullopt;
        const QDate first(year, month, 1);
        // 260200 gives 28 February 2026. The month must have been checked by now, as the month's
        // length is taken from `first`.
        if (day == 0)
            return first.addDays(first.daysInMonth() - 1);
        const QDate result(year, month, day);
        return result.isValid() ? std::optional(result) : std::nullopt;
    }

    // An identifier may come again with the same value. An empty field counts as not yet set.
    bool keep(QString& field, QStringView value, QStringView ai)
    {
        if (!field.isEmpty() && field != value)
            return fail(ScanError::Repeated, ai);
        field = value.toString();
        return true;
    }

    template <class T> bool keep(std::optional<T>& field, const T& value, QStringView ai)
    {
        if (field && *field != value)
            return fail(ScanError::Repeated, ai);
        field = value;
        return true;
    }

    // The order of the checks matters: an empty numeric value stops at NotNumeric and an empty
    // alphanumeric one at BadLength, so value.back() has a character to read when the check digit
    // is compared.
    bool element(const AiRule& rule, QStringView ai, QStringView value)
    {
        // A separator caught inside a fixed-length value also ends here, as when 17 is followed by
        // only four digits, a GS and more elements.
        for (QChar c : value)
            if (!isCset82(c))
                return fail(ScanError::BadCharacter, ai);
        if (rule.value != Value::Alphanumeric && !allDigits(value))
            return fail(ScanError::NotNumeric, ai);
        if (value.size() < rule.minLength || value.size() > rule.maxLength)
            return fail(ScanError::BadLength, ai);
        if (rule.checkDigit && checkDigit(value.chopped(1)) != value.back().digitValue())
            return fail(ScanError::BadCheckDigit, ai);

        const QString code = ai.toString();
        // Both identifiers share one field, so a scan that holds 01 and 02 with different GTINs is
        // Repeated.
        if (code == u"01" || code == u"02") {
            if (!keep(scan.gtin, value, ai))
                return false;
            scan.gtinOfContents = code == u"02";
        } else if (code == u"10") {
            return keep(scan.lot, value, ai);
        } else if (code == u"21") {
            return keep(scan.serial, value, ai);
        } else if (code == u"17") {
            const auto expiry = date(value);
            if (!expiry)
                return fail(ScanError::BadDate, ai);
            return keep(scan.expiry, *expiry, ai);
        } else if (rule.value == Value::Date) {
            // Dates other than the expiry are checked but not kept.
            if (!date(value))
                return fail(ScanError::BadDate, ai);
        } else if (code == u"30" || code == u"37") {
            return keep(scan.count, Quantity::fromUnits(value.toLongLong() * Quantity::kScale), ai);
        } else if (rule.value == Value::Weight) {
            // Brings the weight to ten-thousandths of a kilogram: 3103 with 001250 is 1250 at
            // three decimals, multiplied once by ten to 12500, or 1.25 kg. Five decimals are finer
            // than that unit, so the value is divided by ten instead.
            const int decimals = ai.back().digitValue();
            qint64 units = value.toLongLong();
            for (int i = decimals; i < 4; ++i)
                units *= 10;
            const Quantity weight
                = decimals <= 4 ? Quantity::fromUnits(units) : Quantity::fromScaled(units / 10.0L).value_or(Quantity());
            return keep(scan.netWeightKg, weight, ai);
        }
        // Elements without a field of their own, such as 00, 240 or 410, end up here, checked but
        // not kept.
        return true;
    }

    /// Elements one after another, each variable-length one ended by GS unless it is last.
    bool separated(QStringView text)
    {
        qsizetype at = 0;
        while (at < text.size()) {
            // Passes over the separator that ended the last value, and over one sent after a
            // fixed-length value.
            if (text[at] == kGroupSeparator) {
                ++at;
                continue;
            }
            int aiLength = 0;
            const AiRule* rule = identify(text.mid(at), &aiLength);
            if (!rule)
                return fail(ScanError::UnknownAi, text.mid(at, 4));
            const QStringView ai = text.mid(at, aiLength);
            at += aiLength;
            qsizetype end;
            // A fixed-length value is cut by count, so 01095060001343521726123110AB-12 splits into
            // 01, 17 and 10 without a separator. If the text ends early, the value comes out short
            // and element() reports BadLength.
            if (predefinedLength(ai) && rule->minLength == rule->maxLength) {
                end = std::min(text.size(), at + rule->maxLength);
            } else {
                end = text.indexOf(kGroupSeparator, at);
                if (end < 0)
                    end = text.size();
            }
            if (!element(*rule, ai, text.mid(at, end - at)))
                return false;
            at = end;
        }
        return true;
    }

    /// "(01)09506000134352(17)261231(10)AB-12": spaces around the parentheses are ignored.
    bool parenthesised(QStringView text)
    {
        qsizetype at = 0;
        while (at < text.size()) {
            if (text[at].isSpace()) {
                ++at;
                continue;
            }
            const qsizetype close = text.indexOf(u')', at);
            if (text[at] != u'(' || close < 0)
                return fail(ScanError::BadCharacter, text.mid(at, 1));
            const QStringView ai = text.mid(at + 1, close - at - 1);
            int aiLength = 0;
            const AiRule* rule = identify(ai, &aiLength);
            // The parentheses say where the identifier ends, so the match must cover all of it:
            // (011) begins with 01 but is refused.
            if (!rule || aiLength != ai.size())
                return fail(ScanError::UnknownAi, ai);
            at = close + 1;
            qsizetype end = at;
            // A value may hold parentheses itself, so only one followed by a digit starts the next
            // element: the lot AB(C) stays whole.
            while (end < text.size() && !(text[end] == u'(' && end + 1 < text.size() && isDigit(text[end + 1])))
                ++end;
            const QStringView value = text.mid(at, end - at).trimmed();
            if (!element(*rule, ai, value))
                return false;
            at = end;
        }
        return true;
    }
};

bool looksLikeElementString(QStringView text)
{
    if (text.contains(kGroupSeparator))
        return true;
    // More than 16 characters are asked for, so 01 with its 14 digits and nothing after stays
    // text, while 00 with its 18 digits is enough by itself.
    if ((text.startsWith(u"01") || text.startsWith(u"02")) && text.size() > 16 && allDigits(text.mid(2, 14)))
        return true;
    return text.startsWith(u"00") && text.size() >= 20 && allDigits(text.mid(2, 18));
}

} // namespace

// Weights 3 and 1 alternate from the right. For 0950600013435 the sum is 78, and 10 - 8 gives 2.
// The outer modulo turns 10 into 0 when the sum is a multiple of ten.
int checkDigit(QStringView digits)
{
    int sum = 0;
    bool triple = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i, triple = !triple)
        sum += digits[i].digitValue() * (triple ? 3 : 1);
    return (10 - sum % 10) % 10;
}

bool isValidGtin(QStringView digits)
{
    const auto n = digits.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !allDigits(digits))
        return false;
    return checkDigit(digits.chopped(1)) == digits.back().digitValue();
}

QString gtin14(QStringView digits)
{
    if (!isValidGtin(digits))
        return {};
    // Zeros in front leave the check digit valid, because checkDigit weights from the right.
    return QString(14 - digits.size(), u'0') + digits.toString();
}

Scan readScan(QStringView typed, QDate today)
{
    Scan scan;
    QStringView text = typed.trimmed();
    // A text of separators alone becomes empty here and is reported as Empty below.
    while (text.endsWith(kGroupSeparator))
        text.chop(1);

    enum class Prefix { None, Gs1, Ean, Other } prefix = Prefix::None;
    if (text.size() >= 3 && text[0] == u']') {
        const QStringView id = text.mid(1, 2);
        if (id == u"C1" || id == u"d2" || id == u"Q3" || id == u"e0" || id == u"J1")
            prefix = Prefix::Gs1;
        else if (id == u"E0" || id == u"E4")
            prefix = Prefix::Ean;
        else
            prefix = Prefix::Other;
        text = text.mid(3);
    }
    // Some scanners send the FNC1 that starts GS1 data as a GS.
    if (text.startsWith(kGroupSeparator)) {
        // Overrides whatever the symbology prefix said.
        prefix = Prefix::Gs1;
        text = text.mid(1);
    }
    scan.text = text.toString();
    if (text.isEmpty()) {
        scan.error = ScanError::Empty;
        return scan;
    }

    Reader reader { today, scan };
    // A digit must follow the parenthesis, so an item code such as (A)12 stays text.
    const bool parentheses = prefix == Prefix::None && text.startsWith(u'(') && text.size() > 3 && isDigit(text[1]);
    if (prefix == Prefix::Gs1 || parentheses || (prefix == Prefix::None && looksLikeElementString(text))) {
        scan.kind = ScanKind::ElementString;
        // Both walks report through scan, so their results can be dropped.
        parentheses ? reader.parenthesised(text) : reader.separated(text);
        return scan;
    }
    const auto n = text.size();
    // Digits of these lengths count as a GTIN even when the check digit is wrong: the scan then
    // carries the error and an empty gtin, and is not passed on as an item code.
    if (prefix != Prefix::Other && allDigits(text) && (n == 8 || n == 12 || n == 13 || n == 14)) {
        scan.kind = ScanKind::Gtin;
        if (isValidGtin(text))
            scan.gtin = gtin14(text);
        else
            scan.error = ScanError::BadCheckDigit;
        return scan;
    }
    return scan;
}

QString humanReadable(const LabelElements& elements)
{
    QString result;
    // A GTIN that fails its check is left out without an error, as is an invalid expiry below.
    if (const QString gtin = gtin14(elements.gtin); !gtin.isEmpty())
        result += QStringLiteral("(01)") + gtin;
    if (elements.expiry && elements.expiry->isValid())
        result += QStringLiteral("(17)") + elements.expiry->toString(u"yyMMdd");
    if (!elements.lot.isEmpty())
        result += QStringLiteral("(10)") + elements.lot;
    if (elements.count)
        result += QStringLiteral("(37)") + QString::number(*elements.count);
    return result;
}

// Gives an empty string for any malformed input. Identifiers need only be 2 to 4 digits and need
// not be in kAis, and the lengths of values are not checked.
QString elementString(QStringView humanReadable)
{
    QString result;
    bool separatorOwed = false;
    qsizetype at = 0;
    while (at < humanReadable.size()) {
        if (humanReadable[at] != u'(')
            return {};
        const qsizetype close = humanReadable.indexOf(u')', at + 1);
        const qsizetype next = close < 0 ? -1 : humanReadable.indexOf(u'(', close + 1);
        if (close < 0)
            return {};
        const QStringView ai = humanReadable.sliced(at + 1, close - at - 1);
        const QStringView value = humanReadable.sliced(close + 1, (next < 0 ? humanReadable.size() : next) - close - 1);
        if (ai.size() < 2 || ai.size() > 4 || !allDigits(ai) || value.isEmpty())
            return {};
        for (QChar c : value)
            if (!isCset82(c))
                return {};
        // The separator is written only once another element follows, so none trails:
        // (10)AB-12(37)5 becomes 10AB-12, GS, 375, and (37)5 alone becomes 375.
        if (separatorOwed)
            result += QChar(kGroupSeparator);
        result += ai;
        result += value;
        separatorOwed = !predefinedLength(ai);
        at = next < 0 ? humanReadable.size() : next;
    }
    return result;
}

} // namespace core::gs1
