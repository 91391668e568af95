#pragma once

#include "forms/FormButtons.h"

class QDialog;
class QLayout;

namespace qz {

// The small windows that ask for one thing share one shape: the box's row
// above "确定" and "关闭" centred side by side, F3 and F12 on the two
// buttons, Enter left to the box. "关闭" rejects; the caller gives "确定"
// its check.
void layOutOneBoxDialog(QDialog& dialog, QLayout* boxRow, TQZPushButton* ok, TQZPushButton* close);

} // namespace qz
