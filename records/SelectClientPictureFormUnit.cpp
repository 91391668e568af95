/*
 * Binds the shared attachment list to picture attachments. The constructor hands
 * pictureAttachments() to AttachmentListForm, and createEditor builds a TEditClientPictureForm
 * from the list's database, Query, Rights, ClientRecordId and header text, in the mode the list
 * asks for.
 */
#include "records/SelectClientPictureFormUnit.h"

#include "records/AttachmentRules.h"
#include "records/EditClientPictureFormUnit.h"

namespace qz {

TSelectClientPictureForm::TSelectClientPictureForm(Database& db, const QString& clientRecordId, const QString& orderId,
                                                   const QString& clientName, bool mayAdd, QWidget* parent)
    : AttachmentListForm(db, pictureAttachments(), clientRecordId, orderId, clientName, mayAdd, parent)
{
}

std::unique_ptr<AttachmentEditForm> TSelectClientPictureForm::createEditor(AttachmentEditMode mode)
{
    return std::make_unique<TEditClientPictureForm>(database(), Query, Rights, ClientRecordId, headerText(), mode, this);
}

} // namespace qz
