/*
 * Puts a caption label inside the right end of an edit box and keeps it there. A right text margin
 * as wide as the label keeps typed text from running under it. placeCaption moves the label on
 * every width change and every resize. The data-aware variant connects the box's text, focus and
 * keys to its binding.
 */
#include "forms/QZCaptionEditUnit.h"

#include "common/ColorValue.h"

#include <QKeyEvent>
#include <QLabel>

namespace qz {

TQZLCustomComboEdit::TQZLCustomComboEdit(QWidget* parent)
    : TQZEdit(parent, ImeBoxFamily::CaptionEdit, true)
    , m_caption(new QLabel(this))
{
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    // Clicks on the caption pass through to the edit box beneath it.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Calling the setters with the default values applies them to the new label once.
    setButtonColor(m_buttonColor);
    setButtonWidth(m_buttonWidth);
}

QString TQZLCustomComboEdit::ButtonCaption() const
{
    return m_caption->text();
}

void TQZLCustomComboEdit::setButtonCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QFont TQZLCustomComboEdit::ButtonFont() const
{
    return m_caption->font();
}

void TQZLCustomComboEdit::setButtonFont(const QFont& font)
{
    m_caption->setFont(font);
}

void TQZLCustomComboEdit::setButtonColor(quint32 bgr)
{
    m_buttonColor = bgr;
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::Window, colorFromBgr(bgr));
    m_caption->setPalette(palette);
}

void TQZLCustomComboEdit::setButtonWidth(int width)
{
    // A negative width is clamped to 0, which hides the label and removes the margin.
    m_buttonWidth = qMax(0, width);
    m_caption->setVisible(m_buttonWidth > 0);
    setTextMargins(0, 0, m_buttonWidth, 0);
    placeCaption();
}

void TQZLCustomComboEdit::placeCaption()
{
    const QRect area = contentsRect();
    // The label is right-aligned: with contents spanning x 0 to 99 and a width of 21, it starts at
    // 99 − 21 + 1 = 79 and ends at 99.
    m_caption->setGeometry(area.right() - m_buttonWidth + 1, area.top(), m_buttonWidth, area.height());
}

void TQZLCustomComboEdit::resizeEvent(QResizeEvent* event)
{
    TQZEdit::resizeEvent(event);
    placeCaption();
}

TQZLDBComboEdit::TQZLDBComboEdit(QWidget* parent)
    : TQZLCustomComboEdit(parent)
    , QZDataAware(this, {[this] { return QLineEdit::text(); }, [this](const QString& t) { QLineEdit::setText(t); },
                       [this] { selectAll(); }})
{
    // textChanged fires for programmatic setText as well as for typing, so the binding hears every
    // change.
    connect(this, &QLineEdit::textChanged, &m_binding, &QZDBBinding::textEdited);
}

void TQZLDBComboEdit::focusInEvent(QFocusEvent* event)
{
    TQZLCustomComboEdit::focusInEvent(event);
    // The binding enters after the base focus-in handling and leaves before the base focus-out
    // handling.
    m_binding.enter();
}

void TQZLDBComboEdit::focusOutEvent(QFocusEvent* event)
{
    m_binding.leave();
    TQZLCustomComboEdit::focusOutEvent(event);
}

void TQZLDBComboEdit::keyPressEvent(QKeyEvent* event)
{
    // A key the binding takes goes no further.
    if (m_binding.filterKey(event))
        return;
    TQZLCustomComboEdit::keyPressEvent(event);
}

} // namespace qz
