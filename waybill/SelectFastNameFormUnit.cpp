/*
 * Builds the record editor's courier chooser on the base pop form's Query, DS and grid. The
 * constructor adds three bound boxes above the grid and hides every editing button. It gives Query
 * its table, SQL, update statements, name check and field rules from CourierStatements. formShow
 * sets the insert and edit rules from the current user and work date before opening Query, so
 * those values are read at each show rather than at construction. The chosen accessors read the
 * current row.
 */
#include "waybill/SelectFastNameFormUnit.h"

#include "common/RunWideValues.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CourierStatements.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace qz {

namespace {

// Puts a caption and a bound box in two cells; the box may span more columns.
TQZDBEdit* captionedBox(QFrame* panel, QGridLayout* grid, TQZDataSource* ds, const QString& field,
                        const QString& caption, int row, int column, int span = 1)
{
    auto* label = new QLabel(caption, panel);
    auto* box = new TQZDBEdit(panel);
    box->setObjectName(QStringLiteral("QZDBEdit_") + field);
    box->setDataSource(ds);
    box->setDataField(field);
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1, 1, span);
    return box;
}

} // namespace

TSelectFastNameForm::TSelectFastNameForm(Database& db, QWidget* parent)
    : TQZAppPopForm(db, parent)
{
    setObjectName(QStringLiteral("SelectFastNameForm"));
    setWindowTitle(QStringLiteral("快递名称录入编辑窗口"));
    resize(640, 420);

    auto* grid = new QGridLayout(Panel3);
    QZDBEdit_FAST_NAME = captionedBox(Panel3, grid, DS, QStringLiteral("FAST_NAME"), QStringLiteral("快递名称"), 0, 0);
    QZDBEdit_FAST_STANDARD_MONEY =
        captionedBox(Panel3, grid, DS, QStringLiteral("FAST_STANDARD_MONEY"), QStringLiteral("标准收费"), 0, 2);
    // Spanning 3, the note box covers columns 1 to 3, under the name box and the fee caption and
    // box.
    QZDBEdit_NOTE = captionedBox(Panel3, grid, DS, QStringLiteral("NOTE"), QStringLiteral("备注"), 1, 0, 3);
    QZDBEdit_FAST_NAME->setMaxByteLength(20);
    QZDBEdit_FAST_STANDARD_MONEY->setEditType(TEditTypes::etFloat);
    QZDBEdit_FAST_STANDARD_MONEY->setMaxByteLength(8);
    QZDBEdit_NOTE->setMaxByteLength(120);

    // Choosing is all this list is for.
    for (TQZPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, Button_Print})
        b->hide();

    const CourierUpdateStatements statements = courierChooserStatements();
    Query->setTableName(QStringLiteral("QZ_FAST_NAME_TABLE"));
    Query->setSql(courierChooserSql());
    Query->setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    Query->SetCheckRules({courierNameCheck()});
    m_fieldRules = courierChooserFieldRules();
    Query->SetFieldRules(m_fieldRules);
    DBGrid->SetFieldDescriptions(m_fieldRules);
    DBGrid->OnApplyCellAttr = [this](const QString&, int row, bool selected, QColor& background, QColor& text) {
        colorDefaultCourierRow(*Query, row, selected, background, text);
    };
    // A double click acts like OK, but only when there is a row to choose.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query->isOpen() && !Query->isEmpty())
            button_Ok->runHandler();
    });
}

void TSelectFastNameForm::formShow()
{
    const RunWideValues& v = runWide();
    // The rules are set before OpenQuery so the opened query carries the current user and date.
    Query->SetInsertRules(courierChooserInsertRules(v.CurrentUserName, v.WorkDate));
    Query->SetEditRules(auditEditRules(v.CurrentUserName, v.WorkDate));
    Query->OpenQuery();
    // The base formShow runs after the query is open.
    TQZAppPopForm::formShow();
}

QString TSelectFastNameForm::chosenName() const
{
    // Answers empty when the query is closed or has no rows.
    return Query->isOpen() && !Query->isEmpty() ? Query->fieldText(QStringLiteral("FAST_NAME")) : QString();
}

QVariant TSelectFastNameForm::chosenStandardMoney() const
{
    return Query->isOpen() && !Query->isEmpty() ? Query->fieldValue(QStringLiteral("FAST_STANDARD_MONEY")) : QVariant();
}

} // namespace qz
