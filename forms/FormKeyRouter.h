#pragma once

#include "forms/FormKeys.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace qz {

// The window a key belongs to: a drop-down list stands for the window of the
// combo box that opened it.
QWidget* popupOwner(QWidget* widget);
// A key travels from the control it was sent to (the focused one, when a
// person types) up to its window; it is taken once, where it starts. True
// when `watched` is that place for `window`.
bool isKeyOfWindow(QWidget* window, QObject* watched);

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
    QAbstractButton* buttonToPress(int key) const;

    QWidget* m_form;
    FormFamily m_family;
    QHash<FormButton, QPointer<QAbstractButton>> m_buttons;
};

} // namespace qz
