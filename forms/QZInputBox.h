#pragma once

#include "forms/InputFilter.h"
#include "forms/InputMethodLayer.h"

#include <QPointer>
#include <QtGlobal>

#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace qz {

// What every input box of the system adds to its Qt control: the focus
// colour, the typed-character filter with a maximum in GB2312 bytes, and the
// input method on entering and leaving. Each box owns one and forwards its
// focus and key events to it.
class QZInputBox {
public:
    // `box` is the control that takes the focus and the colour; `line` the
    // edit line inside it (the box itself for an edit box, none for a list).
    QZInputBox(QWidget* box, QLineEdit* line, ImeBoxFamily family);

    quint32 ColorOnFocus = 16776960; // aqua
    bool FocusColorChange = true;
    TEditTypes EditType = TEditTypes::etString;
    QString ImeName; // cleared on creation; the user's input method is CurrentImeName

    // The box's own colour, kept while it shows its focus colour.
    void setColor(quint32 bgr);
    std::optional<quint32> color() const { return m_color; }
    void setColorOnFocus(quint32 bgr);

    // Maximum length in GB2312 bytes; 0 = none.
    void setMaxByteLength(int bytes);
    int maxByteLength() const;

    void enter();
    void leave();
    bool hasFocus() const { return m_focused; }

    // Filters a key pressed in the box; true when the key was dealt with here
    // (refused, or replaced by another character) and must go no further.
    bool filterKey(QKeyEvent* event, bool filtered = true);

private:
    void showColor();

    QWidget* m_box;
    QPointer<QLineEdit> m_line;
    ImeBoxFamily m_family;
    ByteLimitValidator* m_limit = nullptr;
    std::optional<quint32> m_color;
    bool m_focused = false;
};

// A printable character of a key press; null for control and navigation keys.
QChar typedCharacter(const QKeyEvent* event);

} // namespace qz
