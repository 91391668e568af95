/*
 * Opens a shipment record's documents by handing the shared attachment editor the document
 * attachment rules; every behaviour comes from AttachmentEditForm.
 */
#include "records/EditClientFileFormUnit.h"

#include "records/AttachmentRules.h"

namespace qz {

TEditClientFileForm::TEditClientFileForm(Database& db, TQZQuery* list, const TUserRights& rights,
                                         const QString& clientRecordId, const QString& header,
                                         AttachmentEditMode mode, QWidget* parent)
    : AttachmentEditForm(db, documentAttachments(), list, rights, clientRecordId, header, mode, parent)
{
}

} // namespace qz
