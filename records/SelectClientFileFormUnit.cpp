/*
 * Binds the shared attachment list to document attachments. The constructor hands
 * documentAttachments() to AttachmentListForm, and createEditor builds a TEditClientFileForm from
 * the list's database, Query, Rights, ClientRecordId and header text, in the mode the list asks
 * for.
 */
#include "records/SelectClientFileFormUnit.h"

#include "records/AttachmentRules.h"
#include "records/EditClientFileFormUnit.h"

namespace qz {

TSelectClientFileForm::TSelectClientFileForm(Database& db, const QString& clientRecordId, const QString& orderId,
                                             const QString& clientName, bool mayAdd, QWidget* parent)
    : AttachmentListForm(db, documentAttachments(), clientRecordId, orderId, clientName, mayAdd, parent)
{
}

std::unique_ptr<AttachmentEditForm> TSelectClientFileForm::createEditor(AttachmentEditMode mode)
{
    return std::make_unique<TEditClientFileForm>(database(), Query, Rights, ClientRecordId, headerText(), mode, this);
}

} // namespace qz
