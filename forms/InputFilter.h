#pragma once

#include "data/SchemaDescription.h"

#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

namespace qz {

// What a box expects to be typed into it.
enum class TEditTypes { etString, etInteger, etFloat, etDate };

// The box as it is when a character is typed.
struct TypedBox {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
    int maxLength = 0; // GB2312 bytes; 0 = no maximum
};

// What becomes of a typed character.
struct TypedKeyDecision {
    enum class Action { Accept, Refuse, Replace };
    Action action = Action::Accept;
    QChar replacement; // for Replace
    int maxLength = 0; // the box's maximum from now on
};

// The decimal separator typed into number boxes. The number routines read
// "." as the decimal point whatever the desktop's locale says, so a "," typed
// by habit must not become a separator they would drop.
QChar decimalSeparator();

// Decides a printable character typed into a box of the given type. Control
// keys (arrows, Home, End, Backspace, Delete, Enter) never come here: they
// always pass. "#", "$", "%" and "'" are refused by number and date boxes.
TypedKeyDecision decideTypedChar(TEditTypes type, const TypedBox& box, QChar key,
                                 QChar separator = decimalSeparator());

// The maximum a box takes when it is entered: a float box without one gets
// 16, a date box always 10.
int maxLengthOnEnter(TEditTypes type, int maxLength);

// Whether a text fits a maximum counted in GB2312 bytes (0 = no maximum):
// the boxes count as the columns they feed, a Chinese character taking two.
bool fitsMaxLength(QStringView text, int maxBytes);

// Whether a column of the given kind can hold a typed character at all; a
// data-aware box beeps at the others.
bool fieldAcceptsChar(std::optional<ColumnKind> kind, QChar key);

// The byte-counting maximum every text box uses: an edit that would make the
// text longer than the maximum is refused, typed, pasted or composed alike.
class ByteLimitValidator : public QValidator {
    Q_OBJECT

public:
    explicit ByteLimitValidator(QObject* parent = nullptr)
        : QValidator(parent)
    {
    }

    int maxBytes() const { return m_maxBytes; }
    void setMaxBytes(int maxBytes);
    // The box's text before the edit: a text already over the maximum (set by
    // the program) may still be shortened.
    void setCurrentText(std::function<QString()> currentText) { m_currentText = std::move(currentText); }

    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes = 0;
    std::function<QString()> m_currentText;
};

} // namespace qz
