/*
 * Opens a menu command's child window, or reuses the one already open under the same name. The
 * form is shown through its TQZChild component with ChildShowMode, and only newly created forms
 * are registered with the main window.
 */
#include "forms/ChildWindowOpener.h"

#include "forms/ChildFormMessages.h"
#include "forms/QZChildUnit.h"
#include "forms/QZMainUnit.h"
#include "common/RunWideValues.h"

namespace qz {

namespace {

TQZChild* componentOf(QWidget* form)
{
    // Only direct children are searched. A form without the component gets one, and the isPrepared
    // check keeps PrepareForm from running more than once.
    TQZChild* child = form->findChild<TQZChild*>(QString(), Qt::FindDirectChildrenOnly);
    if (!child)
        child = new TQZChild(form);
    if (!child->isPrepared())
        child->PrepareForm();
    return child;
}

} // namespace

QWidget* openChildWindow(TQZMain& main, const QString& formName, const QString& caption,
                         const std::function<QWidget*()>& create, std::function<void()> command,
                         QObject* commandOwner)
{
    if (main.BringChildForward(formName)) {
        QWidget* form = TQZMain::findChildWindow(formName);
        componentOf(form)->ShowChildWindow(runWide().ChildShowMode);
        return form;
    }
    QWidget* form = create();
    if (!form)
        return nullptr;
    // The main window finds the open window again by this name.
    form->setObjectName(formName);
    form->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 id = componentOf(form)->ShowChildWindow(runWide().ChildShowMode);
    // Registration happens only when showing yields a real identifier. A form shown without one
    // stays open, but the main window does not track it.
    if (id != ChildFormMessages::kNoIdentifier)
        main.RegisterChildWindow(formName, id, std::move(command), commandOwner, caption);
    return form;
}

} // namespace qz
