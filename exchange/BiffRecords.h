#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <vector>

namespace qz {

// The records of a legacy workbook stream: a type, a length and a body, one
// after the other. Every read is checked against the record it belongs to;
// reading past one throws WorkbookDamage.

namespace biff {
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kArray = 0x0221;
constexpr std::uint16_t kTable = 0x0236;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kSharedFormula = 0x04BC;
constexpr std::uint16_t kBof = 0x0809;
} // namespace biff

struct BiffRecord {
    std::uint16_t type = 0;
    QByteArrayView body;
    qsizetype offset = 0; // of the record's header in the stream

    std::uint8_t u8(qsizetype at) const;
    std::uint16_t u16(qsizetype at) const;
    std::uint32_t u32(qsizetype at) const;
    double f64(qsizetype at) const;
};

// Walks the records of a stream from an offset.
class BiffCursor {
public:
    BiffCursor(QByteArrayView stream, qsizetype offset);

    // The next record; damage when the stream ends before its body does, or
    // ends at all (every substream closes with an end-of-file record).
    BiffRecord next();
    // The record after the current one, without moving; type 0 at the end.
    BiffRecord peek() const;

private:
    BiffRecord recordAt(qsizetype offset) const;

    QByteArrayView m_stream;
    qsizetype m_offset;
};

// Text of the workbook, as the two generations store it: 16-bit units or
// bytes whose high half is zero, or bytes in the workbook's code page.
class BiffTextDecoder {
public:
    // `codePage` as the workbook records it (1252 when it does not).
    void setCodePage(int codePage);
    // Bytes in the code page; damage when they are not text of it.
    QString decode8(QByteArrayView bytes);

private:
    QStringDecoder m_decoder{QStringDecoder::Latin1};
};

// A body continued in the records that follow it: the shared-string table,
// or a long formula result. Texts split between two records start the
// second part with a fresh byte saying whether the rest is 8- or 16-bit.
class ContinuedBytes {
public:
    void add(QByteArrayView part) { m_parts.push_back(part); }
    bool atEnd() const;

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(qint64 count);
    // `count` characters, 16-bit when `wide`; appended to `out`.
    void chars(qsizetype count, bool wide, QString& out);

private:
    qsizetype available();

    std::vector<QByteArrayView> m_parts;
    std::size_t m_part = 0;
    qsizetype m_at = 0;
};

} // namespace qz
