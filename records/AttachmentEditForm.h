#pragma once

#include "forms/QZBasePopEditShowFormUnit.h"
#include "records/AttachmentCommands.h"

class QLabel;

namespace qz {

struct AttachmentKind;
class TQZDBComboEdit;
class TQZDBEdit;

enum class AttachmentEditMode { Add, Edit };

// The editor of one attachment, on its list's query: the file chosen with
// the name box's button, the remark and the order number. It presses add
// or edit as it is told once shown; while browsing the name box's button
// views or exports the file. Modal; its creator frees it.
class AttachmentEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT

public:
    AttachmentEditForm(Database& db, const AttachmentKind& kind, TQZQuery* list, const TUserRights& rights,
                       const QString& clientRecordId, const QString& header, AttachmentEditMode mode,
                       QWidget* parent = nullptr);

    QLabel* Label24;
    TQZDBComboEdit* QZDBComboEdit1; // the source file's name
    TQZDBEdit* QZDBEdit2;           // NOTE
    TQZDBEdit* QZDBEdit1;           // the order number
    // The dialogs the commands open; tests may replace any of them.
    AttachmentDialogs Dialogs;

    const AttachmentKind& kind() const { return m_kind; }

protected:
    void formShow() override;

private:
    void addClick();
    void saveClick();
    void fileButtonClick();

    const AttachmentKind& m_kind;
    QString m_clientRecordId;
    AttachmentEditMode m_mode;
};

} // namespace qz
