#pragma once

#include <QString>

#include <optional>

namespace qz {

// The families of forms that give windows their buttons, keys and editing
// cycle.
enum class FormFamily {
    BaseForm,        // TQZBaseForm
    BasePopEditShow, // TQZBasePopEditShowForm
    AppForm,         // TQZAppForm
    DForm,           // TQZDForm
    AppPop,          // TQZAppPopForm
    AppPopShow,      // TQZAppPopShowForm
    SelectEdit,      // TSelectEditForm
};

// The standard buttons a function key can press.
enum class FormButton { Ok, Add, Edit, Delete, Save, Cancel, Find, Print, Close };

// The button a function key presses in a family; none when the key means
// nothing there. TSelectEditForm takes F3 only while no record is edited.
std::optional<FormButton> buttonForKey(FormFamily family, int key, bool editing);

// The caption of a standard button in a family; empty when the family has
// no such button.
QString buttonCaption(FormFamily family, FormButton button);

// A key presses its button only when the button can be seen, can be
// pressed and does something.
constexpr bool keyPressesButton(bool enabled, bool visible, bool hasHandler)
{
    return enabled && visible && hasHandler;
}

} // namespace qz
