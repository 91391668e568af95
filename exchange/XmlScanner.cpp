/*
 * Pulls XML tokens (start tag, end tag, text, end of document) from a zip part as it inflates,
 * holding only the unconsumed bytes in m_buffer. fill() drops consumed bytes and reads 64 KiB
 * chunks, so views into the buffer (names, attribute values, m_text) stay valid only until the
 * next read moves it. A stack of open qualified names checks that end tags match and that there is
 * a single root. A self-closing tag yields Start and then End through m_pendingEnd. Any malformed
 * input throws WorkbookDamage, preferring the device's own cause.
 */
#include "exchange/XmlScanner.h"

#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"
#include "exchange/ZipPackage.h"

#include <cstring>

namespace qz {

namespace {

constexpr qsizetype kChunk = 64 * 1024;
// No single tag or text of a part is larger; a legal cell text with every
// character written as an entity stays far below.
constexpr qsizetype kMaxToken = 16 * 1024 * 1024;

[[noreturn]] void throwDamaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// "x:r" gives "r" and reports the prefix; a name without a colon comes back whole.
QByteArrayView localPart(QByteArrayView name, bool* prefixed = nullptr)
{
    const qsizetype colon = name.indexOf(':');
    if (prefixed)
        *prefixed = colon >= 0;
    return colon < 0 ? name : name.sliced(colon + 1);
}

// These are the code points XML 1.0 allows as characters. References to anything else are
// rejected.
bool validCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Encodes one code point as UTF-8. For example, 0xE9 takes the two-byte branch: 0xC0 | 3 = 0xC3,
// then 0x80 | 0x29 = 0xA9.
void appendUtf8(QByteArray& out, uint code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// Takes the text after "&#". "x41" is hex and "65" is decimal, and both give 65. Only a lowercase
// 'x' marks hex. More than eight digits, a non-digit or an invalid code point is damage.
uint characterReference(QByteArrayView digits)
{
    const bool hex = digits.startsWith('x');
    if (hex)
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 8)
        throwDamaged();
    uint code = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            throwDamaged();
        code = code * (hex ? 16 : 10) + uint(digit);
    }
    if (!validCharacter(code))
        throwDamaged();
    return code;
}

} // namespace

XmlScanner::XmlScanner(ZipPartDevice& device) : m_device(device)
{
    m_buffer.reserve(kChunk * 2);
}

// An inflate or zip error reported by the device is thrown as that cause rather than as plain
// damage.
void XmlScanner::damaged() const
{
    if (!m_device.cause().isEmpty())
        throw WorkbookDamage(m_device.cause());
    throwDamaged();
}

// Ensures at least wanted bytes after m_pos and returns false only when the input ends first.
// Consumed bytes are removed only when more are needed, so the buffer then holds just the token
// being scanned. That is why its size is a per-token limit.
bool XmlScanner::fill(qsizetype wanted)
{
    while (m_buffer.size() - m_pos < wanted) {
        if (m_atEnd)
            return false;
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        if (m_buffer.size() > kMaxToken)
            damaged();
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + kChunk);
        const qint64 got = m_device.read(m_buffer.data() + old, kChunk);
        m_buffer.resize(old + std::max<qint64>(got, 0));
        // A failed read and a clean end both stop reading. next() then checks the device's cause
        // to tell the two apart.
        if (got <= 0)
            m_atEnd = true;
    }
    return true;
}

// The offset from m_pos of the next `c` at or after `from`; -1 at the end.
qsizetype XmlScanner::find(char c, qsizetype from)
{
    for (;;) {
        const qsizetype available = m_buffer.size() - m_pos - from;
        if (available > 0) {
            const char* start = m_buffer.constData() + m_pos + from;
            if (const void* hit = std::memchr(start, c, size_t(available)))
                return static_cast<const char*>(hit) - (m_buffer.constData() + m_pos);
            from += available;
        }
        if (!fill(from + 1))
            return -1;
    }
}

qsizetype XmlScanner::findSequence(QByteArrayView sequence, qsizetype from)
{
    for (;;) {
        const qsizetype at = find(sequence.front(), from);
        // Waits until the whole candidate sequence is buffered before comparing, so a match split
        // across chunks is still found.
        if (at < 0 || !fill(at + sequence.size()))
            return -1;
        if (QByteArrayView(m_buffer.constData() + m_pos + at, sequence.size()) == sequence)
            return at;
        from = at + 1;
    }
}

// The closing '>' of the tag at m_pos; a '>' inside a quoted value does not count.
qsizetype XmlScanner::tagEnd()
{
    char quote = 0;
    // Starts at 1 because m_pos holds the '<'. Input that ends inside the tag is damage.
    for (qsizetype i = 1;; ++i) {
        if (m_pos + i >= m_buffer.size() && !fill(i + 1))
            damaged();
        const char c = m_buffer.at(m_pos + i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
}

XmlScanner::Token XmlScanner::next()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_selfClosing = false;
        return Token::End;
    }
    m_selfClosing = false;
    m_cdata = false;
    if (!fill(1)) {
        // Running out of input is only a proper end when every element is closed, a root was seen
        // and the device reported no error.
        if (!m_open.empty() || !m_rootSeen || !m_device.cause().isEmpty())
            damaged();
        return Token::EndOfDocument;
    }
    return m_buffer.at(m_pos) == '<' ? readMarkup() : readText();
}

XmlScanner::Token XmlScanner::readText()
{
    qsizetype end = find('<', 0);
    if (end < 0)
        end = m_buffer.size() - m_pos;
    m_text = QByteArrayView(m_buffer.constData() + m_pos, end);
    m_pos += end;
    // Whitespace outside the root is skipped; any other text there is damage.
    if (m_open.empty()) {
        for (char c : m_text)
            if (!isSpace(c))
                damaged(); // text outside the root element
        return next();
    }
    return Token::Text;
}

XmlScanner::Token XmlScanner::readMarkup()
{
    if (!fill(2))
        damaged();
    const char second = m_buffer.at(m_pos + 1);
    // "<?" and "<!" are skipped, except CDATA, which skipSpecial reports as text.
    if (second == '?' || second == '!') {
        if (skipSpecial())
            return Token::Text;
        return next();
    }
    const qsizetype end = tagEnd();
    if (second == '/') {
        readEndTag(end);
        return Token::End;
    }
    readStartTag(end);
    return Token::Start;
}

bool XmlScanner::skipSpecial()
{
    static constexpr QByteArrayView kComment("<!--");
    static constexpr QByteArrayView kCdata("<![CDATA[");
    if (m_buffer.at(m_pos + 1) == '?') {
        const qsizetype end = findSequence("?>", 2);
        if (end < 0)
            damaged();
        m_pos += end + 2;
        return false;
    }
    // When too few bytes remain for "<!--", the CDATA check follows and then the final damage.
    if (fill(kComment.size()) && QByteArrayView(m_buffer.constData() + m_pos, kComment.size()) == kComment) {
        const qsizetype end = findSequence("-->", kComment.size());
        if (end < 0)
            damaged();
        m_pos += end + 3;
        return false;
    }
    if (fill(kCdata.size()) && QByteArrayView(m_buffer.constData() + m_pos, kCdata.size()) == kCdata) {
        if (m_open.empty())
            damaged();
        const qsizetype end = findSequence("]]>", kCdata.size());
        if (end < 0)
            damaged();
        // For "<![CDATA[a<b]]>" m_text is "a<b", taken raw: its entities are not decoded.
        m_text = QByteArrayView(m_buffer.constData() + m_pos + kCdata.size(), end - kCdata.size());
        m_cdata = true;
        m_pos += end + 3;
        return true;
    }
    damaged(); // a document type declaration, or markup that is no XML
}

void XmlScanner::readEndTag(qsizetype end)
{
    QByteArrayView name(m_buffer.constData() + m_pos + 2, end - 2);
    while (!name.isEmpty() && isSpace(name.back()))
        name.chop(1);
    // The full qualified name, prefix included, must equal the innermost open element.
    if (m_open.empty() || name != QByteArrayView(m_open.back()))
        damaged();
    m_open.pop_back();
    m_name = localPart(name);
    m_pos += end + 1;
}

void XmlScanner::readStartTag(qsizetype end)
{
    if (m_open.empty() && m_rootSeen)
        damaged(); // a second root element
    const char* data = m_buffer.constData() + m_pos;
    qsizetype i = 1;
    auto nameEnd = [&](qsizetype from) {
        while (from < end && !isSpace(data[from]) && data[from] != '/' && data[from] != '=' && data[from] != '>' &&
               data[from] != '<' && data[from] != '"' && data[from] != '\'')
            ++from;
        return from;
    };
    qsizetype stop = nameEnd(i);
    if (stop == i)
        damaged();
    const QByteArrayView qualified(data + i, stop - i);
    i = stop;
    m_attributes.clear();
    for (;;) {
        while (i < end && isSpace(data[i]))
            ++i;
        if (i == end)
            break;
        if (data[i] == '/') {
            if (i + 1 != end)
                damaged();
            m_selfClosing = true;
            break;
        }
        stop = nameEnd(i);
        if (stop == i)
            damaged();
        const QByteArrayView attributeName(data + i, stop - i);
        i = stop;
        while (i < end && isSpace(data[i]))
            ++i;
        if (i == end || data[i] != '=')
            damaged();
        ++i;
        while (i < end && isSpace(data[i]))
            ++i;
        if (i == end || (data[i] != '"' && data[i] != '\''))
            damaged();
        const char quote = data[i++];
        // tagEnd never stops inside quotes, so a value's closing quote always lies before end.
        const auto* close = static_cast<const char*>(std::memchr(data + i, quote, size_t(end - i)));
        if (!close)
            damaged();
        const QByteArrayView value(data + i, close - (data + i));
        if (value.contains('<'))
            damaged();
        bool prefixed = false;
        const QByteArrayView local = localPart(attributeName, &prefixed);
        m_attributes.push_back({local, value, prefixed});
        i = close - data + 1;
        // An attribute value must be followed by whitespace, '/' or the tag's end, so a="1"b="2"
        // is rejected.
        if (i < end && !isSpace(data[i]) && data[i] != '/')
            damaged();
    }
    m_rootSeen = true;
    m_name = localPart(qualified);
    if (m_selfClosing)
        m_pendingEnd = true;
    else
        m_open.emplace_back(qualified.data(), size_t(qualified.size()));
    m_pos += end + 1;
}

// Matches only attributes without a prefix, so attribute("id") does not find r:id.
// prefixedAttribute finds it whatever the prefix is.
QByteArrayView XmlScanner::attribute(QByteArrayView localName) const
{
    for (const Attribute& attribute : m_attributes)
        if (attribute.name == localName && !attribute.prefixed)
            return attribute.value;
    return {};
}

QByteArrayView XmlScanner::prefixedAttribute(QByteArrayView localName) const
{
    for (const Attribute& attribute : m_attributes)
        if (attribute.name == localName && attribute.prefixed)
            return attribute.value;
    return {};
}

// Collects the text directly inside the current element and ignores text of nested elements. It
// stops at the element's end tag. Plain and CDATA text is copied as is; only text with '&' or '\r'
// goes through decode. The view into m_scratch lasts until the next call.
QByteArrayView XmlScanner::elementBytes()
{
    m_scratch.clear();
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case Token::Start:
            ++depth;
            break;
        case Token::End:
            --depth;
            break;
        case Token::Text:
            if (depth != 1)
                break;
            if (m_cdata || (!m_text.contains('&') && !m_text.contains('\r')))
                m_scratch.append(m_text);
            else
                m_scratch.append(decode(m_text).toUtf8());
            if (m_scratch.size() > kMaxToken)
                damaged();
            break;
        case Token::EndOfDocument:
            damaged();
        }
    }
    return m_scratch;
}

QString XmlScanner::elementText()
{
    return QString::fromUtf8(elementBytes());
}

void XmlScanner::skipElement()
{
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case Token::Start:
            ++depth;
            break;
        case Token::End:
            --depth;
            break;
        case Token::Text:
            break;
        case Token::EndOfDocument:
            damaged();
        }
    }
}

// Returns text without '&' or '\r' straight from UTF-8. Otherwise it expands the five predefined
// entities and character references, and turns "\r\n" and a lone "\r" into "\n". For example,
// "a&amp;b" gives "a&b".
QString XmlScanner::decode(QByteArrayView raw)
{
    if (!raw.contains('&') && !raw.contains('\r'))
        return QString::fromUtf8(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            // Line ends read as one line feed, as XML wants them.
            out.append('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out.append(c);
            continue;
        }
        const qsizetype semicolon = raw.indexOf(';', i + 1);
        // An entity name of up to eleven characters between '&' and ';' covers every accepted
        // form. A missing ';' or a longer name is damage.
        if (semicolon < 0 || semicolon - i > 12)
            throwDamaged();
        const QByteArrayView entity = raw.sliced(i + 1, semicolon - i - 1);
        if (entity == "lt")
            out.append('<');
        else if (entity == "gt")
            out.append('>');
        else if (entity == "amp")
            out.append('&');
        else if (entity == "quot")
            out.append('"');
        else if (entity == "apos")
            out.append('\'');
        else if (entity.startsWith('#'))
            appendUtf8(out, characterReference(entity.sliced(1)));
        else
            throwDamaged();
        i = semicolon;
    }
    return QString::fromUtf8(out);
}

} // namespace qz
