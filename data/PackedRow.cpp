/*
 * Packs a row of QVariant cells into one compact byte string and reads it back. Each cell is a
 * one-byte tag followed by 8 fixed bytes, by a varint size and bytes, or by nothing for the common
 * nulls. PackedRowWriter builds one row at a time in a reusable buffer, and PackedRowArena stores
 * many packed rows back to back, each with a varint length in front. Reader walks the cells in the
 * order they were written, and packedValue reaches one column by skipping the cells before it.
 */
#include "data/PackedRow.h"

#include "common/DateText.h"

#include <QDataStream>
#include <QIODevice>

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace qz {

namespace {

// The tag values are the stored bytes, so their order matters. kShortText must stay last, since
// every byte from it upward means a short text.
enum Tag : char {
    kInvalid,   // QVariant()
    kNull,      // a null value; the type id follows
    kText,      // size, UTF-8
    kNullText,  // QVariant(QString())
    kReal,      // 8 bytes
    kInteger,   // 8 bytes, qlonglong
    kDate,      // 8 bytes, Julian day
    kBytes,     // size, bytes
    kNullBytes, // QVariant(QByteArray())
    kOther,     // size, the variant as QDataStream writes it
    kIsoDate,   // 10 bytes "yyyy-MM-dd", read as a date when unpacked
    kNullDate,  // the common nulls in one byte
    kNullReal,
    kNullInteger,
    kShortText, // kShortText + size, then UTF-8: most texts take one byte less
};

// kShortText is 14, so text lengths 0 to 241 fit in the tag byte itself.
constexpr int kShortTextLimit = 256 - kShortText;

// Sizes are written in 7-bit groups, low first; the top bit says more follow.
char* writeSize(char* out, qsizetype size)
{
    // For example, 300 writes 0xAC (its low 7 bits 0x2C plus the top bit) and then 0x02. Because
    // of the do-while, a size of zero still writes one byte.
    quint64 rest = quint64(size);
    do {
        char byte = char(rest & 0x7f);
        rest >>= 7;
        if (rest)
            byte = char(byte | 0x80);
        *out++ = byte;
    } while (rest);
    return out;
}

qsizetype readSize(const char*& at)
{
    qsizetype size = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*at++);
        // This reverses writeSize: 0xAC followed by 0x02 gives 44 + (2 << 7) = 300.
        size |= qsizetype(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    return size;
}

// Each next() or skip() consumes exactly one cell, so calls must follow the cell order the writer
// used.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    {
    }

    bool atEnd() const { return m_at >= m_end; }

    QVariant next()
    {
        const unsigned char tag = static_cast<unsigned char>(*m_at++);
        // A short text carries its length in the tag, so tag 19 is a 5-byte UTF-8 text.
        if (tag >= kShortText) {
            const int size = tag - kShortText;
            const char* text = m_at;
            m_at += size;
            return QString::fromUtf8(text, size);
        }
        switch (Tag(tag)) {
        case kInvalid:
            return {};
        case kNull:
            // Rebuilds a null QVariant of the stored type id, for types that have no one-byte null
            // tag.
            return QVariant(QMetaType(int(fixed<qint32>())));
        case kText: {
            const qsizetype size = sized();
            const char* text = m_at;
            m_at += size;
            return QString::fromUtf8(text, size);
        }
        case kNullText:
            return QVariant(QString());
        case kReal:
            return fixed<double>();
        case kInteger:
            return qlonglong(fixed<qint64>());
        case kDate:
            return QDate::fromJulianDay(fixed<qint64>());
        case kBytes: {
            const qsizetype size = sized();
            const char* bytes = m_at;
            m_at += size;
            return QByteArray(bytes, size);
        }
        case kNullBytes:
            return QVariant(QByteArray());
        case kOther: {
            const qsizetype size = sized();
            // The stream reads a view of the row without copying it. The position advances by the
            // stored size, whatever the stream consumed.
            QDataStream stream(QByteArray::fromRawData(m_at, size));
            m_at += size;
            QVariant value;
            stream >> value;
            return value;
        }
        case kIsoDate: {
            const char* text = m_at;
            m_at += 10;
            // When readStoredDate rejects the ten characters, the cell comes back as the original
            // text.
            const std::optional<QDate> date = readStoredDate(text, 10);
            return date ? QVariant(*date) : QVariant(QString::fromUtf8(text, 10));
        }
        case kNullDate:
            return QVariant(QMetaType::fromType<QDate>());
        case kNullReal:
            return QVariant(QMetaType::fromType<double>());
        case kNullInteger:
            return QVariant(QMetaType::fromType<qlonglong>());
        case kShortText:
            break;
        }
        return {};
    }

    // This must advance by exactly what next() reads for the same tag, or every later column read
    // by packedValue would be misread.
    void skip()
    {
        const unsigned char tag = static_cast<unsigned char>(*m_at++);
        if (tag >= kShortText) {
            m_at += tag - kShortText;
            return;
        }
        switch (Tag(tag)) {
        case kInvalid:
        case kNullText:
        case kNullBytes:
        case kNullDate:
        case kNullReal:
        case kNullInteger:
            return;
        case kNull:
            m_at += sizeof(qint32);
            return;
        case kReal:
        case kInteger:
        case kDate:
            m_at += 8;
            return;
        case kIsoDate:
            m_at += 10;
            return;
        case kText:
        case kBytes:
        case kOther:
            m_at += sized();
            return;
        case kShortText:
            return;
        }
    }

private:
    template <typename T>
    T fixed()
    {
        // memcpy avoids unaligned reads. Values are in host byte order, just as the writer copied
        // them.
        T value;
        std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    qsizetype sized()
    {
        return readSize(m_at);
    }

    const char* m_at;
    const char* m_end;
};

} // namespace

PackedRowWriter::PackedRowWriter(int columns)
{
    // Most cells are short texts; one guess spares most regrowth.
    grow(qMax(64, columns * 12));
}

void PackedRowWriter::grow(qsizetype needed)
{
    // Doubling keeps appends amortised. Only the first m_size bytes are copied over, not the spare
    // room.
    const qsizetype capacity = qMax(needed, m_capacity * 2);
    std::unique_ptr<char[]> bigger(new char[std::size_t(capacity)]);
    if (m_size)
        std::memcpy(bigger.get(), m_buffer.get(), std::size_t(m_size));
    m_buffer = std::move(bigger);
    m_capacity = capacity;
}

void PackedRowWriter::addTagged(char tag, const void* bytes, int size)
{
    put(tag);
    put(static_cast<const char*>(bytes), size);
}

void PackedRowWriter::addSized(char tag, const char* bytes, qsizetype size)
{
    put(tag);
    // Ten bytes hold the longest varint of a 64-bit size, since ceil(64/7) = 10.
    char sizeBytes[10];
    put(sizeBytes, writeSize(sizeBytes, size) - sizeBytes);
    put(bytes, size);
}

void PackedRowWriter::addText(const char* utf8, int size)
{
    // A 5-byte text becomes tag 19 followed by its bytes. A text of 242 bytes or more switches to
    // kText with a varint size.
    if (size < kShortTextLimit) {
        char* out = room(1 + size);
        out[0] = char(kShortText + size);
        std::memcpy(out + 1, utf8, size);
        return;
    }
    addSized(kText, utf8, size);
}

bool PackedRowWriter::addIsoDate(const char* text, int size)
{
    // The shape is checked here; the date itself is read when unpacked.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    put(char(kIsoDate));
    put(text, 10);
    return true;
}

void PackedRowWriter::addNullText()
{
    put(char(kNullText));
}

void PackedRowWriter::addNull(QMetaType type)
{
    // Dates, reals and 64-bit integers get a one-byte null. Any other type stores kNull plus its
    // 4-byte type id.
    switch (type.id()) {
    case QMetaType::QDate:
        put(char(kNullDate));
        return;
    case QMetaType::Double:
        put(char(kNullReal));
        return;
    case QMetaType::LongLong:
        put(char(kNullInteger));
        return;
    default:
        break;
    }
    const qint32 id = type.id();
    addTagged(kNull, &id, sizeof id);
}

void PackedRowWriter::addReal(double value)
{
    addTagged(kReal, &value, sizeof value);
}

void PackedRowWriter::addInteger(qint64 value)
{
    addTagged(kInteger, &value, sizeof value);
}

void PackedRowWriter::addDate(QDate date)
{
    const qint64 day = date.toJulianDay();
    addTagged(kDate, &day, sizeof day);
}

void PackedRowWriter::addValue(const QVariant& value)
{
    if (!value.isValid()) {
        put(char(kInvalid));
        return;
    }
    // This is checked before the type switch, so a null date, double or integer never reaches the
    // value branches.
    if (value.isNull()) {
        addNull(value.metaType());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        // The text is read by reference to spare a copy. A null QString keeps its own tag, so it
        // unpacks as null rather than empty.
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isNull()) {
            addNullText();
        } else {
            const QByteArray utf8 = text.toUtf8();
            addText(utf8.constData(), int(utf8.size()));
        }
        return;
    }
    case QMetaType::Double:
        addReal(value.toDouble());
        return;
    case QMetaType::LongLong:
        addInteger(value.toLongLong());
        return;
    case QMetaType::QDate:
        // An invalid but non-null date falls through to the QDataStream path instead of being
        // stored as a Julian day.
        if (value.toDate().isValid()) {
            addDate(value.toDate());
            return;
        }
        break;
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        if (bytes.isNull())
            put(char(kNullBytes));
        else
            addSized(kBytes, bytes.constData(), bytes.size());
        return;
    }
    default:
        break;
    }
    // Every other type goes through QDataStream, so it round-trips only as far as QVariant
    // streaming supports it.
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << value;
    addSized(kOther, streamed.constData(), streamed.size());
}

QByteArray PackedRowWriter::take()
{
    // An exact-size copy; the writer keeps its room for the next row.
    QByteArray row(m_buffer.get(), m_size);
    m_size = 0;
    return row;
}

namespace {

// Blocks grow from 64 KB to 2 MB; the large ones ask for huge pages, since a
// long list otherwise spends more time taking its fresh memory page by page
// than reading its rows.
constexpr qsizetype kFirstBlock = 64 * 1024;
constexpr qsizetype kLargeBlock = 2 * 1024 * 1024;

} // namespace

void PackedRowArena::BlockFree::operator()(char* block) const
{
    std::free(block);
}

PackedRowRef PackedRowArena::add(const char* bytes, qsizetype size)
{
    // Each row is stored as a varint length followed by its bytes, so the space needed is the size
    // plus up to 10 bytes.
    const qsizetype needed = size + 10; // the size as a varint takes at most 10 bytes
    if (needed > m_left) {
        // Blocks double from 64 KB (128 KB, 256 KB and so on) up to 2 MB each. A row larger than
        // that gets a block of exactly its own need, and the tail of the old block goes unused.
        const qsizetype block = qMax(needed, qMin(kLargeBlock, m_lastBlock ? m_lastBlock * 2 : kFirstBlock));
        char* memory = nullptr;
        // Only blocks of exactly 2 MB are aligned to 2 MB. If aligned_alloc fails, the plain
        // malloc below is tried instead.
        if (block == kLargeBlock) {
            memory = static_cast<char*>(std::aligned_alloc(std::size_t(kLargeBlock), std::size_t(kLargeBlock)));
            if (memory)
                madvise(memory, std::size_t(kLargeBlock), MADV_HUGEPAGE);
        }
        if (!memory)
            memory = static_cast<char*>(std::malloc(std::size_t(block)));
        if (!memory)
            throw std::bad_alloc();
        // Earlier blocks stay owned by the arena, so refs into them remain usable while the arena
        // lives.
        m_blocks.emplace_back(memory);
        m_at = memory;
        m_left = block;
        m_lastBlock = block;
    }
    char* row = m_at;
    char* out = writeSize(row, size);
    std::memcpy(out, bytes, size);
    out += size;
    // m_left shrinks by the row bytes plus the varint in front of them.
    m_left -= out - m_at;
    m_at = out;
    // The ref points at the length prefix, which view() reads back.
    return row;
}

QByteArray PackedRowArena::view(PackedRowRef row)
{
    const qsizetype size = readSize(row);
    // No bytes are copied; the result reads arena memory directly.
    return QByteArray::fromRawData(row, size);
}

QByteArray packRow(const QVariantList& values)
{
    PackedRowWriter writer(int(values.size()));
    for (const QVariant& value : values)
        writer.addValue(value);
    return writer.take();
}

QVariantList unpackRow(const QByteArray& packed)
{
    QVariantList values;
    Reader reader(packed);
    while (!reader.atEnd())
        values.append(reader.next());
    return values;
}

QVariant packedValue(const QByteArray& packed, int column)
{
    Reader reader(packed);
    // A column past the last cell gives an invalid QVariant, the same result as a stored kInvalid.
    for (int i = 0; i < column && !reader.atEnd(); ++i)
        reader.skip();
    return reader.atEnd() ? QVariant() : reader.next();
}

} // namespace qz
