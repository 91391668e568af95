#include "forms/OneBoxDialog.h"

#include "forms/DialogKeys.h"
#include "forms/FormButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qz {

// Arranges the shared one-box dialog. The layouts belong to the dialog, and SetFixedSize keeps the
// window at its contents' size.
void layOutOneBoxDialog(QDialog& dialog, QLayout* boxRow, TQZPushButton* ok, TQZPushButton* close)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(boxRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    close->OnClick = [&dialog] { dialog.reject(); };
    auto* keys = new DialogKeys(&dialog);
    // Enter stays with the box. ok gets no OnClick here: the caller supplies its check.
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_F3, ok);
    keys->bind(Qt::Key_F12, close);
}

} // namespace qz
