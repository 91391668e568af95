/*
 * Declares the picture list of a shipment record: an AttachmentListForm that adds only a
 * constructor and a createEditor override supplying the picture editor.
 */
#pragma once

#include "records/AttachmentListForm.h"

namespace qz {

// The pictures of one shipment record ("订单相关图片保存浏览窗口").
class TSelectClientPictureForm : public AttachmentListForm {
    Q_OBJECT

public:
    TSelectClientPictureForm(Database& db, const QString& clientRecordId, const QString& orderId,
                             const QString& clientName, bool mayAdd, QWidget* parent = nullptr);

protected:
    std::unique_ptr<AttachmentEditForm> createEditor(AttachmentEditMode mode) override;
};

} // namespace qz
