#pragma once

#include "forms/InputFilter.h"

#include <QString>

#include <optional>

namespace qz {

// The kinds of control a form's input-method set-up tells apart.
enum class ImeTarget {
    Grid,
    TypedBox,     // the edit and combo boxes that filter by EditType
    ListOrLookup, // list boxes, lookup lists and lookup combos
    Other,
};

// Tag 100 marks a control that keeps the input method it was given.
inline constexpr int kKeepInputMethodTag = 100;

// The input-method name a control gets when the form applies `name`; none
// when the control is left alone. Number and date boxes never start one.
std::optional<QString> inputMethodFor(ImeTarget target, int tag, TEditTypes type, const QString& name);

} // namespace qz
