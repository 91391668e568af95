#pragma once

#include "exchange/ImportMapping.h"
#include "exchange/WorkbookReader.h"
#include "forms/QZAppPopShowFormUnit.h"

#include <functional>

class QLabel;
class QProgressBar;
class QTableView;

namespace qz {

class SheetTableModel;
class TQZComboEdit;
class TQZNDBGrid;

// The batch import: the person opens a workbook and sees its first
// worksheet, maps its columns to record fields, and starts the import into
// the caller's record list. Failed rows are listed at the end.
class TSelectFastExcelIntoForm : public TQZAppPopShowForm {
    Q_OBJECT

public:
    TSelectFastExcelIntoForm(Database& db, TQZQuery& records, QWidget* parent = nullptr);
    ~TSelectFastExcelIntoForm() override;

    // Asks for the workbook; the file dialog unless a test gives another.
    std::function<QString(QWidget*)> chooseWorkbookFile;

    QLabel* Label56;
    TQZComboEdit* QZComboEdit1;
    QTableView* DBGrid1;
    TQZNDBGrid* DBGridShow;
    QProgressBar* ProgressBar1;

    const Workbook& workbook() const { return m_book; }
    void openWorkbookFile(const QString& path);

protected:
    void formShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openClick();
    void startClick();
    void runImport(const QList<MappingPair>& mapping);

    TQZQuery& m_records;
    Workbook m_book;
    SheetTableModel* m_model;
    bool m_running = false;
};

} // namespace qz
