/*
 * Decides what becomes of each character typed into a box, and which byte-counted maximum the box
 * carries from then on. decideTypedChar picks a helper by edit type, and every helper answers
 * through accept or refuse, which pass the box's maximum through. The one exception is
 * decideInteger, which may set a signed length. fitsMaxLength and ByteLimitValidator apply the GB
 * byte count to whole edits, and fieldAcceptsChar screens keys by column kind.
 */
#include "forms/InputFilter.h"

#include "common/GbText.h"

namespace qz {

namespace {

constexpr int kSignedIntegerLength = 11; // "-" and ten digits
constexpr int kFloatLength = 16;
constexpr int kDateLength = 10; // "yyyy-mm-dd"

using Action = TypedKeyDecision::Action;

TypedKeyDecision accept(int maxLength)
{
    return {Action::Accept, QChar(), maxLength};
}

TypedKeyDecision refuse(int maxLength)
{
    return {Action::Refuse, QChar(), maxLength};
}

bool isDigit(QChar key)
{
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

// A selection from the first character is about to be replaced as a whole,
// so any key may start the new text.
bool replacesFromStart(const TypedBox& box)
{
    return box.selectionLength > 0 && box.selectionStart == 0;
}

TypedKeyDecision decideInteger(const TypedBox& box, QChar key)
{
    int maxLength = box.maxLength;
    const bool minus = key == QLatin1Char('-');
    // A minus already in the text or just typed sets a maximum only when the box has none: with
    // maxLength 0, "12" plus "-" gives 11. A box set to 8 keeps 8.
    if ((box.text.contains(QLatin1Char('-')) || minus) && maxLength == 0)
        maxLength = kSignedIntegerLength;
    if (isDigit(key))
        return accept(maxLength);
    // One minus at most: "-12" plus "-" is refused.
    if (minus && !box.text.contains(QLatin1Char('-')))
        return accept(maxLength);
    return refuse(maxLength);
}

TypedKeyDecision decideFloat(const TypedBox& box, QChar key, QChar separator)
{
    const int maxLength = box.maxLength;
    if (isDigit(key))
        return accept(maxLength);
    if (key == QLatin1Char('-'))
        return box.text.contains(QLatin1Char('-')) ? refuse(maxLength) : accept(maxLength);
    // Either decimal key counts, and only one decimal mark is ever let in. With separator ".", "3"
    // plus "," becomes Replace with ".", giving "3.". "3.5" plus "," is refused.
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
        if (box.text.contains(QLatin1Char(',')) || box.text.contains(QLatin1Char('.'))
            || box.text.contains(separator))
            return refuse(maxLength);
        if (key == separator)
            return accept(maxLength);
        return {Action::Replace, separator, maxLength};
    }
    return refuse(maxLength);
}

TypedKeyDecision decideDate(const TypedBox& box, QChar key)
{
    if (isDigit(key) || key == QLatin1Char('-') || key == QLatin1Char('/'))
        return accept(box.maxLength);
    return refuse(box.maxLength);
}

} // namespace

QChar decimalSeparator()
{
    return QLatin1Char('.');
}

TypedKeyDecision decideTypedChar(TEditTypes type, const TypedBox& box, QChar key, QChar separator)
{
    switch (type) {
    case TEditTypes::etString:
        return accept(box.maxLength);
    case TEditTypes::etDate:
        return decideDate(box, key);
    case TEditTypes::etInteger:
        // With "-12" wholly selected, a typed "-" is accepted, since it replaces the text rather
        // than adding a second minus.
        return replacesFromStart(box) ? accept(box.maxLength) : decideInteger(box, key);
    case TEditTypes::etFloat:
        return replacesFromStart(box) ? accept(box.maxLength) : decideFloat(box, key, separator);
    }
    // Reached only by a value outside the enumerators.
    return accept(box.maxLength);
}

int maxLengthOnEnter(TEditTypes type, int maxLength)
{
    // A float box with 0 gets 16, a float box with 20 keeps 20, and a date box gets 10 whatever it
    // had.
    if (type == TEditTypes::etFloat && maxLength == 0)
        return kFloatLength;
    if (type == TEditTypes::etDate)
        return kDateLength;
    return maxLength;
}

bool fitsMaxLength(QStringView text, int maxBytes)
{
    return maxBytes <= 0 || gbByteLength(text) <= maxBytes;
}

bool fieldAcceptsChar(std::optional<ColumnKind> kind, QChar key)
{
    if (!kind)
        return true;
    switch (*kind) {
    case ColumnKind::Number:
    case ColumnKind::Integer:
        return isDigit(key) || QStringLiteral("+-.,eE").contains(key);
    case ColumnKind::Date:
        return isDigit(key) || QStringLiteral("-/ :").contains(key);
    case ColumnKind::Text:
    case ColumnKind::Blob:
        return true;
    }
    return true;
}

void ByteLimitValidator::setMaxBytes(int maxBytes)
{
    // changed is emitted only on a real change, so the box revalidates once.
    if (maxBytes == m_maxBytes)
        return;
    m_maxBytes = maxBytes;
    emit changed();
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    if (fitsMaxLength(input, m_maxBytes))
        return Acceptable;
    // This lets an over-long text be shortened. With a maximum of 4 and "abcdef" (6 bytes),
    // deleting to "abcde" is accepted, but typing to 7 bytes is not. Invalid makes the box drop
    // the edit.
    if (m_currentText && gbByteLength(input) < gbByteLength(m_currentText()))
        return Acceptable;
    return Invalid;
}

} // namespace qz
