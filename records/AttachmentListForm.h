#pragma once

#include "forms/QZAppPopFormUnit.h"
#include "records/AttachmentCommands.h"
#include "records/AttachmentEditForm.h"

#include <memory>

class QLabel;

namespace qz {

struct AttachmentKind;

// The list of one shipment record's pictures or documents with its editing
// buttons: add and edit open the kind's editor, delete takes the stored
// file with the row, the find button and a double click view or export.
// Modal; its creator frees it.
class AttachmentListForm : public TQZAppPopForm {
    Q_OBJECT

public:
    // `mayAdd` is the add right on records: it governs add, edit and delete.
    AttachmentListForm(Database& db, const AttachmentKind& kind, const QString& clientRecordId,
                       const QString& orderId, const QString& clientName, bool mayAdd, QWidget* parent = nullptr);

    QLabel* Label24;
    QString ClientRecordId;
    // The dialogs the commands open; tests may replace any of them. Editors
    // opened from the list get the same.
    AttachmentDialogs Dialogs;

    const AttachmentKind& kind() const { return m_kind; }
    QString headerText() const;

    void AddClick();
    void EditClick();
    void DeleteClick();
    void BrowseClick();

signals:
    // An editor is about to be shown (tests play the person in it).
    void editorOpening(AttachmentEditForm* editor);

protected:
    // The kind's own editor class.
    virtual std::unique_ptr<AttachmentEditForm> createEditor(AttachmentEditMode mode) = 0;

private:
    void openEditor(AttachmentEditMode mode);

    const AttachmentKind& m_kind;
};

} // namespace qz
