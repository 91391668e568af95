#pragma once

#include "records/AttachmentCommands.h"

class QWidget;

namespace qz {

// The dialogs of the attachment commands as the person sees them: the open
// and save dialogs (Qt's own, the same on every desktop), the choice window
// "操作选择窗口" and the picture viewer.
AttachmentDialogs attachmentDialogs(QWidget* parent);

} // namespace qz
