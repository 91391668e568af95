/*
 * Reads the records of a legacy workbook stream and the values inside them, throwing
 * WorkbookDamage whenever a read would leave the bytes it belongs to. BiffCursor slices each
 * record's header and body out of the stream, and BiffRecord reads little-endian fields from that
 * body by offset. ContinuedBytes reads one value across a record and the continuation parts handed
 * to add in order; chars takes a fresh width flag at each part boundary. BiffTextDecoder turns
 * 8-bit text into QString through the codec chosen by setCodePage.
 */
#include "exchange/BiffRecords.h"

#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QtEndian>

#include <cstring>

namespace qz {

namespace {

[[noreturn]] void damaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

void need(QByteArrayView body, qsizetype at, qsizetype size)
{
    // Rejects a negative offset and any field whose last byte falls past the body; for example, at
    // 6 with size 4 on a 9-byte body fails because 10 > 9.
    if (at < 0 || at + size > body.size())
        damaged();
}

} // namespace

std::uint8_t BiffRecord::u8(qsizetype at) const
{
    need(body, at, 1);
    return std::uint8_t(body[at]);
}

std::uint16_t BiffRecord::u16(qsizetype at) const
{
    need(body, at, 2);
    return qFromLittleEndian<std::uint16_t>(body.data() + at);
}

std::uint32_t BiffRecord::u32(qsizetype at) const
{
    need(body, at, 4);
    return qFromLittleEndian<std::uint32_t>(body.data() + at);
}

double BiffRecord::f64(qsizetype at) const
{
    need(body, at, 8);
    // The eight bytes are read as an integer so the byte order is fixed, then copied bit for bit
    // into the double.
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(body.data() + at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

BiffCursor::BiffCursor(QByteArrayView stream, qsizetype offset) : m_stream(stream), m_offset(offset)
{
    if (offset < 0 || offset > stream.size())
        damaged();
}

BiffRecord BiffCursor::recordAt(qsizetype offset) const
{
    // The 4-byte header (16-bit type, then 16-bit body length) must fit before either is read.
    if (offset + 4 > m_stream.size())
        damaged();
    BiffRecord record;
    record.type = qFromLittleEndian<std::uint16_t>(m_stream.data() + offset);
    const std::uint16_t length = qFromLittleEndian<std::uint16_t>(m_stream.data() + offset + 2);
    if (offset + 4 + length > m_stream.size())
        damaged();
    // The body is a view into the stream, valid only while the stream's bytes are.
    record.body = m_stream.sliced(offset + 4, length);
    record.offset = offset;
    return record;
}

BiffRecord BiffCursor::next()
{
    const BiffRecord record = recordAt(m_offset);
    // A zero-length record still moves the cursor on by its 4 header bytes.
    m_offset += 4 + record.body.size();
    return record;
}

BiffRecord BiffCursor::peek() const
{
    // Unlike next, running out of header bytes is not damage here: a default record of type 0
    // marks the end. A header whose body is cut short still throws through recordAt.
    if (m_offset + 4 > m_stream.size())
        return {};
    return recordAt(m_offset);
}

void BiffTextDecoder::setCodePage(int codePage)
{
    QByteArray name;
    // For example, 1251 becomes "windows-1251" and 437 becomes "cp437"; a name QStringDecoder does
    // not know leaves it invalid, which is reported as damage.
    if (codePage == 1200)
        name = "ISO-8859-1"; // a Unicode book's 8-bit texts are Latin-1
    else if (codePage == 0x8000)
        name = "macintosh";
    else if (codePage == 0x8001 || codePage == 1252)
        name = "windows-1252";
    else if (codePage == 367)
        name = "US-ASCII";
    else if (codePage == 936)
        name = "GB18030"; // the superset, so every GBK text decodes
    else if (codePage >= 1250 && codePage <= 1258)
        name = "windows-" + QByteArray::number(codePage);
    else
        name = "cp" + QByteArray::number(codePage);
    m_decoder = QStringDecoder(name.constData());
    if (!m_decoder.isValid())
        damaged();
}

QString BiffTextDecoder::decode8(QByteArrayView bytes)
{
    // Reset so an unfinished multibyte sequence from an earlier text cannot join onto this one.
    m_decoder.resetState();
    QString text = m_decoder(bytes);
    if (m_decoder.hasError())
        damaged();
    return text;
}

bool ContinuedBytes::atEnd() const
{
    // Empty parts count for nothing, so trailing empty continuations still read as the end.
    for (std::size_t part = m_part; part < m_parts.size(); ++part)
        if ((part == m_part ? m_parts[part].size() - m_at : m_parts[part].size()) > 0)
            return false;
    return true;
}

// Bytes left in the current part, moving on to the next part when this one
// is used up (for anything but characters, a part boundary means nothing).
qsizetype ContinuedBytes::available()
{
    while (m_part < m_parts.size() && m_at == m_parts[m_part].size()) {
        // Stops at the last part even when it is used up, so m_part never passes the end and the
        // result is then 0.
        if (m_part + 1 == m_parts.size())
            break;
        ++m_part;
        m_at = 0;
    }
    return m_part < m_parts.size() ? m_parts[m_part].size() - m_at : 0;
}

std::uint8_t ContinuedBytes::u8()
{
    if (available() < 1)
        damaged();
    return std::uint8_t(m_parts[m_part][m_at++]);
}

std::uint16_t ContinuedBytes::u16()
{
    // Two u8 calls, so a field split between parts is still read low byte first.
    const std::uint16_t low = u8();
    return std::uint16_t(low | (u8() << 8));
}

std::uint32_t ContinuedBytes::u32()
{
    const std::uint32_t low = u16();
    return low | (std::uint32_t(u16()) << 16);
}

void ContinuedBytes::skip(qint64 count)
{
    while (count > 0) {
        const qsizetype left = available();
        if (left == 0)
            damaged();
        // Each round takes at most the current part's bytes; skipping 10 with 3 left here and 20
        // in the next part moves 3, then 7.
        const qsizetype step = qsizetype(std::min<qint64>(count, left));
        m_at += step;
        count -= step;
    }
}

void ContinuedBytes::chars(qsizetype count, bool wide, QString& out)
{
    while (count > 0) {
        if (m_part >= m_parts.size())
            damaged();
        if (m_at == m_parts[m_part].size()) {
            // The characters go on in the next record, after a byte of their own.
            if (++m_part >= m_parts.size() || m_parts[m_part].isEmpty())
                damaged();
            // Only bit 0 is read: set means the rest is 16-bit, so one text may change width
            // partway.
            wide = (m_parts[m_part][0] & 1) != 0;
            m_at = 1;
            continue;
        }
        const QByteArrayView part = m_parts[m_part];
        const qsizetype unit = wide ? 2 : 1;
        // Whole characters only: 5 bytes left of wide text gives take 2, and the leftover byte
        // makes take 0 on the next round.
        const qsizetype take = std::min(count, (part.size() - m_at) / unit);
        if (take == 0)
            damaged(); // half a character before the record ends
        const char* from = part.data() + m_at;
        if (wide) {
            const qsizetype old = out.size();
            out.resize(old + take);
            qFromLittleEndian<char16_t>(from, take, out.data() + old);
        } else {
            // 8-bit units are taken as Latin-1 code points, the same characters as 16-bit units
            // whose high byte is zero.
            out.append(QLatin1StringView(from, take));
        }
        m_at += take * unit;
        count -= take;
    }
}

} // namespace qz
