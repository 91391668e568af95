/*
 * Builds the layout designer's courier editor over the courier query the designer passes in, so
 * edits land in the designer's own list. The constructor binds three edit boxes and a yes/no combo
 * to the FAST_NAME, FAST_STANDARD_MONEY, NOTE and FAST_DEFAULT fields above a grid of the same
 * query. It hides the navigation, OK and print buttons and adds a picture button. Add, edit, save
 * and delete go through m_cycle, with courier helpers around them. Stored pictures, and after a
 * delete the picture of the row then current, are handed to the showPicture callback.
 */
#include "waybill/SelectFastNameEditFormUnit.h"

#include "common/RunWideValues.h"
#include "common/SharedWords.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CourierPictureDialog.h"
#include "waybill/CourierStatements.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

TSelectFastNameEditForm::TSelectFastNameEditForm(Database& db, TQZQuery* couriers,
                                                 std::function<void(const CourierPicture&)> showPicture,
                                                 QWidget* parent)
    : TQZBasePopEditShowForm(db, parent)
    , QZDBEdit_FAST_NAME(new TQZDBEdit(Panel1))
    , QZDBEdit_FAST_STANDARD_MONEY(new TQZDBEdit(Panel1))
    , QZDBEdit_NOTE(new TQZDBEdit(Panel1))
    , QZDBComboBox_FAST_DEFAULT(new TQZDBComboBox(Panel1))
    , DBGrid(new TQZNDBGrid(Panel1))
    , Button_Picture(new TQZPushButton(QStringLiteral("Button_Picture"), QStringLiteral("加载快递单图片"), Panel2))
    , m_couriers(couriers)
    , m_showPicture(std::move(showPicture))
{
    setObjectName(QStringLiteral("SelectFastNameEditForm"));
    setWindowTitle(QStringLiteral("快递名称录入编辑窗口"));
    resize(880, 460);
    // Hands couriers to the base form; the boxes below bind to the base form's DS.
    setDataSet(couriers);

    // Names each box by its kind plus the field, so the FAST_NAME edit becomes
    // "QZDBEdit_FAST_NAME". It then binds an edit or a combo to DS and the field; a widget of
    // neither kind only gets the name.
    const auto bind = [this](QWidget* box, const QString& field) {
        box->setObjectName((qobject_cast<TQZDBEdit*>(box) ? QStringLiteral("QZDBEdit_") : QStringLiteral("QZDBComboBox_"))
                           + field);
        if (auto* edit = qobject_cast<TQZDBEdit*>(box)) {
            edit->setDataSource(DS);
            edit->setDataField(field);
        } else if (auto* combo = qobject_cast<TQZDBComboBox*>(box)) {
            combo->setDataSource(DS);
            combo->setDataField(field);
        }
    };
    // The list is filled before the box shows a row's value, which it must find in it.
    QZDBComboBox_FAST_DEFAULT->setDropDownList(true);
    QZDBComboBox_FAST_DEFAULT->replaceItems({kYesText, kNoText});
    bind(QZDBEdit_FAST_NAME, QStringLiteral("FAST_NAME"));
    bind(QZDBEdit_FAST_STANDARD_MONEY, QStringLiteral("FAST_STANDARD_MONEY"));
    bind(QZDBEdit_NOTE, QStringLiteral("NOTE"));
    bind(QZDBComboBox_FAST_DEFAULT, QStringLiteral("FAST_DEFAULT"));
    // These are byte caps, not character counts: 20 for the name, 8 for the fee (which also takes
    // floats only) and 120 for the note.
    QZDBEdit_FAST_NAME->setMaxByteLength(20);
    QZDBEdit_FAST_STANDARD_MONEY->setEditType(TEditTypes::etFloat);
    QZDBEdit_FAST_STANDARD_MONEY->setMaxByteLength(8);
    QZDBEdit_NOTE->setMaxByteLength(120);

    auto* boxes = new QGridLayout;
    // Puts the caption at the given column and its box at the next one. The buddy link lets the
    // caption's shortcut move focus to the box.
    const auto place = [this, boxes](QWidget* box, const QString& caption, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, Panel1);
        label->setBuddy(box);
        boxes->addWidget(label, row, column);
        boxes->addWidget(box, row, column + 1, 1, span);
    };
    place(QZDBEdit_FAST_NAME, QStringLiteral("快递名称"), 0, 0);
    place(QZDBEdit_FAST_STANDARD_MONEY, QStringLiteral("标准收费"), 0, 2);
    place(QZDBComboBox_FAST_DEFAULT, QStringLiteral("默认快递"), 0, 4);
    // The note box starts at column 1 and spans 5, reaching column 5 under name, fee and default,
    // which fill columns 0 to 5 on row 0.
    place(QZDBEdit_NOTE, QStringLiteral("备注"), 1, 0, 5);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addLayout(boxes);
    // Stretch 1 gives the grid all spare height.
    layout->addWidget(DBGrid, 1);

    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(couriers);
    m_fieldRules = courierListFieldRules();
    DBGrid->SetFieldDescriptions(m_fieldRules);
    // The colour is decided from m_couriers at the grid row index, not from the grid's own data.
    DBGrid->OnApplyCellAttr = [this](const QString&, int row, bool selected, QColor& background, QColor& text) {
        colorDefaultCourierRow(*m_couriers, row, selected, background, text);
    };

    // Only the editing buttons, the close button and the picture button.
    for (TQZPushButton* hidden : {button_Ok, Button_Print, button1_first, button1_prior, button1_next, button1_last})
        hidden->hide();
    // Treats Panel2's layout as a QHBoxLayout. Inserting at close's index puts the picture button
    // just left of close.
    static_cast<QHBoxLayout*>(Panel2->layout())->insertWidget(Panel2->layout()->indexOf(button_close), Button_Picture);
    Button_add->OnClick = [this] { addClick(); };
    button_edit->OnClick = [this] { editClick(); };
    button_save->OnClick = [this] { saveClick(); };
    button_delete->OnClick = [this] { deleteClick(); };
    Button_Picture->OnClick = [this] { pictureClick(); };
    // A picture goes with a stored courier; a new or changed one is saved first.
    const auto follow = [this] { Button_Picture->setEnabled(m_couriers && !m_couriers->isEditing()); };
    if (couriers)
        connect(couriers, &TQZQuery::stateChanged, this, follow);
    // Sets the starting state, since no stateChanged has fired yet.
    follow();
}

void TSelectFastNameEditForm::addClick()
{
    if (!m_cycle.add())
        return;
    // Runs only when m_cycle.add succeeded.
    giveNewCourierSize(*m_couriers);
    QZDBEdit_FAST_NAME->setFocus();
}

void TSelectFastNameEditForm::editClick()
{
    // Focus moves only when the edit actually left the query editing.
    if (m_cycle.edit() && m_couriers->isEditing())
        QZDBEdit_FAST_NAME->setFocus();
}

void TSelectFastNameEditForm::saveClick()
{
    // The box being typed in hands its value over first.
    Panel2->setFocus();
    // Saving needs an open query with a row being edited; otherwise nothing happens.
    if (!m_couriers || !m_couriers->isOpen() || !m_couriers->isEditing())
        return;
    // Save stops when refusesSecondDefault answers true for this row's trimmed FAST_ID and its
    // FAST_DEFAULT text.
    if (refusesSecondDefault(database(), m_couriers->fieldText(QStringLiteral("FAST_ID")).trimmed(),
                             m_couriers->fieldText(QStringLiteral("FAST_DEFAULT"))))
        return;
    // A new row gets giveNewCourierSize again just before saving, as addClick gave it after
    // adding.
    if (m_couriers->isNewRecord())
        giveNewCourierSize(*m_couriers);
    m_cycle.save();
}

void TSelectFastNameEditForm::deleteClick()
{
    if (!m_couriers || !m_couriers->isOpen() || m_couriers->isEmpty())
        return;
    // An unsaved new row is only dropped through m_cycle; deleteCourier is never called for it.
    if (m_couriers->isNewRecord()) {
        m_cycle.remove();
        return;
    }
    // Pending edits are cancelled first, so deleteCourier works on the stored row.
    if (m_couriers->isEditing())
        m_couriers->CancelRecord();
    deleteCourier(*m_couriers, runWide().DatabaseDirectory);
    // After deletion the callback gets the picture of whatever row is current.
    if (m_showPicture)
        m_showPicture(loadCourierPicture(*m_couriers, runWide().DatabaseDirectory));
}

void TSelectFastNameEditForm::pictureClick()
{
    // Pictures go only to a stored, unedited row of an open, non-empty query.
    if (!m_couriers || !m_couriers->isOpen() || m_couriers->isEmpty() || m_couriers->isEditing())
        return;
    const QString chosen = askCourierPictureFile(this);
    // An empty name means the file dialog was given up.
    if (chosen.isEmpty())
        return;
    const std::optional<CourierPicture> stored = storeCourierPicture(*m_couriers, chosen, runWide().DatabaseDirectory);
    // When storing yields nothing, the designer's picture is left unchanged.
    if (stored && m_showPicture)
        m_showPicture(*stored);
}

} // namespace qz
