#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <vector>

namespace qz {

class ZipPartDevice;

// A pull scanner for the XML of workbook parts, over UTF-8 bytes streamed
// from a device: start and end tags, text, attributes by local name.
//
// The general XML stream reader turned out to read a sheet at about a third
// of the speed an import needs, so the parts are scanned here, on bytes, with
// no more than the checks a part must pass: tags nest and match, attributes
// are well formed, entities are the five predefined ones or character
// references, one root element. Comments, processing instructions and CDATA
// are understood; a document type declaration is refused (parts never have
// one, and it is how entity expansion attacks start). Anything else is raised
// as WorkbookDamage. Views stay valid until the next call of next().
class XmlScanner {
public:
    enum class Token { Start, End, Text, EndOfDocument };

    explicit XmlScanner(ZipPartDevice& device);

    Token next();

    // The local name (prefix removed) of the tag just read.
    QByteArrayView name() const { return m_name; }
    bool isNamed(const char* local) const { return m_name == QByteArrayView(local); }
    // The raw value of the attribute with this local name; null when absent.
    QByteArrayView attribute(QByteArrayView localName) const;
    // The raw value of the attribute with this local name and a namespace
    // prefix (r:id); null when absent.
    QByteArrayView prefixedAttribute(QByteArrayView localName) const;
    // The decoded text of a text token.
    QString text() const { return m_cdata ? QString::fromUtf8(m_text) : decode(m_text); }

    // The decoded text of the element whose start tag was just read, up to
    // its end tag; child elements are skipped.
    QString elementText();
    // The same as UTF-8 bytes, valid until the next call.
    QByteArrayView elementBytes();
    // Reads up to and including the end tag of the element just started.
    void skipElement();

    // Entities replaced, UTF-8 decoded.
    static QString decode(QByteArrayView raw);

private:
    bool fill(qsizetype wanted);
    qsizetype find(char c, qsizetype from);
    qsizetype findSequence(QByteArrayView sequence, qsizetype from);
    qsizetype tagEnd();
    [[noreturn]] void damaged() const;
    Token readText();
    Token readMarkup();
    void readStartTag(qsizetype end);
    void readEndTag(qsizetype end);
    bool skipSpecial(); // true when it left a CDATA text token

    ZipPartDevice& m_device;
    QByteArray m_buffer;
    QByteArray m_scratch;
    qsizetype m_pos = 0;
    bool m_atEnd = false;

    struct Attribute {
        QByteArrayView name; // local name
        QByteArrayView value;
        bool prefixed;
    };
    std::vector<Attribute> m_attributes;
    std::vector<std::string> m_open;
    QByteArrayView m_name;
    QByteArrayView m_text;
    bool m_selfClosing = false;
    bool m_cdata = false;
    bool m_pendingEnd = false;
    bool m_rootSeen = false;
};

} // namespace qz
