/*
 * The sender company's one row in a child window. The constructor lays out captioned, data-bound
 * boxes in a two-column grid above a grid view. It hides delete, find and print, and wires add,
 * edit and save to the form's cycle. It then readies the query through setUpCompanyQuery and opens
 * it. Adding is refused once a row exists. A successful save publishes the saved name through
 * companySaved, after takeSavedCompanyName has stored it run-wide.
 */
#include "waybill/CompanyFormUnit.h"

#include "common/RunWideValues.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CompanyStatements.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

TCompanyForm::TCompanyForm(Database& db, QWidget* parent)
    : TQZDForm(db, parent)
    , DBGrid(new TQZNDBGrid(Panel1))
{
    setWindowTitle(QStringLiteral("发件人资料编辑窗口"));
    resize(960, 520);
    ComposeName = companyComposeName();
    ProgramName = companyProgramName();

    auto* layout = new QVBoxLayout(Panel1);
    auto* boxes = new QGridLayout;
    layout->addLayout(boxes);
    // addBox places every caption and box in m_boxLayout, so it has to be set before the first
    // addBox call.
    m_boxLayout = boxes;
    // The column argument counts box pairs. Column 0 fills grid columns 0 and 1, and column 1
    // fills columns 2 and 3, caption first. The number is the byte limit of the box.
    QZDBEdit_COMPANY_NAME = addBox(QStringLiteral("COMPANY_NAME"), QStringLiteral("发件单位"), 40, 0, 0);
    QZDBEdit_COMPANY_EMPLOYEE_NAME = addBox(QStringLiteral("COMPANY_EMPLOYEE_NAME"), QStringLiteral("默认发件人"), 20, 0, 1);
    QZDBEdit_COMPANY_ADDRESS = addBox(QStringLiteral("COMPANY_ADDRESS"), QStringLiteral("发件地址"), 60, 1, 0);
    QZDBEdit_COMPANY_POSTCODE = addBox(QStringLiteral("COMPANY_POSTCODE"), QStringLiteral("发件邮编"), 10, 1, 1);
    QZDBEdit_COMPANY_PHONE = addBox(QStringLiteral("COMPANY_PHONE"), QStringLiteral("发件电话"), 20, 2, 0);
    QZDBEdit_COMPANY_HANDSET_PHONE = addBox(QStringLiteral("COMPANY_HANDSET_PHONE"), QStringLiteral("发件手机"), 20, 2, 1);
    QZDBEdit_COMPANY_CITY = addBox(QStringLiteral("COMPANY_CITY"), QStringLiteral("发件城市"), 30, 3, 0);
    QZDBEdit_COMPANY_PROVINCE = addBox(QStringLiteral("COMPANY_PROVINCE"), QStringLiteral("发件省份"), 20, 3, 1);
    QZDBEdit_COMPANY_POSTCODE_WIDTH = addBox(QStringLiteral("COMPANY_POSTCODE_WIDTH"), QStringLiteral("邮编间距"), 8, 4, 0);
    // This is the only numeric box: a float edit type, so the spacing may be fractional.
    QZDBEdit_COMPANY_POSTCODE_WIDTH->setEditType(TEditTypes::etFloat);
    QZDBEdit_NOTE = addBox(QStringLiteral("NOTE"), QStringLiteral("备注"), 80, 4, 1);
    // Stretch factor 1 gives the grid all the height the boxes leave over.
    layout->addWidget(DBGrid, 1);

    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(Query);
    m_fieldRules = companyFieldRules();
    // The grid shows the same column rules that setUpCompanyQuery gives the query.
    DBGrid->SetFieldDescriptions(m_fieldRules);

    // One company sends everything: it is never deleted or searched for here.
    for (TQZToolButton* hidden : {button_delete, button_find, button_print})
        hidden->hide();
    button_add->OnClick = [this] { addClick(); };
    button_edit->OnClick = [this] { editClick(); };
    button_save->OnClick = [this] { saveClick(); };

    const RunWideValues& v = runWide();
    // The query must be readied before prepareForm and OpenQuery. The current user and work date
    // fill its audit columns.
    setUpCompanyQuery(*Query, v.CurrentUserName, v.WorkDate);
    // The row is there when the window first shows.
    prepareForm();
    Query->OpenQuery();
}

// Object names are derived from the field; for example COMPANY_NAME gives "Label_COMPANY_NAME" and
// "QZDBEdit_COMPANY_NAME". Column 1 puts the caption at grid column 2 and the box at 3.
TQZDBEdit* TCompanyForm::addBox(const QString& field, const QString& caption, int maxBytes, int row, int column)
{
    auto* label = new QLabel(caption, Panel1);
    label->setObjectName(QStringLiteral("Label_") + field);
    auto* box = new TQZDBEdit(Panel1);
    box->setObjectName(QStringLiteral("QZDBEdit_") + field);
    box->setDataSource(DS);
    box->setDataField(field);
    box->setMaxByteLength(maxBytes);
    label->setBuddy(box);
    m_boxLayout->addWidget(label, row, column * 2);
    m_boxLayout->addWidget(box, row, column * 2 + 1);
    return box;
}

void TCompanyForm::addClick()
{
    // refusesSecondCompany has already shown its warning when a row exists, so nothing more
    // happens here.
    if (refusesSecondCompany(*Query))
        return;
    // The name box takes the focus only when the cycle really entered adding.
    if (m_cycle.add())
        QZDBEdit_COMPANY_NAME->setFocus();
}

void TCompanyForm::editClick()
{
    // The focus moves only if the edit left the query in editing state.
    if (m_cycle.edit() && Query->isEditing())
        QZDBEdit_COMPANY_NAME->setFocus();
}

void TCompanyForm::saveClick()
{
    // The box being typed in hands its text over first.
    ToolBar1->setFocus();
    // The signal goes out only when the cycle reports success and the query has left editing, so a
    // refused save leaves the caption alone.
    if (!m_cycle.save() || Query->isEditing())
        return;
    // takeSavedCompanyName sets the run's SenderCompanyName before the name is emitted.
    emit companySaved(takeSavedCompanyName(*Query));
}

} // namespace qz
