#include "host/report/JsonDataSource.h"

#include "core/JsonParse.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonValue>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace lirk::report {

namespace {

enum class CellKind : quint8 { Text, Date, SmallInteger, Integer, Double, True, False };

// One member of one row in eight bytes: a text is the place of its length and bytes in the
// texts' store, a date its Julian day, an integer that fits 32 bits itself, any other number
// the place of its 64 bits in the wide values. A null or nested member is no cell at all.
struct Cell {
    quint32 payload = 0;
    quint16 field = 0;
    CellKind kind = CellKind::Text;
};
static_assert(sizeof(Cell) == 8);

// A wire date reads as a date; the date-time form is told when it is read (fromText).
bool isWireDate(QByteArrayView text, QDate& out)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    out = QDate::fromString(QLatin1StringView(text.data(), text.size()), Qt::ISODate);
    return out.isValid();
}

QVariant fromText(const QString& text)
{
    if (text.size() == 19 && text[10] == u'T') {
        const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
        if (stamp.isValid())
            return stamp;
    }
    return text;
}

} // namespace

struct JsonDataSource::Private {
    QStringList fields; // as first met
    QHash<QString, int> indexOfLower;
    std::unordered_map<std::string, int> indexOfName; // as spelled in the text
    std::vector<Cell> cells; // row after row
    std::vector<quint32> rowStart; // each row's first cell; one more at the end
    std::string texts; // each a length (7 bits a byte, low first) and its UTF-8
    std::vector<quint64> wide; // numbers that do not fit a cell

    void appendText(QByteArrayView text)
    {
        for (quint64 length = quint64(text.size());; length >>= 7) {
            const char byte = char(length & 0x7f);
            if (length < 0x80) {
                texts.push_back(byte);
                break;
            }
            texts.push_back(char(byte | 0x80));
        }
        texts.append(text.data(), size_t(text.size()));
    }

    QByteArrayView utf8At(quint32 at) const
    {
        quint64 length = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = quint8(texts[at++]);
            length |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        return QByteArrayView(texts.data() + at, qsizetype(length));
    }

    QString textAt(quint32 at) const { return QString::fromUtf8(utf8At(at)); }

    const Cell* cellAt(int row, int fieldIndex) const
    {
        for (quint32 i = rowStart[size_t(row)]; i < rowStart[size_t(row) + 1]; ++i) {
            if (cells[i].field == fieldIndex)
                return &cells[i];
        }
        return nullptr;
    }

    int fieldOf(QByteArrayView name)
    {
        const std::string spelled(name.data(), size_t(name.size()));
        auto it = indexOfName.find(spelled);
        if (it != indexOfName.end())
            return it->second;
        const QString key = QString::fromUtf8(name);
        const QString lower = key.toLower();
        int index = indexOfLower.value(lower, -1);
        if (index < 0) {
            index = int(fields.size());
            indexOfLower.insert(lower, index);
            fields << key;
        }
        indexOfName.emplace(spelled, index);
        return index;
    }
};

namespace {

// Reads the rows of a record-set JSON text into the compact store as it goes, so that what a
// report holds is its values, not the text nor a tree of it. The text is checked whole, by the
// one grammar every reader shares.
class RowsReader {
public:
    RowsReader(QByteArrayView text, JsonDataSource::Private& into, std::function<void(qsizetype)> passed)
        : m_in(text)
        , m_size(text.size())
        , m_into(into)
        , m_passed(std::move(passed))
    {
    }

    QString read(const QString& member, int* errorLine)
    {
        QString shape = findRows(member);
        if (!shape.isEmpty())
            return shape;
        if (m_in.failed()) {
            const core::json::Failure failure = m_in.failure();
            if (errorLine)
                *errorLine = failure.line;
            return QStringLiteral("not JSON: column %1: %2").arg(failure.column).arg(failure.reason);
        }
        return m_shapeError;
    }

private:
    // "" on success, else what is wrong with the shape; a syntax error is left in m_in.
    QString findRows(const QString& member)
    {
        const char first = m_in.peek();
        if (first == '[') {
            if (!member.isEmpty())
                return QStringLiteral("the file holds an array, not an object with \"%1\"").arg(member);
            clear();
            if (rows())
                m_in.expectEnd();
            return m_in.failed() ? QString() : m_shapeError;
        }
        if (first != '{') {
            if (!m_in.skipValue() || !m_in.expectEnd())
                return {};
            return QStringLiteral("the file holds neither an object nor an array");
        }
        // The rows are read where their member stands, so the text is passed over once; a
        // later member that is the better choice ("data" after "master", the same name again:
        // the last one counts) takes their place.
        const qsizetype rootAt = m_in.offset();
        enum class Found { None, Master, Data, Wanted } found = Found::None;
        m_in.take('{');
        std::string scratch;
        if (!m_in.take('}')) {
            do {
                QByteArrayView name;
                if (!m_in.readString(name, scratch) || !m_in.expect(':', "':'"))
                    return {};
                const QString key = QString::fromUtf8(name);
                Found kind = Found::None;
                if (!member.isEmpty())
                    kind = key == member ? Found::Wanted : Found::None;
                else if (key == u"data")
                    kind = Found::Data;
                else if (key == u"master" && found != Found::Data)
                    kind = Found::Master;
                if (kind == Found::None) {
                    if (!m_in.skipValue(1))
                        return {};
                    continue;
                }
                found = kind;
                if (!rowsValue())
                    return {};
            } while (m_in.take(','));
            if (!m_in.expect('}', "',' or '}'"))
                return {};
        }
        if (!m_in.expectEnd())
            return {};
        if (!member.isEmpty() && found == Found::None)
            return QStringLiteral("the object has no member \"%1\"").arg(member);
        if (found == Found::None) {
            // the object is the one row
            m_in.seek(rootAt);
            clear();
            if (!row(0))
                return {};
        }
        return m_shapeError;
    }

    // The value of the member that holds the rows: an array of objects, one object or null.
    bool rowsValue()
    {
        clear();
        switch (m_in.peek()) {
        case '[':
            return rows();
        case '{':
            return row(1);
        case 'n':
            return m_in.readLiteral("null");
        default:
            m_shapeError = QStringLiteral("the rows are neither an array of objects nor one object");
            return m_in.skipValue(1);
        }
    }

    void clear()
    {
        m_into.cells.clear();
        m_into.rowStart.clear();
        m_into.texts.clear();
        m_into.wide.clear();
        m_into.fields.clear();
        m_into.indexOfLower.clear();
        m_into.indexOfName.clear();
        m_shapeError.clear();
        reserve();
    }

    // Texts and cells take at most what the text takes: the room is asked for once, and only
    // what is written to is ever touched.
    void reserve()
    {
        m_into.texts.reserve(size_t(m_size));
        m_into.cells.reserve(size_t(m_size / 5 + 1));
        m_into.wide.reserve(size_t(m_size / 8 + 1));
    }

    bool rows()
    {
        m_in.take('[');
        if (m_in.take(']'))
            return true;
        int number = 0;
        do {
            ++number;
            if (m_in.peek() != '{') {
                if (!m_in.skipValue(1))
                    return false;
                m_shapeError = QStringLiteral("row %1 is not an object").arg(number);
                // the rest is still checked, so that a syntax error further on is told first
                continue;
            }
            if (!row(1))
                return false;
            if (m_passed)
                m_passed(m_in.offset());
        } while (m_in.take(','));
        return m_in.expect(']', "',' or ']'");
    }

    bool row(int depth)
    {
        m_in.take('{');
        const size_t first = m_into.cells.size();
        if (!m_in.take('}')) {
            do {
                QByteArrayView name;
                if (!m_in.readString(name, m_scratch) || !m_in.expect(':', "':'"))
                    return false;
                const int field = m_into.fieldOf(name);
                if (field > 0xffff)
                    return m_in.fail(QStringLiteral("more than 65535 different members"));
                if (!member(first, quint16(field), depth + 1))
                    return false;
            } while (m_in.take(','));
            if (!m_in.expect('}', "',' or '}'"))
                return false;
        }
        if (m_into.rowStart.empty())
            m_into.rowStart.push_back(quint32(first));
        m_into.rowStart.push_back(quint32(m_into.cells.size()));
        return true;
    }

    bool member(size_t rowFirst, quint16 field, int depth)
    {
        // a repeated name: the last one counts
        for (size_t i = rowFirst; i < m_into.cells.size(); ++i) {
            if (m_into.cells[i].field == field) {
                m_into.cells.erase(m_into.cells.begin() + qsizetype(i));
                break;
            }
        }
        Cell cell;
        cell.field = field;
        switch (m_in.peek()) {
        case '"': {
            QByteArrayView text;
            if (!m_in.readString(text, m_scratch))
                return false;
            QDate date;
            if (isWireDate(text, date)) {
                cell.kind = CellKind::Date;
                cell.payload = quint32(date.toJulianDay());
            } else {
                if (m_into.texts.size() + size_t(text.size()) > 0xfffffff0u)
                    return m_in.fail(QStringLiteral("more than 4 GB of texts"));
                cell.kind = CellKind::Text;
                cell.payload = quint32(m_into.texts.size());
                m_into.appendText(text);
            }
            break;
        }
        case 't':
            cell.kind = CellKind::True;
            if (!m_in.readLiteral("true"))
                return false;
            break;
        case 'f':
            cell.kind = CellKind::False;
            if (!m_in.readLiteral("false"))
                return false;
            break;
        case 'n':
            return m_in.readLiteral("null");
        default: {
            QJsonValue value;
            if (!core::json::readValue(m_in, value, depth))
                return false;
            if (!value.isDouble())
                return true; // an array or object prints as nothing
            const double number = value.toDouble();
            quint64 bits = 0;
            if (std::trunc(number) == number && std::abs(number) < 9e15) {
                const auto whole = qint64(number);
                if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max()) {
                    cell.kind = CellKind::SmallInteger;
                    cell.payload = quint32(qint32(whole));
                    break;
                }
                cell.kind = CellKind::Integer;
                bits = quint64(whole);
            } else {
                cell.kind = CellKind::Double;
                std::memcpy(&bits, &number, sizeof bits);
            }
            if (m_into.wide.size() >= 0xffffffffu)
                return m_in.fail(QStringLiteral("more than 4 billion numbers"));
            cell.payload = quint32(m_into.wide.size());
            m_into.wide.push_back(bits);
        }
        }
        m_into.cells.push_back(cell);
        return true;
    }

    core::json::Scanner m_in;
    qsizetype m_size;
    JsonDataSource::Private& m_into;
    std::function<void(qsizetype)> m_passed;
    std::string m_scratch;
    QString m_shapeError;
};

} // namespace

JsonDataSource::JsonDataSource()
    : d(std::make_unique<Private>())
{
}

JsonDataSource::~JsonDataSource() = default;

std::unique_ptr<JsonDataSource> JsonDataSource::read(
    QByteArrayView json, const QString& member, QString* error, int* errorLine, std::function<void(qsizetype)> passed)
{
    if (errorLine)
        *errorLine = 0;
    auto source = std::unique_ptr<JsonDataSource>(new JsonDataSource);
    const QString why = RowsReader(json, *source->d, std::move(passed)).read(member, errorLine);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    if (source->d->rowStart.empty())
        source->d->rowStart.push_back(0);
    return source;
}

std::unique_ptr<JsonDataSource> JsonDataSource::fromJson(
    const QByteArray& json, const QString& member, QString* error, int* errorLine)
{
    return read(json, member, error, errorLine, {});
}

std::unique_ptr<JsonDataSource> JsonDataSource::fromFile(
    const QString& path, const QString& member, QString* error, int* errorLine)
{
    if (errorLine)
        *errorLine = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read: %1").arg(file.errorString());
        return nullptr;
    }
    if (file.size() == 0)
        return fromJson({}, member, error, errorLine);
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return fromJson(file.readAll(), member, error, errorLine);
    // The rows read are let go of as the reading passes them, so a long file never sits in
    // memory whole beside its values.
    const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    qsizetype released = 0;
    auto passed = [&](qsizetype offset) {
        const qsizetype upTo = offset / page * page;
        if (upTo - released >= 16 * page * 64) {
            madvise(mapped + released, size_t(upTo - released), MADV_DONTNEED);
            released = upTo;
        }
    };
    auto source
        = read(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()), member, error, errorLine, passed);
    file.unmap(mapped);
    return source;
}

int JsonDataSource::rowCount() const
{
    return int(d->rowStart.size()) - 1;
}

bool JsonDataSource::hasField(QStringView field) const
{
    return rowCount() == 0 || fieldIndex(field) >= 0;
}

int JsonDataSource::fieldIndex(QStringView field) const
{
    return d->indexOfLower.value(field.toString().toLower(), -1);
}

QVariant JsonDataSource::value(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return {};
    const Cell* cell = d->cellAt(row, fieldIndex);
    if (!cell)
        return {};
    switch (cell->kind) {
    case CellKind::Text:
        return fromText(d->textAt(cell->payload));
    case CellKind::Date:
        return QDate::fromJulianDay(qint64(cell->payload));
    case CellKind::SmallInteger:
        return qlonglong(qint32(cell->payload));
    case CellKind::Integer:
        return qlonglong(d->wide[cell->payload]);
    case CellKind::Double: {
        const quint64 bits = d->wide[cell->payload];
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }
    case CellKind::True:
        return true;
    case CellKind::False:
        return false;
    }
    return {};
}

bool JsonDataSource::utf8(int row, int fieldIndex, QByteArrayView* text) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return false;
    const Cell* cell = d->cellAt(row, fieldIndex);
    if (!cell || cell->kind != CellKind::Text)
        return false;
    const QByteArrayView utf8 = d->utf8At(cell->payload);
    if (utf8.size() == 19 && utf8[10] == 'T') // may be a date-time (fromText)
        return false;
    *text = utf8;
    return true;
}

} // namespace lirk::report
