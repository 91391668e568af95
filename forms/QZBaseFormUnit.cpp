/*
 * Makes the system's windows delete themselves when closed, looks up their rights through
 * FormShell, and stops message routing once a close is accepted.
 */
#include "forms/QZBaseFormUnit.h"


#include <QCloseEvent>

namespace qz {

TQZBaseForm::TQZBaseForm(Database& db, QWidget* parent)
    : TQZBaseForm(db, FormFamily::BaseForm, parent)
{
}

TQZBaseForm::TQZBaseForm(Database& db, FormFamily family, QWidget* parent)
    : FormShell(db, family, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

bool TQZBaseForm::lookUpRights()
{
    return FormShell::lookUpRights(ComposeName, ProgramName, Rights);
}

void TQZBaseForm::closeEvent(QCloseEvent* event)
{
    // The flag changes only after FormShell's handling has accepted the close; an ignored close
    // leaves routing on.
    FormShell::closeEvent(event);
    if (event->isAccepted())
        m_routesMessages = false;
}

} // namespace qz
