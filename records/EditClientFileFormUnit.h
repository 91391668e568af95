#pragma once

#include "records/AttachmentEditForm.h"

namespace qz {

// One document of a shipment record ("客户电子文档保存窗口").
class TEditClientFileForm : public AttachmentEditForm {
    Q_OBJECT

public:
    TEditClientFileForm(Database& db, TQZQuery* list, const TUserRights& rights, const QString& clientRecordId,
                        const QString& header, AttachmentEditMode mode, QWidget* parent = nullptr);
};

} // namespace qz
