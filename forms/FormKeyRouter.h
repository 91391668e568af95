#pragma once

#include "forms/FormKeys.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace qz {

// Sees every key of its form before the focused control does and lets the
// function keys press the family's buttons: a key presses its button only
// when the button is enabled, visible and has a click handler.
class FormKeyRouter : public QObject {
    Q_OBJECT

public:
    FormKeyRouter(QWidget* form, FormFamily family);

    void setButton(FormButton role, QAbstractButton* button);
    QAbstractButton* button(FormButton role) const { return m_buttons.value(role); }
    // Whether the form's record is being edited (F3 of the pick-list editor).
    std::function<bool()> isEditing;

    // Presses the key's button if it may be pressed; true when it was.
    bool pressKey(int key);
    bool mayPressKey(int key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* ownerWindow(QWidget* widget);
    bool isFormKey(QObject* watched) const;
    QAbstractButton* buttonToPress(int key) const;

    QWidget* m_form;
    FormFamily m_family;
    QHash<FormButton, QPointer<QAbstractButton>> m_buttons;
};

} // namespace qz
