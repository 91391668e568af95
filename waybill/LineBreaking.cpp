#include "waybill/LineBreaking.h"

#include "common/GbText.h"

#include <vector>

namespace qz {

namespace {

// One byte of the text as the walk sees it.
enum class Byte : unsigned char { Single, Lead, Trail, LineEnd };

struct WalkedByte {
    Byte kind;
    int character; // index of the character it belongs to; -1 for a line end
};

// The characters of the value, each a code point (a surrogate pair stays whole).
QStringList charactersOf(const QString& value)
{
    QStringList characters;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            characters.append(value.mid(i, 2));
            ++i;
        } else {
            characters.append(value.at(i));
        }
    }
    return characters;
}

std::vector<WalkedByte> bytesOf(const QStringList& characters)
{
    std::vector<WalkedByte> bytes;
    for (int c = 0; c < characters.size(); ++c) {
        if (gbByteLength(characters.at(c)) == 1) {
            bytes.push_back({Byte::Single, c});
        } else {
            bytes.push_back({Byte::Lead, c});
            bytes.push_back({Byte::Trail, c});
        }
    }
    return bytes;
}

// Where the line end goes for a check at the 0-based index `at`: before a
// character that starts there, else before the byte in front of it, unless
// that byte ends a double-byte character, which then moves down whole.
std::size_t breakPoint(const std::vector<WalkedByte>& bytes, std::size_t at)
{
    if (bytes[at].kind == Byte::Lead)
        return at;
    if (bytes[at].kind == Byte::Single && bytes[at - 1].kind == Byte::Trail)
        return at - 2;
    return at - 1;
}

} // namespace

QStringList breakIntoLines(const QString& value, int bytesPerLine)
{
    const QStringList characters = charactersOf(value);
    if (bytesPerLine <= 0 || gbByteLength(value) <= bytesPerLine)
        return {value};

    std::vector<WalkedByte> bytes = bytesOf(characters);
    // The carriage return and line feed each take a position, as they did in
    // the printed text, so the checks fall every bytesPerLine + 2 positions.
    const std::size_t period = std::size_t(bytesPerLine) + 2;
    for (std::size_t position = period; position <= bytes.size(); position += period) {
        const std::size_t at = breakPoint(bytes, position - 1);
        bytes.insert(bytes.begin() + at, 2, WalkedByte{Byte::LineEnd, -1});
    }

    QStringList lines(1);
    int lastCharacter = -1;
    bool afterLineEnd = false;
    for (const WalkedByte& byte : bytes) {
        if (byte.kind == Byte::LineEnd) {
            if (!afterLineEnd)
                lines.append(QString());
            afterLineEnd = true;
            continue;
        }
        afterLineEnd = false;
        if (byte.character != lastCharacter)
            lines.last().append(characters.at(byte.character));
        lastCharacter = byte.character;
    }
    return lines;
}

} // namespace qz
