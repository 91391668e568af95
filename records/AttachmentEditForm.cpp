/*
 * Popup form for adding or editing one attachment row of a client: a read-only file-name box with
 * a button, a note and an order number, all bound to the form's data set. Showing the form presses
 * Add or Edit by its mode; the add, edit and save buttons go through m_cycle, and the file button
 * hands over to the attachment commands, choosing a file while the row is edited and offering view
 * or export otherwise. Dialogs, built with this form as parent, supplies every window those
 * commands open.
 */
#include "records/AttachmentEditForm.h"

#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/InputFilter.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/WidgetTag.h"
#include "records/AttachmentDialogs.h"
#include "records/AttachmentRules.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// Read-only text with a button that works in every state: the name comes
// from the file chosen only.
constexpr int kChosenOnlyTag = 2;

} // namespace

AttachmentEditForm::AttachmentEditForm(Database& db, const AttachmentKind& kind, TQZQuery* list,
                                       const TUserRights& rights, const QString& clientRecordId,
                                       const QString& header, AttachmentEditMode mode, QWidget* parent)
    : TQZBasePopEditShowForm(db, parent)
    , Label24(new QLabel(header, Panel1))
    , QZDBComboEdit1(new TQZDBComboEdit(Panel1))
    , QZDBEdit2(new TQZDBEdit(Panel1))
    , QZDBEdit1(new TQZDBEdit(Panel1))
    , Dialogs(attachmentDialogs(this))
    , m_kind(kind)
    , m_clientRecordId(clientRecordId)
    , m_mode(mode)
{
    setObjectName(kind.type == AttachmentType::Picture ? QStringLiteral("EditClientPictureForm")
                                                       : QStringLiteral("EditClientFileForm"));
    setWindowTitle(kind.editCaption);
    resize(780, 260);
    Rights = rights;
    setDataSet(list);

    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setFixedWidth(769);
    Label24->setAlignment(Qt::AlignCenter);
    QZDBComboEdit1->setObjectName(QStringLiteral("QZDBComboEdit1"));
    QZDBComboEdit1->setButtonHint(QStringLiteral("电子文件选择"));
    QZDBComboEdit1->setGlyphKind(TGlyphKind::gkEllipsis);
    // The tag marks the name box as one whose text comes only from a chosen file, with a button
    // that stays usable outside edit state.
    setWidgetTag(QZDBComboEdit1, kChosenOnlyTag);
    QZDBComboEdit1->setDataSource(DS);
    QZDBComboEdit1->setDataField(kind.titleColumn);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->setDataSource(DS);
    QZDBEdit2->setDataField(QStringLiteral("NOTE"));
    // The note is limited in bytes rather than characters.
    QZDBEdit2->setMaxByteLength(255);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(kind.orderColumn);
    // Digits only and at most four of them, so the order number stays within 0 to 9999.
    QZDBEdit1->setEditType(TEditTypes::etInteger);
    QZDBEdit1->setMaxLength(4);

    auto* grid = new QGridLayout;
    const auto row = [this, grid](int at, const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, Panel1);
        label->setBuddy(box);
        grid->addWidget(label, at, 0);
        grid->addWidget(box, at, 1);
    };
    row(0, kind.nameCaption, QZDBComboEdit1);
    row(1, QStringLiteral("备注"), QZDBEdit2);
    row(2, QStringLiteral("序号"), QZDBEdit1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(Label24, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addStretch();

    button_Ok->hide();
    Button_Print->hide();
    Button_add->OnClick = [this] { addClick(); };
    // Focus moves to the file box only when the edit started and the data set really is in edit
    // state.
    button_edit->OnClick = [this] {
        if (m_cycle.edit() && dataSet()->isEditing())
            QZDBComboEdit1->setFocus();
    };
    button_save->OnClick = [this] { saveClick(); };
    connect(QZDBComboEdit1, &TQZCustomComboEdit::buttonClicked, this, [this] { fileButtonClick(); });
}

void AttachmentEditForm::formShow()
{
    TQZBasePopEditShowForm::formShow();
    // Keeps the horizontal place the base form gave and puts the top at 50 pixels.
    move(x(), 50);
    if (m_mode == AttachmentEditMode::Add)
        Button_add->click();
    else
        button_edit->click();
}

void AttachmentEditForm::addClick()
{
    if (!m_cycle.add() || !dataSet()->isEditing())
        return;
    // A new row is tied to its client here, right after the add, before the person chooses
    // anything.
    dataSet()->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), m_clientRecordId);
    QZDBComboEdit1->setFocus();
}

void AttachmentEditForm::saveClick()
{
    // The box being typed in hands its text over first.
    Panel2->setFocus();
    TQZQuery* list = dataSet();
    if (!list || !list->isEditing())
        return;
    // Without a chosen file the save is refused and focus goes back to the file box.
    if (!attachmentReadyToSave(*list, m_kind)) {
        QZDBComboEdit1->setFocus();
        return;
    }
    m_cycle.save();
}

void AttachmentEditForm::fileButtonClick()
{
    TQZQuery* list = dataSet();
    if (!list || !list->isOpen())
        return;
    // Outside edit state the button views or exports the stored file instead of choosing one.
    if (!list->isEditing()) {
        viewOrExportAttachment(*list, m_kind, runWide().RootDirectory, runWide().TempDirectory,
                               AttachmentPlace::Editor, Dialogs);
        return;
    }
    // Cancel is disabled after a successful choice, because the stored file has already been
    // replaced on disk and cancelling the row could not bring it back.
    if (chooseAttachmentFile(*list, m_kind, runWide().RootDirectory, Dialogs))
        button_cancel->setEnabled(false);
    // A failed choice may have deleted a row it had just saved, so focus returns only while the
    // row is still being edited.
    if (list->isEditing())
        QZDBComboEdit1->setFocus();
}

} // namespace qz
