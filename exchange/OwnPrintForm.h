#pragma once

#include "forms/QZBaseFormUnit.h"

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QPrinter;
class QPrintPreviewWidget;
class QStatusBar;

namespace qz {

class PreviewReport;

// The print preview: a report's pages on screen, moved through page by
// page, zoomed, printed on the printer and, when the opener gives it an
// export, handed to the spreadsheet program. Frees itself when closed.
class TPrevForm : public TQZBaseForm {
    Q_OBJECT

public:
    // The report is counted here, before the window is shown.
    TPrevForm(Database& db, std::unique_ptr<PreviewReport> report, QWidget* parent = nullptr);
    ~TPrevForm() override;

    // The export "导到Excel" runs; without one the button stays hidden.
    void setExcelExport(std::function<void()> exportAction);

    // Whether any printer is installed (the system's list; tests replace it).
    std::function<bool()> printerInstalled;
    // The printer set-up: the platform's print dialog on `printer`; true
    // when the person took the settings.
    std::function<bool(QPrinter& printer, QWidget* parent)> setUpPrinter;
    // The printer "F11 打印" prints on: the default printer at first, the
    // one chosen in the printer set-up after it.
    QPrinter& printer() const { return *m_printer; }

    PreviewReport& report() const { return *m_report; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const; // 1-based
    QString statusText() const;

    QFrame* Panel1;
    TQZToolButton* sbtn100;
    TQZToolButton* sbtnAll;
    TQZToolButton* sbtnFirst;
    TQZToolButton* sbtnPre;
    TQZToolButton* sbtnNext;
    TQZToolButton* sbtnEnd;
    TQZToolButton* PrintSB;
    TQZToolButton* Button_Set;
    TQZToolButton* Button_Excel;
    TQZToolButton* CloseSB;
    QPrintPreviewWidget* QRPreview;
    QAction* N1;
    QAction* N5;
    QAction* N6;
    QStatusBar* StatusBar1;

protected:
    bool event(QEvent* event) override;

private:
    TQZToolButton* addTool(const QString& name, const QString& caption);
    void buildMenu();
    void goToPage(int page);
    void previewChanged();
    void showPageStatus(bool first);
    void printOnPrinter();
    void zoomBy(double step);

    std::unique_ptr<PreviewReport> m_report;
    std::unique_ptr<QPrinter> m_previewPrinter;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void()> m_excelExport;
    int m_pageCount = 0;
    int m_statusPage = 0; // the page the status bar names, 0 before the first
};

} // namespace qz
