/*
 * Decides, for each form family, how the user's rights switch a shown form's buttons and which
 * rights reach its data source. rightsOnShow copies the given rights into the plan and fills it
 * per family; the families with a data source copy the kept rights into its flags through
 * handToDataSource. BaseForm, AppForm and AppPopShow keep the plan's defaults: no buttons switched
 * and every right true.
 */
#include "forms/FormRights.h"

namespace qz {

bool rightsLookupWanted(const QString& composeName, const QString& programName)
{
    return !composeName.isEmpty() && !programName.isEmpty();
}

namespace {

void handToDataSource(FormRightsPlan& plan)
{
    // Edit and delete take the add right. This reads plan.rights, so in the DForm branch without a
    // lookup it sees add already forced true.
    plan.rightAdd = plan.rightEdit = plan.rightDelete = plan.rights.add;
    plan.rightPrint = plan.rights.print;
    plan.rightCheck = plan.rights.verify;
}

} // namespace

FormRightsPlan rightsOnShow(FormFamily family, const TUserRights& rights, bool lookedUp)
{
    FormRightsPlan plan;
    plan.rights = rights;
    switch (family) {
    case FormFamily::BasePopEditShow:
    case FormFamily::AppPop:
        plan.addEditDelete = rights.add;
        plan.print = rights.print;
        handToDataSource(plan);
        break;
    case FormFamily::DForm:
        if (lookedUp) {
            plan.addEditDelete = rights.add;
            plan.print = rights.print;
            plan.check = rights.verify;
        } else {
            // A tool-bar editor opened without a program name edits freely.
            plan.rights.add = true;
            plan.addEditDelete = true;
        }
        handToDataSource(plan);
        break;
    case FormFamily::SelectEdit:
        // The pick lists are open to everyone who may open their editor.
        plan.rightAdd = plan.rightEdit = plan.rightDelete = true;
        break;
    case FormFamily::BaseForm:
    case FormFamily::AppForm:
    case FormFamily::AppPopShow:
        break;
    }
    return plan;
}

} // namespace qz
