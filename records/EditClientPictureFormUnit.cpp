/*
 * Builds the picture editor of a shipment record as an attachment editor with the picture
 * attachment rules, passing every other argument straight through.
 */
#include "records/EditClientPictureFormUnit.h"

#include "records/AttachmentRules.h"

namespace qz {

TEditClientPictureForm::TEditClientPictureForm(Database& db, TQZQuery* list, const TUserRights& rights,
                                               const QString& clientRecordId, const QString& header,
                                               AttachmentEditMode mode, QWidget* parent)
    : AttachmentEditForm(db, pictureAttachments(), list, rights, clientRecordId, header, mode, parent)
{
}

} // namespace qz
