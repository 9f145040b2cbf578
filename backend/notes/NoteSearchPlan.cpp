#include "backend/notes/NoteSearchPlan.h"

#include <QList>

namespace backend {

namespace {

constexpr int kTrigram = 3;
// A run of this many digits is shared by few notes, whatever numbering prefix it follows.
constexpr int kRareDigits = 5;

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

/// The part of a document number that tells it from the others: its longest run of
/// digits. Every note shares the trigrams of the numbering prefix ("GRN-", "-S-"), so a
/// search by the whole text reads them for every note held. Empty when the text holds no
/// such run or is nothing but it.
QString rarePart(const QString& text)
{
    qsizetype bestStart = 0, bestLength = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end + 1;
    }
    if (bestLength < kRareDigits || bestLength == text.size())
        return {};
    return text.mid(bestStart, bestLength);
}

} // namespace

NoteSearchPlan NoteSearchPlan::of(const QString& text)
{
    NoteSearchPlan plan;
    plan.text = text;
    plan.ascii = isAscii(text);
    plan.digits = rarePart(text);
    if (text.isEmpty())
        plan.kind = Kind::None;
    else if (!plan.digits.isEmpty())
        plan.kind = Kind::Number;
    else if (text.toUcs4().size() < kTrigram)
        plan.kind = Kind::Short;
    else
        plan.kind = Kind::Words;
    return plan;
}

} // namespace backend
