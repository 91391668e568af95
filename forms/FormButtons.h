#pragma once

#include "forms/QZControlWidget.h"

#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <type_traits>

namespace qz {

// The click handler of a form's button. A button without one does nothing,
// and its function key neither.
class ButtonHandler {
public:
    virtual ~ButtonHandler() = default;

    std::function<void()> OnClick;
    bool hasHandler() const { return bool(OnClick); }
    // Runs the handler; whatever it raises ends in the program-wide handler,
    // so a refused step abandons the click and nothing more.
    void runHandler();
};

// A push or tool button the data source can enable and disable by state.
template <class Base>
class TFormButton : public QZControlWidget<Base>, public ButtonHandler {
public:
    TFormButton(const QString& name, const QString& caption, QWidget* parent)
        : QZControlWidget<Base>(parent)
    {
        this->setObjectName(name);
        Base::setText(caption);
        if constexpr (std::is_same_v<Base, QPushButton>) {
            // Enter moves between the inputs; it never presses a button.
            this->setAutoDefault(false);
            this->setDefault(false);
        }
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { runHandler(); });
    }

    QZControl::Kind kind() const override { return QZControl::Kind::Button; }
    QString text() const override { return Base::text(); }
    void setText(const QString& text) override { Base::setText(text); }
    void setReadOnly(bool) override {}
    void setColor(quint32) override {}
    void setFocusColor(quint32) override {}
};

using TQZPushButton = TFormButton<QPushButton>;
using TQZToolButton = TFormButton<QToolButton>;

class FormCycle;

// The buttons of the editing cycle, wired alike in every family that has them.
struct EditingButtons {
    ButtonHandler* add = nullptr;
    ButtonHandler* edit = nullptr;
    ButtonHandler* remove = nullptr;
    ButtonHandler* save = nullptr;
    ButtonHandler* cancel = nullptr;
};

// Add, edit, delete, save and cancel run the cycle's steps. Save first takes
// the focus to `saveFocus`, so that the box being typed in hands its value
// over before the record is written.
void wireEditingButtons(FormCycle& cycle, const EditingButtons& buttons, QWidget* saveFocus);

} // namespace qz
