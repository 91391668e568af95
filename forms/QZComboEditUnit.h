#pragma once

#include "forms/QZEditUnit.h"

#include <QIcon>

#include <functional>

class QToolButton;

namespace qz {

// How the button of a combo edit draws itself.
enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// An edit box with a button inside its right edge (21 × 17 pixels, hand
// cursor). Alt+Down presses the button; Enter and Esc go to the window as
// dialog keys (default and cancel button), Enter going no further.
class TQZCustomComboEdit : public TQZEdit {
    Q_OBJECT

public:
    explicit TQZCustomComboEdit(QWidget* parent = nullptr);

    bool ButtonEnabled() const;
    void setButtonEnabled(bool enabled) override;
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    QString ButtonHint() const;
    void setButtonHint(const QString& hint);
    QString ButtonCaption() const;
    void setButtonCaption(const QString& caption);
    QIcon Glyph() const { return m_glyph; }
    void setGlyph(const QIcon& glyph, QSize glyphSize = {});
    int NumGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count);
    TGlyphKind GlyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);
    // False: the text is read-only and comes from the button only.
    bool DirectInput() const { return m_directInput; }
    void setDirectInput(bool direct);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) override;
    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignment(Qt::Alignment alignment) { QLineEdit::setAlignment(alignment); }

    QToolButton* button() const { return m_button; }
    Kind kind() const override { return Kind::DropDown; }

signals:
    // The button was pressed (OnButtonClick).
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyReadOnly();
    void applyGlyph();
    void placeButton();

    QToolButton* m_button;
    int m_buttonWidth = 21;
    QIcon m_glyph;
    QSize m_glyphSize;
    int m_numGlyphs = 1;
    TGlyphKind m_glyphKind = TGlyphKind::gkCustom;
    bool m_directInput = true;
    bool m_readOnly = false;
};

class TQZComboEdit : public TQZCustomComboEdit {
    Q_OBJECT

public:
    using TQZCustomComboEdit::TQZCustomComboEdit;
};

// The data-aware combo edit: Delete and Shift+Insert change the text only
// while the record is edited; Esc puts the field's value back; characters
// the field cannot hold beep; leaving writes the field, and a value it
// refuses brings the focus back.
class TQZDBComboEdit : public TQZCustomComboEdit, public QZDataAware {
    Q_OBJECT

public:
    explicit TQZDBComboEdit(QWidget* parent = nullptr);

    QString fieldName() const override { return DataField(); }
    // ReadOnly of the data link: the box never writes its field.
    void setLinkReadOnly(bool readOnly) { m_binding.link().setReadOnly(readOnly); }

    // The select action, run by Enter in the box; it answers whether Enter
    // may go on (a value was taken). None set: Enter moves on as in any box.
    void setSelectAction(std::function<bool()> action) { m_selectAction = std::move(action); }
    bool hasSelectAction() const { return bool(m_selectAction); }
    // Asked by the window's Enter navigation before it moves on: a taken
    // value lets the focus move, none keeps it here.
    Q_INVOKABLE bool handleEnterKey();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool()> m_selectAction;
};

} // namespace qz
