#pragma once

#include "forms/QZControlWidget.h"
#include "forms/QZDBBinding.h"
#include "forms/QZInputBox.h"

#include <QLineEdit>

namespace qz {

class TQZDataSource;

// The system's edit box: focus colour, typed filter by EditType, a maximum in
// GB2312 bytes, and the user's input method for text (none for numbers and dates).
class TQZEdit : public QZControlWidget<QLineEdit> {
    Q_OBJECT

public:
    explicit TQZEdit(QWidget* parent = nullptr);

    QZInputBox& inputBox() { return m_input; }
    TEditTypes EditType() const { return m_input.EditType; }
    void setEditType(TEditTypes type) { m_input.EditType = type; }
    quint32 ColorOnFocus() const { return m_input.ColorOnFocus; }
    void setColorOnFocus(quint32 bgr) { m_input.setColorOnFocus(bgr); }
    bool FocusColorChange() const { return m_input.FocusColorChange; }
    void setFocusColorChange(bool on) { m_input.FocusColorChange = on; }
    // Maximum length in GB2312 bytes, as the column it feeds counts; 0 = none.
    int maxByteLength() const { return m_input.maxByteLength(); }
    void setMaxByteLength(int bytes) { m_input.setMaxByteLength(bytes); }

    // QZControl
    Kind kind() const override { return Kind::Input; }
    QString text() const override { return QLineEdit::text(); }
    void setText(const QString& text) override { QLineEdit::setText(text); }
    void setReadOnly(bool readOnly) override { QLineEdit::setReadOnly(readOnly); }
    void setColor(quint32 bgr) override { m_input.setColor(bgr); }
    void setFocusColor(quint32 bgr) override { m_input.setColorOnFocus(bgr); }

protected:
    TQZEdit(QWidget* parent, ImeBoxFamily family, bool filtered);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QZInputBox m_input;
    bool m_filtered = true;
};

// The data-aware edit box: shows and edits one field of a data source.
class TQZDBEdit : public TQZEdit, public QZDataAware {
    Q_OBJECT

public:
    explicit TQZDBEdit(QWidget* parent = nullptr);

    QString fieldName() const override { return DataField(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The mask edit: focus colour and the user's input method, no typed filter.
class TQZMEdit : public TQZEdit {
    Q_OBJECT

public:
    explicit TQZMEdit(QWidget* parent = nullptr);
};

} // namespace qz
