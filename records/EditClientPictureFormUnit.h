#pragma once

#include "records/AttachmentEditForm.h"

namespace qz {

// One picture of a shipment record ("客户图片保存窗口").
class TEditClientPictureForm : public AttachmentEditForm {
    Q_OBJECT

public:
    TEditClientPictureForm(Database& db, TQZQuery* list, const TUserRights& rights, const QString& clientRecordId,
                           const QString& header, AttachmentEditMode mode, QWidget* parent = nullptr);
};

} // namespace qz
