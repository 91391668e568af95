#pragma once

#include <QString>
#include <QtGlobal>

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

    virtual ~QZControl() = default;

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
};

} // namespace qz
