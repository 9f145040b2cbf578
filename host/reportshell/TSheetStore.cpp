/*
 * Keeps laid-out sheets as compressed byte arrays and unpacks them when asked. Append packs a
 * sheet through Write; At returns it from a short list of recently used sheets or rebuilds it
 * through Read. Write and Read must name the same fields in the same order and widths, because the
 * bytes carry no field names. Sheets are only ever appended, so an unpacked copy never goes out of
 * date.
 */
#include "host/reportshell/TSheetStore_p.h"

#include <QDataStream>
#include <QIODevice>

namespace lirk {
namespace {

// Sheets unpacked at hand: the one on screen, its neighbours, and a writer's current one.
constexpr std::size_t kUnpackedKept = 6;

// A new member of the display item must be packed here too, or the preview loses it.
static_assert(sizeof(void*) != 8 || sizeof(report::DisplayItem) == 344,
    "report::DisplayItem changed: pack its new members in TSheetStore");

// Enums and ints are cast to fixed widths that Read uses again; a kind, band or frame value above
// 255 would not fit its byte. The number is written even when absent, as false and 0.0, which
// keeps the layout the same and tells an absent number from a real zero.
void Write(QDataStream& out, const report::DisplayItem& item)
{
    out << quint8(item.kind) << qint32(item.sheet) << quint8(item.band) << qint32(item.bandPrint)
        << qint32(item.dataRow) << item.rectMm << item.name << item.text << item.font.family << item.font.pointSize
        << item.font.bold << item.font.italic << item.font.underline << qint32(item.alignment) << item.wordWrap
        << item.paddingMm.left() << item.paddingMm.top() << item.paddingMm.right() << item.paddingMm.bottom()
        << item.number.has_value() << item.number.value_or(0.0) << qint32(item.decimals) << item.grouped << item.date
        << item.dateHasTime << item.datePattern << quint32(item.groupFields.size());
    for (const report::GroupField& field : item.groupFields)
        out << field.label << field.text << field.value << field.format;
    // The flag tells Read whether a picture follows, so items without one cost a single byte here.
    out << quint8(item.frame) << item.lineWidthMm << !item.picture.isNull();
    if (!item.picture.isNull())
        out << item.picture;
    out << item.keepAspect << quint32(item.barsMm.size());
    for (const QRectF& bar : item.barsMm)
        out << bar;
}

// Values that were cast when written are read into locals of the same width and converted at the
// end; the others go straight into the item.
void Read(QDataStream& in, report::DisplayItem& item)
{
    quint8 kind = 0, band = 0, frame = 0;
    qint32 sheet = 0, bandPrint = 0, dataRow = 0, alignment = 0, decimals = 0;
    double left = 0, top = 0, right = 0, bottom = 0, number = 0;
    bool hasNumber = false, hasPicture = false;
    in >> kind >> sheet >> band >> bandPrint >> dataRow >> item.rectMm >> item.name >> item.text >> item.font.family
        >> item.font.pointSize >> item.font.bold >> item.font.italic >> item.font.underline >> alignment
        >> item.wordWrap >> left >> top >> right >> bottom >> hasNumber >> number >> decimals >> item.grouped
        >> item.date >> item.dateHasTime >> item.datePattern;
    quint32 groupFields = 0;
    in >> groupFields;
    // The count comes before the entries, so the list gets its size first and is then filled in
    // place. The bars below work the same way.
    item.groupFields.resize(groupFields);
    for (report::GroupField& field : item.groupFields)
        in >> field.label >> field.text >> field.value >> field.format;
    in >> frame >> item.lineWidthMm >> hasPicture;
    if (hasPicture)
        in >> item.picture;
    quint32 bars = 0;
    in >> item.keepAspect >> bars;
    item.barsMm.resize(bars);
    for (QRectF& bar : item.barsMm)
        in >> bar;
    item.kind = report::ItemKind(kind);
    item.sheet = sheet;
    item.band = report::BandKind(band);
    item.bandPrint = bandPrint;
    item.dataRow = dataRow;
    item.alignment = alignment;
    item.paddingMm = QMarginsF(left, top, right, bottom);
    // The number read is used only if the flag was set; otherwise the 0.0 is dropped and the item
    // has no number again.
    item.number = hasNumber ? std::optional<double>(number) : std::nullopt;
    item.decimals = decimals;
    item.frame = report::FrameSides(frame);
}

} // namespace

// Only the number, paper size and items are stored, so a new member of report::Sheet has to be
// added both here and in Unpack, or it comes back with its default value.
QByteArray TSheetStore::Pack(const report::Sheet& sheet)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(sheet.number) << sheet.paperMm << quint32(sheet.items.size());
        for (const report::DisplayItem& item : sheet.items)
            Write(out, item);
    }
    // Level 1 is zlib's fastest setting; each sheet is compressed as it is laid out, so speed
    // counts more than the last bytes saved.
    return qCompress(bytes, 1);
}

report::Sheet TSheetStore::Unpack(const QByteArray& packed)
{
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    report::Sheet sheet;
    qint32 number = 0;
    quint32 count = 0;
    in >> number >> sheet.paperMm >> count;
    sheet.number = number;
    sheet.items.resize(count);
    for (report::DisplayItem& item : sheet.items)
        Read(in, item);
    return sheet;
}

void TSheetStore::Append(const report::Sheet& sheet)
{
    QByteArray packed = Pack(sheet);
    packed.squeeze(); // compression leaves the room of its worst case behind
    // Capacity is what the array really occupies. The unpacked copies in m_unpacked are not part
    // of this total.
    m_bytes += packed.capacity();
    m_packed.push_back(std::move(packed));
}

// Although const, this reorders and fills m_unpacked, so two threads must not call it on one store
// at the same time.
const report::Sheet& TSheetStore::At(int index) const
{
    for (auto it = m_unpacked.begin(); it != m_unpacked.end(); ++it)
        if (it->first == index) {
            // Moves the entry to the front without copying the sheet. With 5,4,3,2,1,0 at hand,
            // asking for 2 gives 2,5,4,3,1,0; asking for 6 next puts it in front and drops 0.
            m_unpacked.splice(m_unpacked.begin(), m_unpacked, it);
            return m_unpacked.front().second;
        }
    // The checked at() throws std::out_of_range for a bad index, a negative one included since it
    // becomes a huge size_t. That happens before the list is changed.
    m_unpacked.emplace_front(index, Unpack(m_packed.at(std::size_t(index))));
    // The new sheet is at the front and the one unused for longest at the back, so the sheet
    // returned is never the one dropped.
    if (m_unpacked.size() > kUnpackedKept)
        m_unpacked.pop_back();
    return m_unpacked.front().second;
}

} // namespace lirk
