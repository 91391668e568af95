/*
 * Adds focus colour, a typed-character filter with a GB2312 byte limit, and input-method handling
 * to a Qt box. When there is an edit line, construction installs a ByteLimitValidator that reads
 * the line's current text through a guarded pointer. enter() marks focus, resets the byte limit by
 * maxLengthOnEnter, repaints and sets the input method for the box family and EditType. leave()
 * clears focus, repaints and may remember the input method. filterKey() captures the line's text,
 * selection and limit and follows decideTypedChar's verdict.
 */
#include "forms/QZInputBox.h"

#include "common/ColorValue.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

namespace qz {

QChar typedCharacter(const QKeyEvent* event)
{
    // Keys pressed with Ctrl, Alt or Meta are shortcuts, not typed characters, so they pass
    // unfiltered.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    // Key text that is empty or longer than one character gives no single character and passes
    // unfiltered.
    if (text.size() != 1)
        return {};
    const QChar c = text.at(0);
    // Backspace, Enter, Esc, Delete arrive as control characters: they always pass.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return {};
    return c;
}

QZInputBox::QZInputBox(QWidget* box, QLineEdit* line, ImeBoxFamily family)
    : m_box(box)
    , m_line(line)
    , m_family(family)
{
    if (m_line) {
        // The validator is parented to the line and is deleted with it.
        m_limit = new ByteLimitValidator(m_line);
        // A QPointer lets the lambda return an empty text once the line is gone, instead of
        // reading a deleted widget.
        QPointer<QLineEdit> lineRef = m_line;
        m_limit->setCurrentText([lineRef] { return lineRef ? lineRef->text() : QString(); });
        m_line->setValidator(m_limit);
    }
}

void QZInputBox::setColor(quint32 bgr)
{
    m_color = bgr;
    showColor();
}

void QZInputBox::setColorOnFocus(quint32 bgr)
{
    ColorOnFocus = bgr;
    showColor();
}

void QZInputBox::setMaxByteLength(int bytes)
{
    // A box without an edit line has no validator: the limit is ignored and reads back as 0.
    if (m_limit)
        m_limit->setMaxBytes(bytes);
}

int QZInputBox::maxByteLength() const
{
    return m_limit ? m_limit->maxBytes() : 0;
}

void QZInputBox::showColor()
{
    QPalette palette = m_box->palette();
    // Base colour order: the focus colour while focused with FocusColorChange on, then the box's
    // own colour, then the style's standard base, then white.
    if (m_focused && FocusColorChange)
        palette.setColor(QPalette::Base, colorFromBgr(ColorOnFocus));
    else if (m_color)
        palette.setColor(QPalette::Base, colorFromBgr(*m_color));
    else
        palette.setColor(QPalette::Base, m_box->style() ? m_box->style()->standardPalette().color(QPalette::Base)
                                                        : QColor(Qt::white));
    m_box->setPalette(palette);
    // The line gets the palette too when it is a separate widget inside the box.
    if (m_line && m_line != m_box)
        m_line->setPalette(palette);
}

void QZInputBox::enter()
{
    m_focused = true;
    // The current limit is adjusted for EditType on every entry and stored back.
    setMaxByteLength(maxLengthOnEnter(EditType, maxByteLength()));
    showColor();
    // Off disables the input method on the box, UserIme enables it and switches to the user's, and
    // Unchanged leaves it as it is.
    switch (imeOnEnter(m_family, EditType)) {
    case ImeOnEnter::Off:
        m_box->setAttribute(Qt::WA_InputMethodEnabled, false);
        break;
    case ImeOnEnter::UserIme:
        m_box->setAttribute(Qt::WA_InputMethodEnabled, true);
        enterUserInputMethod();
        break;
    case ImeOnEnter::Unchanged:
        break;
    }
}

void QZInputBox::leave()
{
    m_focused = false;
    showColor();
    if (remembersImeOnExit(m_family, EditType))
        rememberInputMethod();
}

bool QZInputBox::filterKey(QKeyEvent* event, bool filtered)
{
    // Keys pass untouched when filtering is off, when there is no line, or for plain string boxes.
    if (!filtered || !m_line || EditType == TEditTypes::etString)
        return false;
    const QChar key = typedCharacter(event);
    if (key.isNull())
        return false;
    TypedBox state;
    state.text = m_line->text();
    // With no selection the start is the cursor and the length is 0: in "123" with the cursor
    // after "12", the start is 2 and the length 0.
    state.selectionStart = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    state.selectionLength = int(m_line->selectedText().size());
    state.maxLength = maxByteLength();
    const TypedKeyDecision decision = decideTypedChar(EditType, state, key);
    // The decision may change the byte limit whatever its action, refusals included.
    setMaxByteLength(decision.maxLength);
    switch (decision.action) {
    case TypedKeyDecision::Action::Accept:
        return false;
    case TypedKeyDecision::Action::Refuse:
        event->accept();
        return true;
    case TypedKeyDecision::Action::Replace:
        // The replacement takes the place of any selection. In a read-only line the key is still
        // swallowed, but nothing is inserted.
        if (!m_line->isReadOnly())
            m_line->insert(QString(decision.replacement));
        event->accept();
        return true;
    }
    return false;
}

} // namespace qz
