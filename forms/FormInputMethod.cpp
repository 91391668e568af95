/*
 * Maps a control's kind, tag and edit type to the input-method name it receives; nullopt leaves
 * the control untouched, and an empty name is applied to grids and non-string boxes.
 */
#include "forms/FormInputMethod.h"

namespace qz {

std::optional<QString> inputMethodFor(ImeTarget target, int tag, TEditTypes type, const QString& name)
{
    if (tag == kKeepInputMethodTag)
        return std::nullopt;
    switch (target) {
    case ImeTarget::Grid:
        return QString();
    case ImeTarget::TypedBox:
        return type == TEditTypes::etString ? name : QString();
    case ImeTarget::ListOrLookup:
        return name;
    case ImeTarget::Other:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace qz
