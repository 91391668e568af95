#pragma once

#include <QByteArray>
#include <QDate>
#include <QVariant>

#include <cstring>
#include <memory>
#include <vector>

namespace qz {

// One row of a list held as a single block of bytes: a tag per value and the
// value's bytes, texts as UTF-8. A list of 200,000 records held this way
// takes one allocation per row instead of one per cell, and unpacking gives
// back exactly the values packed (type, null-ness and all).
class PackedRowWriter {
public:
    explicit PackedRowWriter(int columns = 0);

    void addValue(const QVariant& value); // any value
    void addText(const char* utf8, int size); // a text that is not null
    // A date as stored, "yyyy-MM-dd"; false (nothing added) for another shape.
    bool addIsoDate(const char* text, int size);
    void addNullText();                       // a text variant holding a null string
    void addNull(QMetaType type);             // a null value of the given type
    void addReal(double value);
    void addInteger(qint64 value);
    void addDate(QDate date); // a valid date

    // The row so far, at its exact size; the writer starts the next row.
    QByteArray take();
    // The row so far, kept by the writer; clear() starts the next row.
    const char* data() const { return m_buffer.get(); }
    qsizetype size() const { return m_size; }
    void clear() { m_size = 0; }

private:
    // Room for `count` more bytes, written by the caller. Rows are packed
    // cell by cell, so the common path is a comparison and an addition.
    char* room(qsizetype count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        char* at = m_buffer.get() + m_size;
        m_size += count;
        return at;
    }
    void put(char byte) { *room(1) = byte; }
    void put(const char* bytes, qsizetype count) { std::memcpy(room(count), bytes, std::size_t(count)); }
    void grow(qsizetype needed);
    void addTagged(char tag, const void* bytes, int size);
    void addSized(char tag, const char* bytes, qsizetype size);

    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
};

// A packed row kept in an arena: its size, then its bytes.
using PackedRowRef = const char*;

// Packed rows one after the other in large blocks that never move or shrink
// until the arena goes: a long list costs a pointer per row and no allocation
// of its own. Rows replaced later are not reclaimed before then.
class PackedRowArena {
public:
    PackedRowRef add(const char* bytes, qsizetype size);
    PackedRowRef add(const QByteArray& packed) { return add(packed.constData(), packed.size()); }
    // The row's bytes, without a copy: valid while the arena lives.
    static QByteArray view(PackedRowRef row);

private:
    struct BlockFree {
        void operator()(char* block) const;
    };
    std::vector<std::unique_ptr<char, BlockFree>> m_blocks;
    char* m_at = nullptr;
    qsizetype m_left = 0;
    qsizetype m_lastBlock = 0;
};

QByteArray packRow(const QVariantList& values);
QVariantList unpackRow(const QByteArray& packed);
// One value of a packed row; an invalid QVariant past its end.
QVariant packedValue(const QByteArray& packed, int column);
inline QVariantList unpackRow(PackedRowRef row) { return unpackRow(PackedRowArena::view(row)); }
inline QVariant packedValue(PackedRowRef row, int column) { return packedValue(PackedRowArena::view(row), column); }

} // namespace qz
