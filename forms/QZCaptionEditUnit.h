#pragma once

#include "forms/QZEditUnit.h"

#include <QFont>

class QLabel;

namespace qz {

// An edit box whose right part shows a caption instead of a button, such as
// "毫米" after a measure. Typed filter as the edit box; the input method is
// left as it is.
class TQZLCustomComboEdit : public TQZEdit {
    Q_OBJECT

public:
    explicit TQZLCustomComboEdit(QWidget* parent = nullptr);

    QString ButtonCaption() const;
    void setButtonCaption(const QString& caption);
    QFont ButtonFont() const;
    void setButtonFont(const QFont& font);
    quint32 ButtonColor() const { return m_buttonColor; }
    void setButtonColor(quint32 bgr);
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);

    QLabel* captionLabel() const { return m_caption; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCaption();

    QLabel* m_caption;
    int m_buttonWidth = 21;
    quint32 m_buttonColor = 0x00C8D0D4; // the desktop's button face
};

class TQZLComboEdit : public TQZLCustomComboEdit {
    Q_OBJECT

public:
    using TQZLCustomComboEdit::TQZLCustomComboEdit;
};

// The data-aware caption edit.
class TQZLDBComboEdit : public TQZLCustomComboEdit, public QZDataAware {
    Q_OBJECT

public:
    explicit TQZLDBComboEdit(QWidget* parent = nullptr);

    QString fieldName() const override { return DataField(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qz
