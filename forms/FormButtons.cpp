/*
 * Runs a button's click handler with any exception passed to the program-wide handler. It also
 * binds the editing cycle's five steps to whichever editing buttons a form supplies.
 */
#include "forms/FormButtons.h"

#include "forms/ApplicationErrorHandler.h"
#include "forms/FormCycle.h"

namespace qz {

void ButtonHandler::runHandler()
{
    if (!OnClick)
        return;
    try {
        OnClick();
    } catch (...) {
        // Nothing thrown by a handler leaves the clicked slot.
        HandleApplicationError(std::current_exception());
    }
}

void wireEditingButtons(FormCycle& cycle, const EditingButtons& buttons, QWidget* saveFocus)
{
    if (buttons.add)
        buttons.add->OnClick = [&cycle] { cycle.add(); };
    if (buttons.edit)
        buttons.edit->OnClick = [&cycle] { cycle.edit(); };
    if (buttons.remove)
        buttons.remove->OnClick = [&cycle] { cycle.remove(); };
    if (buttons.save)
        buttons.save->OnClick = [&cycle, saveFocus] {
            if (saveFocus)
                saveFocus->setFocus();
            cycle.save();
        };
    if (buttons.cancel)
        buttons.cancel->OnClick = [&cycle] { cycle.cancel(); };
}

} // namespace qz
