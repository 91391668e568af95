/*
 * Builds the modal list of one record's attachments of a given kind and wires its buttons. The
 * constructor sets up and opens the query. Add and edit reach the subclass's createEditor through
 * openEditor, while delete and browse hand the query's current row to the attachment commands
 * together with the run-wide directories. Browse also passes the list's Dialogs.
 */
#include "records/AttachmentListForm.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "records/AttachmentDialogs.h"
#include "records/AttachmentRules.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

AttachmentListForm::AttachmentListForm(Database& db, const AttachmentKind& kind, const QString& clientRecordId,
                                       const QString& orderId, const QString& clientName, bool mayAdd,
                                       QWidget* parent)
    : TQZAppPopForm(db, parent)
    , Label24(new QLabel(Panel3))
    , ClientRecordId(clientRecordId)
    , Dialogs(attachmentDialogs(this))
    , m_kind(kind)
{
    // Object names differ by kind, but the grid's saved settings use kAttachmentGridFormName for
    // both kinds.
    setObjectName(kind.type == AttachmentType::Picture ? QStringLiteral("SelectClientPictureForm")
                                                       : QStringLiteral("SelectClientFileForm"));
    setWindowTitle(kind.listCaption);
    resize(800, 520);
    Rights.add = mayAdd;

    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setFixedWidth(769);
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setText(attachmentHeader(orderId, clientName, runWide().FieldCaptions));
    auto* header = new QVBoxLayout(Panel3);
    header->addWidget(Label24, 0, Qt::AlignCenter);

    button_find->setText(kind.browseCaption);
    button_Ok->hide();
    Button_Print->hide();
    button_add->OnClick = [this] { AddClick(); };
    button_edit->OnClick = [this] { EditClick(); };
    button_delete->OnClick = [this] { DeleteClick(); };
    button_find->OnClick = [this] { BrowseClick(); };
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { BrowseClick(); });

    const RunWideValues& v = runWide();
    // The query gets the current user and work date for its audit columns before prepareForm and
    // opening. The grid takes its field descriptions from the query's rules first, and orders its
    // columns by them only after the query is open.
    setUpAttachmentQuery(*Query, kind, clientRecordId, v.CurrentUserName, v.WorkDate);
    DBGrid->setSettingsTarget(&db, kind.settingsTable, QString::fromUtf16(kAttachmentGridFormName), v.CurrentUserId);
    DBGrid->SetFieldDescriptions(Query->fieldRules());
    prepareForm();
    Query->OpenQuery();
    DBGrid->OrderColumnsByDescriptions(Query->fieldRules());
}

QString AttachmentListForm::headerText() const
{
    return Label24->text();
}

void AttachmentListForm::AddClick()
{
    openEditor(AttachmentEditMode::Add);
}

void AttachmentListForm::EditClick()
{
    // A closed query makes edit do nothing. An open but empty one shows the kind's emptyList
    // warning instead of opening an editor.
    if (!Query->isOpen())
        return;
    if (Query->isEmpty()) {
        ShowWarningMessage(m_kind.emptyList);
        return;
    }
    openEditor(AttachmentEditMode::Edit);
}

void AttachmentListForm::DeleteClick()
{
    deleteAttachment(*Query, m_kind, runWide().RootDirectory);
}

void AttachmentListForm::BrowseClick()
{
    viewOrExportAttachment(*Query, m_kind, runWide().RootDirectory, runWide().TempDirectory, AttachmentPlace::List,
                           Dialogs);
}

void AttachmentListForm::openEditor(AttachmentEditMode mode)
{
    std::unique_ptr<AttachmentEditForm> editor = createEditor(mode);
    // The signal is emitted before exec, so connected slots get the editor while it exists. The
    // unique_ptr frees the editor when exec returns, and focus then goes back to the grid.
    emit editorOpening(editor.get());
    editor->exec();
    DBGrid->setFocus();
}

} // namespace qz
