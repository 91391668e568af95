#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace qz {

// What the query component and the data source need of a form's control,
// without knowing the widget behind it. Colours are numbers $00BBGGRR; the
// widget side converts them through common/ColorValue.h.
class QZControl {
public:
    enum class Kind {
        Input,    // edit box, combo box, list or lookup box
        DropDown, // input with a drop-down button
        Grid,
        Button,
        Other,
    };

    QZControl() = default;
    // A copy is another control with a life of its own.
    QZControl(const QZControl&) {}
    QZControl& operator=(const QZControl&) { return *this; }
    virtual ~QZControl() = default;

    // Expires when the control is destroyed, so those who only point at it
    // (data sources, queries) can tell it is gone.
    std::weak_ptr<const void> lifetime() const { return m_alive; }

    virtual QString name() const = 0;
    virtual int tag() const = 0;
    virtual Kind kind() const = 0;
    // The column the control shows and edits; empty when it is bound to none.
    virtual QString fieldName() const { return {}; }

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;

    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual void setTabStop(bool tabStop) = 0;
    virtual void setColor(quint32 bgr) = 0;
    virtual void setFocusColor(quint32 bgr) = 0;
    // For drop-down inputs: whether the button opens the list.
    virtual void setButtonEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;

private:
    std::shared_ptr<const void> m_alive = std::make_shared<char>();
};

// A control held without owning it: null once the control is destroyed.
class QZControlRef {
public:
    QZControlRef(QZControl* control = nullptr)
        : m_control(control)
        , m_alive(control ? control->lifetime() : std::weak_ptr<const void>())
    {
    }

    QZControl* get() const { return m_alive.expired() ? nullptr : m_control; }
    QZControl* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Compares the address only, so a gone control can still be found and dropped.
    bool refersTo(const QZControl* control) const { return m_control == control; }

private:
    QZControl* m_control;
    std::weak_ptr<const void> m_alive;
};

} // namespace qz
