/*
 * Builds a modal dialog that pairs spreadsheet columns with record fields. The left combo offers
 * the column names passed in and the right combo the fields' captions; the two lists below show
 * the pairs line by line. m_pairs keeps the same order as the list lines, so one line number
 * indexes both lists and m_pairs, and addPair and deleteClick change all three together. The
 * dialog starts with the pairs that offeredMapping derives from the stored mapping. "确定" saves
 * m_pairs and closes only when saving succeeds.
 */
#include "exchange/SelectFastExcelFieldFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/QZComboUnit.h"
#include "forms/QZListBoxUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

TSelectFastExcelFieldForm::TSelectFastExcelFieldForm(Database& db, QList<ImportField> fields,
                                                     const QStringList& columnNames, QWidget* owner)
    : QDialog(owner)
    , QZComboBox1(new TQZComboBox(this))
    , QZComboBox2(new TQZComboBox(this))
    , QZListBox1(new TQZListBox(this))
    , QZListBox2(new TQZListBox(this))
    , Button_Right1(new TQZPushButton(QStringLiteral("Button_Right1"), QStringLiteral("→"), this))
    , SpeedButton1(new TQZPushButton(QStringLiteral("SpeedButton1"), QStringLiteral("←"), this))
    , Label_note(new QLabel(this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
    , m_db(db)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("SelectFastExcelFieldForm"));
    setWindowTitle(QStringLiteral("EXCEL导入字段设置窗口"));
    setModal(true);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZListBox1->setObjectName(QStringLiteral("QZListBox1"));
    QZListBox2->setObjectName(QStringLiteral("QZListBox2"));
    Label_note->setObjectName(QStringLiteral("Label_note"));
    QZComboBox1->setDropDownList(true);
    QZComboBox2->setDropDownList(true);
    QZComboBox1->addItems(columnNames);
    // Added in m_fields order, so the second combo's index is the index into m_fields.
    for (const ImportField& field : std::as_const(m_fields))
        QZComboBox2->addItem(field.caption);
    // Nothing chosen at first, so "→" does nothing until both combos have a choice.
    QZComboBox1->setCurrentIndex(-1);
    QZComboBox2->setCurrentIndex(-1);
    Button_Right1->setToolTip(QStringLiteral("增加导入字段"));
    SpeedButton1->setToolTip(QStringLiteral("删除导入字段"));
    Label_note->setText(QStringLiteral("注意: 快递记录的日期字段只能导入Excel 里的日期资料,数据字段只能导入")
                        + QStringLiteral("Excel 里的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"));
    Label_note->setWordWrap(true);
    QPalette red = Label_note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label_note->setPalette(red);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("EXCEL字段"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("快递记录字段"), this), 0, 2);
    grid->addWidget(QZComboBox1, 1, 0);
    grid->addWidget(QZComboBox2, 1, 2);
    grid->addWidget(QZListBox1, 2, 0);
    grid->addWidget(QZListBox2, 2, 2);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(Button_Right1);
    arrows->addWidget(SpeedButton1);
    arrows->addStretch();
    grid->addLayout(arrows, 1, 1, 2, 1);
    QZListBox1->setMinimumSize(200, 260);
    QZListBox2->setMinimumSize(200, 260);
    Button_Right1->setFixedWidth(36);
    SpeedButton1->setFixedWidth(36);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addLayout(grid);
    layout->addWidget(Label_note);
    layout->addLayout(buttons);
    Label_note->setMaximumWidth(480);
    // The layout fixes the window at its contents' size, and the width cap on the note makes it
    // wrap instead of widening the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each offered pair goes through addPair, so m_pairs and the lines start in step.
    for (const MappingPair& pair : offeredMapping(loadMapping(m_db), m_fields))
        addPair(pair);

    // A line chosen in either list is chosen in the other.
    connect(QZListBox1, &QListWidget::currentRowChanged, this, [this](int row) { QZListBox2->setCurrentRow(row); });
    // Mirroring does not loop, because setting the row that is already current emits no
    // currentRowChanged.
    connect(QZListBox2, &QListWidget::currentRowChanged, this, [this](int row) { QZListBox1->setCurrentRow(row); });
    Button_Right1->OnClick = [this] { addClick(); };
    SpeedButton1->OnClick = [this] { deleteClick(); };
    Button_ok->OnClick = [this] { okClick(); };
    // Closing saves nothing; the pairs changed in the dialog are dropped.
    Button_Close->OnClick = [this] { reject(); };
}

// Case-insensitive match on the field name. A stored name missing from m_fields shows as the name
// itself.
QString TSelectFastExcelFieldForm::captionOf(const QString& fieldName) const
{
    for (const ImportField& field : m_fields)
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return field.caption;
    return fieldName;
}

void TSelectFastExcelFieldForm::addPair(const MappingPair& pair)
{
    m_pairs.append(pair);
    QZListBox1->addItem(pair.excelName);
    QZListBox2->addItem(captionOf(pair.fieldName));
}

void TSelectFastExcelFieldForm::addClick()
{
    // Both combos need a choice, and the field index is checked against m_fields.
    const int column = QZComboBox1->currentIndex();
    const int field = QZComboBox2->currentIndex();
    if (column < 0 || field < 0 || field >= m_fields.size())
        return;
    const MappingPair pair{QZComboBox1->currentText(), m_fields.at(field).fieldName};
    // refusePair checks the new pair against those held. On a refusal the message shows, and focus
    // goes to the column combo for ExcelColumnTaken and to the field combo otherwise.
    const PairRefusal refusal = refusePair(m_pairs, pair.excelName, pair.fieldName);
    if (refusal != PairRefusal::None) {
        ShowWarningMessage(pairRefusalText(refusal));
        (refusal == PairRefusal::ExcelColumnTaken ? QZComboBox1 : QZComboBox2)->setFocus();
        return;
    }
    addPair(pair);
}

void TSelectFastExcelFieldForm::deleteClick()
{
    const int line = QZListBox1->currentRow();
    // Needs a selected line as well as a current one; a current row with nothing selected removes
    // nothing.
    if (line < 0 || line >= m_pairs.size() || QZListBox1->selectedItems().isEmpty())
        return;
    // The same index comes out of all three, keeping them in step.
    m_pairs.removeAt(line);
    delete QZListBox1->takeItem(line);
    delete QZListBox2->takeItem(line);
}

void TSelectFastExcelFieldForm::okClick()
{
    // A failed save leaves the dialog open with its pairs as they were.
    if (saveMapping(m_db, m_pairs))
        accept();
}

} // namespace qz
