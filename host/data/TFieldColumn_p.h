#pragma once
// Storage of one field over all rows of a record set (not API): fixed-width cells in one
// vector of 64-bit words, texts as UTF-8 in one arena with an offset and length per row,
// and a null bit per row. What a word means depends on the field type:
//   integers: the value; Float: the double's bits; Currency and Quantity: ten-thousandths;
//   Date: Julian day; DateTime: local wall-clock milliseconds (see DateCells_p.h); Boolean: 0/1.

#include "host/data/TFieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <bit>
#include <cstdint>
#include <vector>

namespace lirk {

class TFieldColumn {
public:
    TFieldColumn(TFieldType type, int textLimit);

    TFieldType Type() const { return m_type; }
    /// N of a text(N) field, 0 when unlimited or not text.
    int TextLimit() const { return m_textLimit; }
    bool IsText() const { return m_text; }

    qsizetype Rows() const { return static_cast<qsizetype>(m_nulls.size()); }
    bool IsNull(qsizetype row) const { return m_nulls[static_cast<size_t>(row)]; }
    std::int64_t Word(qsizetype row) const { return m_words[static_cast<size_t>(row)]; }
    double Float(qsizetype row) const { return std::bit_cast<double>(Word(row)); }
    QByteArrayView Text(qsizetype row) const
    {
        const TextRef& ref = m_refs[static_cast<size_t>(row)];
        return QByteArrayView(m_arena.constData() + ref.offset, ref.length);
    }

    void AppendNull();
    void AppendWord(std::int64_t word);
    void AppendFloat(double value) { AppendWord(std::bit_cast<std::int64_t>(value)); }
    /// False when the arena would pass 4 GiB.
    bool AppendText(QByteArrayView utf8);

    void SetNull(qsizetype row);
    void SetWord(qsizetype row, std::int64_t word);
    bool SetText(qsizetype row, QByteArrayView utf8);
    void CopyCell(qsizetype row, const TFieldColumn& from, qsizetype fromRow);

    void Remove(qsizetype row);
    void Clear();
    /// Room for `rows` rows in all and `textBytes` more text, so a fill grows once.
    void Reserve(qsizetype rows, qsizetype textBytes);
    qsizetype TextBytes() const { return m_arena.size(); }
    /// Gives back a growth reserve worth giving back once a fill is complete.
    void Squeeze();
    qint64 MemoryUsage() const;

private:
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    void Compact();

    TFieldType m_type;
    int m_textLimit;
    bool m_text;
    std::vector<bool> m_nulls;
    std::vector<std::int64_t> m_words; // fixed-width fields
    std::vector<TextRef> m_refs; // text fields
    QByteArray m_arena;
    qsizetype m_garbage = 0; // arena bytes no row points at any more
};

} // namespace lirk
