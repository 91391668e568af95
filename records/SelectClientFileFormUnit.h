/*
 * Declares the document list of a shipment record: an AttachmentListForm that adds only a
 * constructor and a createEditor override supplying the document editor.
 */
#pragma once

#include "records/AttachmentListForm.h"

namespace qz {

// The documents of one shipment record ("订单相关电子文档保存浏览窗口").
class TSelectClientFileForm : public AttachmentListForm {
    Q_OBJECT

public:
    TSelectClientFileForm(Database& db, const QString& clientRecordId, const QString& orderId,
                          const QString& clientName, bool mayAdd, QWidget* parent = nullptr);

protected:
    std::unique_ptr<AttachmentEditForm> createEditor(AttachmentEditMode mode) override;
};

} // namespace qz
