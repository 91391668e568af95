/*
 * Implements an edit box with a tool button inside its right edge, and a data-aware variant of it.
 * The button's width sets the right text margin, and the button is placed again on every resize.
 * The glyph kind decides whether the button shows an icon, an arrow or text, and some kinds reset
 * the width. The data-aware box sends text changes, focus changes and keys through its QZDBBinding
 * before the base handling runs.
 */
#include "forms/QZComboEditUnit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace qz {

namespace {

// Upper limit of the button's height: placeButton centres a button this tall in the contents rect,
// and a shorter rect shrinks the button to fit.
constexpr int kButtonHeight = 17;

} // namespace

TQZCustomComboEdit::TQZCustomComboEdit(QWidget* parent)
    : TQZEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(false);
    connect(m_button, &QToolButton::clicked, this, &TQZCustomComboEdit::buttonClicked);
    // Applies the default width of 21, which sets the text margin, the button's visibility and its
    // place.
    setButtonWidth(m_buttonWidth);
}

bool TQZCustomComboEdit::ButtonEnabled() const
{
    return m_button->isEnabled();
}

void TQZCustomComboEdit::setButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

void TQZCustomComboEdit::setButtonWidth(int width)
{
    // A negative width is clamped to 0, which hides the button and removes the margin; Alt+Down
    // then clicks nothing.
    m_buttonWidth = qMax(0, width);
    m_button->setVisible(m_buttonWidth > 0);
    setTextMargins(0, 0, m_buttonWidth, 0);
    placeButton();
}

QString TQZCustomComboEdit::ButtonHint() const
{
    return m_button->toolTip();
}

void TQZCustomComboEdit::setButtonHint(const QString& hint)
{
    m_button->setToolTip(hint);
}

QString TQZCustomComboEdit::ButtonCaption() const
{
    return m_button->text();
}

void TQZCustomComboEdit::setButtonCaption(const QString& caption)
{
    m_button->setText(caption);
}

void TQZCustomComboEdit::setGlyph(const QIcon& glyph, QSize glyphSize)
{
    m_glyph = glyph;
    // An invalid size falls back to the icon's first available size, or to 16×16 when the icon
    // reports none.
    m_glyphSize = glyphSize.isValid() ? glyphSize : glyph.availableSizes().value(0, QSize(16, 16));
    applyGlyph();
}

void TQZCustomComboEdit::setNumGlyphs(int count)
{
    // Clamped to at least 1, so the division in applyGlyph never divides by zero.
    m_numGlyphs = qMax(1, count);
    applyGlyph();
}

void TQZCustomComboEdit::setGlyphKind(TGlyphKind kind)
{
    m_glyphKind = kind;
    applyGlyph();
}

void TQZCustomComboEdit::applyGlyph()
{
    // Arrow and icon are cleared first, so switching kinds does not leave the previous kind's
    // arrow or icon behind.
    m_button->setArrowType(Qt::NoArrow);
    m_button->setIcon(QIcon());
    switch (m_glyphKind) {
    case TGlyphKind::gkCustom:
        m_button->setIcon(m_glyph);
        break;
    case TGlyphKind::gkDefault:
        m_button->setIcon(m_glyph);
        // The glyph strip holds NumGlyphs pictures side by side.
        setButtonWidth(m_glyphSize.width() / m_numGlyphs + 6);
        break;
    case TGlyphKind::gkDropDown:
        m_button->setArrowType(Qt::DownArrow);
        setButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        break;
    case TGlyphKind::gkEllipsis:
        // gkCustom and gkEllipsis keep the current button width.
        m_button->setText(QStringLiteral("..."));
        break;
    }
}

void TQZCustomComboEdit::setDirectInput(bool direct)
{
    m_directInput = direct;
    applyReadOnly();
}

void TQZCustomComboEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TQZCustomComboEdit::applyReadOnly()
{
    // Either flag makes the line edit read-only. Keeping the two flags apart means that turning
    // DirectInput back on does not undo an explicit ReadOnly.
    QLineEdit::setReadOnly(m_readOnly || !m_directInput);
}

void TQZCustomComboEdit::placeButton()
{
    const QRect area = contentsRect();
    const int height = qMin(kButtonHeight, qMax(0, area.height()));
    // contentsRect().right() is inclusive, hence the + 1. For a rect spanning 0..99 and width 21,
    // x is 79 and the button covers 79..99.
    m_button->setGeometry(area.right() - m_buttonWidth + 1, area.top() + (area.height() - height) / 2,
                          m_buttonWidth, height);
}

void TQZCustomComboEdit::resizeEvent(QResizeEvent* event)
{
    TQZEdit::resizeEvent(event);
    placeButton();
}

void TQZCustomComboEdit::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down is accepted even when the button is hidden, so it never reaches the base edit.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        if (m_buttonWidth > 0)
            m_button->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // The window presses its default or cancel button first (the key
        // travels up from here); the box itself does nothing with either.
        if (event->key() != Qt::Key_Escape)
            emit returnPressed();
        // Ignoring Enter and Esc lets them travel to the parent window.
        event->ignore();
        return;
    }
    TQZEdit::keyPressEvent(event);
}

TQZDBComboEdit::TQZDBComboEdit(QWidget* parent)
    : TQZCustomComboEdit(parent)
    , QZDataAware(this, {[this] { return QLineEdit::text(); }, [this](const QString& t) { QLineEdit::setText(t); },
                       [this] { selectAll(); }})
{
    // Every text change goes to the binding, which writes the field only while the record can be
    // modified.
    connect(this, &QLineEdit::textChanged, &m_binding, &QZDBBinding::textEdited);
}

bool TQZDBComboEdit::handleEnterKey()
{
    if (!m_selectAction)
        return false;
    // Answers the inverse of the action's result: false when no action is set or the action took a
    // value, and true when it did not.
    return !m_selectAction();
}

void TQZDBComboEdit::focusInEvent(QFocusEvent* event)
{
    TQZCustomComboEdit::focusInEvent(event);
    // The base handling runs first; then the binding saves the field's text for a later Esc.
    m_binding.enter();
}

void TQZDBComboEdit::focusOutEvent(QFocusEvent* event)
{
    // The binding writes the field before the base focus-out runs. A refused value makes the
    // binding queue the focus back to this box.
    m_binding.leave();
    TQZCustomComboEdit::focusOutEvent(event);
}

void TQZDBComboEdit::keyPressEvent(QKeyEvent* event)
{
    // The binding's keys come first: Esc restores the field, change keys are blocked outside
    // editing, and refused characters beep.
    if (m_binding.filterKey(event))
        return;
    TQZCustomComboEdit::keyPressEvent(event);
}

} // namespace qz
