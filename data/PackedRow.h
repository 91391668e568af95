#pragma once

#include <QByteArray>
#include <QDate>
#include <QVariant>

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

private:
    void addTagged(char tag, const void* bytes, int size);
    void addSized(char tag, const char* bytes, qsizetype size);

    QByteArray m_bytes;
};

QByteArray packRow(const QVariantList& values);
QVariantList unpackRow(const QByteArray& packed);
// One value of a packed row; an invalid QVariant past its end.
QVariant packedValue(const QByteArray& packed, int column);

} // namespace qz
