/*
 * Stores one field's cells, either as 64-bit words or as UTF-8 texts packed into a shared arena.
 * The null flags and the words, or the text references, run in parallel, so each append or removal
 * touches both. Replaced and removed texts leave dead bytes behind; SetText counts them and calls
 * Compact once they outweigh the live ones.
 */
#include "host/data/TFieldColumn_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lirk {

namespace {
// Text offsets and lengths are 32-bit, so the arena must not grow past what they can address.
constexpr qsizetype kArenaLimit = std::numeric_limits<std::uint32_t>::max();
}

TFieldColumn::TFieldColumn(TFieldType type, int textLimit)
    : m_type(type)
    , m_textLimit(type == TFieldType::String ? textLimit : 0)
    , m_text(type == TFieldType::String || type == TFieldType::Memo)
{
}

// A null still takes a zero word or an empty reference, which keeps row numbers the same in both
// vectors.
void TFieldColumn::AppendNull()
{
    m_nulls.push_back(true);
    if (m_text)
        m_refs.push_back({});
    else
        m_words.push_back(0);
}

void TFieldColumn::AppendWord(std::int64_t word)
{
    m_nulls.push_back(false);
    m_words.push_back(word);
}

// The limit is checked before anything is pushed, so a refused text leaves the column as it was.
bool TFieldColumn::AppendText(QByteArrayView utf8)
{
    if (m_arena.size() + utf8.size() > kArenaLimit)
        return false;
    if (utf8.data() >= m_arena.constData() && utf8.data() < m_arena.constData() + m_arena.size())
        return AppendText(utf8.toByteArray()); // append may move the arena the view points into
    m_nulls.push_back(false);
    m_refs.push_back({ static_cast<std::uint32_t>(m_arena.size()), static_cast<std::uint32_t>(utf8.size()) });
    m_arena.append(utf8.data(), utf8.size());
    return true;
}

// The old text's bytes stay in the arena and are counted as garbage.
void TFieldColumn::SetNull(qsizetype row)
{
    m_nulls[static_cast<size_t>(row)] = true;
    if (m_text) {
        TextRef& ref = m_refs[static_cast<size_t>(row)];
        m_garbage += ref.length;
        ref = {};
    } else {
        m_words[static_cast<size_t>(row)] = 0;
    }
}

void TFieldColumn::SetWord(qsizetype row, std::int64_t word)
{
    m_nulls[static_cast<size_t>(row)] = false;
    m_words[static_cast<size_t>(row)] = word;
}

// A text no longer than the old one overwrites it: 3 bytes over 5 leave 2 bytes of garbage. A
// longer one goes to the end of the arena and the whole old text becomes garbage.
bool TFieldColumn::SetText(qsizetype row, QByteArrayView utf8)
{
    TextRef& ref = m_refs[static_cast<size_t>(row)];
    if (utf8.size() <= ref.length) {
        // Shrinking in place: the text may overlap its own old bytes, hence memmove.
        if (!utf8.isEmpty())
            std::memmove(m_arena.data() + ref.offset, utf8.data(), static_cast<size_t>(utf8.size()));
        m_garbage += ref.length - utf8.size();
        ref.length = static_cast<std::uint32_t>(utf8.size());
        m_nulls[static_cast<size_t>(row)] = false;
        return true;
    }
    if (m_arena.size() + utf8.size() > kArenaLimit)
        return false;
    // The source may be a view into our own arena, which append could move.
    const QByteArray copy = utf8.toByteArray();
    m_garbage += ref.length;
    ref = { static_cast<std::uint32_t>(m_arena.size()), static_cast<std::uint32_t>(copy.size()) };
    m_arena.append(copy);
    m_nulls[static_cast<size_t>(row)] = false;
    // Waiting for both 64 KiB and half the arena keeps the copying rare compared with the bytes it
    // wins back.
    if (m_garbage > 64 * 1024 && m_garbage * 2 > m_arena.size())
        Compact();
    return true;
}

// Both columns must have the same field type, since words are copied raw.
void TFieldColumn::CopyCell(qsizetype row, const TFieldColumn& from, qsizetype fromRow)
{
    if (from.IsNull(fromRow))
        SetNull(row);
    else if (m_text)
        SetText(row, from.Text(fromRow));
    else
        SetWord(row, from.Word(fromRow));
}

// Later rows move up by one. When the last text row goes, the arena can be emptied outright
// because no reference into it is left.
void TFieldColumn::Remove(qsizetype row)
{
    const auto at = static_cast<std::ptrdiff_t>(row);
    m_nulls.erase(m_nulls.begin() + at);
    if (m_text) {
        m_garbage += m_refs[static_cast<size_t>(row)].length;
        m_refs.erase(m_refs.begin() + at);
        if (m_refs.empty()) {
            m_arena.clear();
            m_garbage = 0;
        }
    } else {
        m_words.erase(m_words.begin() + at);
    }
}

void TFieldColumn::Clear()
{
    m_nulls.clear();
    m_words.clear();
    m_refs.clear();
    m_arena.clear();
    m_garbage = 0;
}

// The text reserve stops at the arena limit, as AppendText would refuse anything beyond it.
void TFieldColumn::Reserve(qsizetype rows, qsizetype textBytes)
{
    const auto count = static_cast<size_t>(rows);
    m_nulls.reserve(count);
    if (m_text) {
        m_refs.reserve(count);
        m_arena.reserve(std::min(m_arena.size() + textBytes, kArenaLimit));
    } else {
        m_words.reserve(count);
    }
}

void TFieldColumn::Squeeze()
{
    // A reserve within an eighth of what is used is kept: shrinking it would copy the
    // whole column to win next to nothing.
    const auto wasteful = [](size_t capacity, size_t size) { return capacity - size > size / 8 + 8; };
    if (wasteful(m_nulls.capacity(), m_nulls.size()))
        m_nulls.shrink_to_fit();
    if (wasteful(m_words.capacity(), m_words.size()))
        m_words.shrink_to_fit();
    if (wasteful(m_refs.capacity(), m_refs.size()))
        m_refs.shrink_to_fit();
    if (wasteful(static_cast<size_t>(m_arena.capacity()), static_cast<size_t>(m_arena.size())))
        m_arena.squeeze();
}

qint64 TFieldColumn::MemoryUsage() const
{
    return static_cast<qint64>(sizeof(*this)) + static_cast<qint64>((m_nulls.capacity() + 7) / 8)
        + static_cast<qint64>(m_words.capacity() * sizeof(std::int64_t))
        + static_cast<qint64>(m_refs.capacity() * sizeof(TextRef)) + m_arena.capacity();
}

// Copies the live texts in row order into a new arena and moves each offset along. Views handed
// out by Text before this no longer point at valid bytes.
void TFieldColumn::Compact()
{
    QByteArray arena;
    arena.reserve(m_arena.size() - m_garbage);
    for (TextRef& ref : m_refs) {
        const auto offset = static_cast<std::uint32_t>(arena.size());
        arena.append(m_arena.constData() + ref.offset, ref.length);
        ref.offset = offset;
    }
    m_arena = std::move(arena);
    m_garbage = 0;
}

} // namespace lirk
