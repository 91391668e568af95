#pragma once

#include <QFlags>

class QWidget;

namespace qz {

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

// Enter (moEnter) and Down (moUpDn) move to the next control in tab order,
// Up (moUpDn) to the previous one. Down and Up stay with a grid or a memo;
// Enter stays with a memo. A control with an invokable `bool handleEnterKey()`
// (a combo edit's selection) gets Enter first and keeps it when it answers
// true. True when the key was used here.
bool navigateByKey(QWidget* form, QWidget* focused, int key, TMoveOptions options);

} // namespace qz
