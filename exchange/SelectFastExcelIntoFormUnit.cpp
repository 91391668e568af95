/*
 * Reads a workbook and runs the import. Opening a file reads its first sheet into m_book and shows
 * it through m_model in DBGrid1, which is raised over DBGridShow; if the open fails, DBGridShow
 * stays on top. Starting checks the input with importStartRefusal, asks for the column mapping,
 * asks for confirmation, then lets ExcelImportRun copy the sheet into m_records while the window
 * keeps answering. m_running keeps the window from closing during a run. m_model points into
 * m_book.sheet, so it is detached before m_book is replaced or destroyed.
 */
#include "exchange/SelectFastExcelIntoFormUnit.h"

#include "common/MessageRoutines.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "exchange/ExcelImportRun.h"
#include "exchange/ImportStart.h"
#include "exchange/SelectFastExcelFieldFormUnit.h"
#include "exchange/SheetTableModel.h"
#include "exchange/WorkbookFileDialog.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZNDBGridUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace qz {

namespace {

// The window answers the person at least this often during a run.
constexpr qint64 kEventTurnMs = 50;

} // namespace

TSelectFastExcelIntoForm::TSelectFastExcelIntoForm(Database& db, TQZQuery& records, QWidget* parent)
    : TQZAppPopShowForm(db, parent)
    , Label56(new QLabel(QStringLiteral("选择快递记录的Excel文件"), this))
    , QZComboEdit1(new TQZComboEdit(this))
    , DBGrid1(new QTableView(this))
    , DBGridShow(new TQZNDBGrid(this))
    , ProgressBar1(new QProgressBar(this))
    , m_records(records)
    , m_model(new SheetTableModel(this))
{
    // The file dialog is the default; a caller may assign another function before the window is
    // used.
    chooseWorkbookFile = askWorkbookFile;
    setObjectName(QStringLiteral("SelectFastExcelIntoForm"));
    setWindowTitle(QStringLiteral("快递记录从Excel文件导入窗口"));
    Label56->setObjectName(QStringLiteral("Label56"));
    QZComboEdit1->setObjectName(QStringLiteral("QZComboEdit1"));
    QZComboEdit1->setDirectInput(false);
    QZComboEdit1->setGlyphKind(TGlyphKind::gkEllipsis);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGridShow->setObjectName(QStringLiteral("DBGridShow"));
    DBGridShow->setDataSet(Query);
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Label56);
    pathRow->addWidget(QZComboEdit1, 1);
    auto* grids = new QStackedLayout;
    // StackAll keeps both grids shown in one place, so raise() alone decides which one is on top;
    // DBGridShow starts on top until a workbook opens.
    grids->setStackingMode(QStackedLayout::StackAll);
    grids->addWidget(DBGrid1);
    grids->addWidget(DBGridShow);
    DBGridShow->raise();
    clientLayout()->addLayout(pathRow);
    clientLayout()->addLayout(grids, 1);
    clientLayout()->addWidget(ProgressBar1);

    Button_ok->setText(QStringLiteral("开始导入"));
    Button_ok->show();
    button_close->setText(QStringLiteral("关闭"));
    Button_ok->OnClick = [this] { startClick(); };
    button_close->OnClick = [this] { reject(); };
    connect(QZComboEdit1, &TQZCustomComboEdit::buttonClicked, this, [this] { openClick(); });
    setFixedSize(900, 560);
}

TSelectFastExcelIntoForm::~TSelectFastExcelIntoForm()
{
    // m_model is a child deleted by the QObject base, after m_book is already destroyed, so its
    // pointer into the sheet is cleared here first.
    m_model->setSheet(nullptr);
}

void TSelectFastExcelIntoForm::formShow()
{
    TQZAppPopShowForm::formShow();
    Query->setSql(QStringLiteral("SELECT  *  FROM  QZ_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'"));
    Query->OpenQuery();
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QZComboEdit1->setFocus();
}

void TSelectFastExcelIntoForm::closeEvent(QCloseEvent* event)
{
    // A run ends on its own; the window waits for it.
    if (m_running) {
        event->ignore();
        return;
    }
    TQZAppPopShowForm::closeEvent(event);
}

void TSelectFastExcelIntoForm::openClick()
{
    // An empty path means the person gave up, and the workbook shown stays as it was.
    const QString path = chooseWorkbookFile(this);
    if (!path.isEmpty())
        openWorkbookFile(path);
}

void TSelectFastExcelIntoForm::openWorkbookFile(const QString& path)
{
    // The model is detached before m_book is reassigned, so the grid never reads a sheet that is
    // being replaced.
    m_model->setSheet(nullptr);
    QZComboEdit1->setText(path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_book = openWorkbook(path);
    QApplication::restoreOverrideCursor();
    // A failed open leaves an empty sheet. Clearing the path makes a later start refuse.
    if (!m_book.isOpen()) {
        DBGridShow->raise();
        QZComboEdit1->clear();
        ShowWarningMessage(workbookOpenErrorMessage(path, m_book.error));
        return;
    }
    m_model->setSheet(&m_book.sheet);
    DBGrid1->raise();
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // indicator instead of progress.
    ProgressBar1->setMaximum(std::max(1, m_book.sheet.rowCount()));
    ProgressBar1->setValue(0);
}

void TSelectFastExcelIntoForm::startClick()
{
    const SheetData& sheet = m_book.sheet;
    // A workbook only counts as open while its path is still shown. The row count and the has-rows
    // flag are passed only then, and are 0 and false otherwise.
    const bool open = m_book.isOpen() && !QZComboEdit1->text().isEmpty();
    const QString refusal =
        importStartRefusal(QZComboEdit1->text(), open, open ? sheet.rowCount() : 0, open && sheet.rowCount() > 0);
    if (!refusal.isEmpty()) {
        ShowWarningMessage(refusal);
        QZComboEdit1->setFocus();
        return;
    }
    TSelectFastExcelFieldForm mapping(database(), importFields(database()), sheet.columnNames(), this);
    if (mapping.exec() != QDialog::Accepted) {
        // Closing the mapping ends the import window too, importing nothing.
        accept();
        return;
    }
    if (!AskQuestion(QStringLiteral("是否开始导入")))
        return;
    runImport(mapping.pairs());
}

void TSelectFastExcelIntoForm::runImport(const QList<MappingPair>& mapping)
{
    // The person cannot start a second run, close the window or open another file while
    // processEvents lets clicks through.
    m_running = true;
    Button_ok->setEnabled(false);
    button_close->setEnabled(false);
    QZComboEdit1->setEnabled(false);
    // The maximum is set again, so it holds even if no open ran since the last reset to 0.
    ProgressBar1->setMaximum(std::max(1, m_book.sheet.rowCount()));
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    ImportResult result;
    try {
        result = ExcelImportRun(m_records, m_book.sheet, mapping).run([&](int done, int) {
            // Progress and events are handled only once kEventTurnMs has passed since the last
            // turn. A row loop that is quick on each row therefore does not spend most of its time
            // repainting.
            if (sinceTurn.elapsed() < kEventTurnMs)
                return;
            ProgressBar1->setValue(done);
            QApplication::processEvents();
            sinceTurn.restart();
        });
    } catch (...) {
        // An exception re-enables the controls and clears m_running, so the window can be closed
        // again, then passes on to the caller.
        m_running = false;
        Button_ok->setEnabled(true);
        button_close->setEnabled(true);
        QZComboEdit1->setEnabled(true);
        throw;
    }
    m_running = false;
    ProgressBar1->setValue(0);
    // Rows that failed are listed together with a file name the list can be saved under, then the
    // window closes as accepted.
    if (!result.log.isEmpty())
        showMessageList(result.log, QStringLiteral("导入错误记录.txt"));
    ShowWarningMessage(QStringLiteral("资料资料导入完成"));
    accept();
}

} // namespace qz
