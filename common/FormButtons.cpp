/*
 * Runs a button's click handler and passes any exception it throws to the program-wide error
 * handler.
 */
#include "common/FormButtons.h"

#include "app/ApplicationErrorHandler.h"

namespace qz {

void ButtonHandler::runHandler()
{
    if (!OnClick)
        return;
    try {
        OnClick();
    } catch (...) {
        HandleApplicationError(std::current_exception());
    }
}

} // namespace qz
