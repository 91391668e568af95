/*
 * Builds the print preview window: a tool bar, a QPrintPreviewWidget showing the report's pages,
 * and a status bar naming the page shown. The widget gets its pages through paintRequested, which
 * paints the report on the screen-resolution preview printer. "F11 打印" paints the same report on a
 * separate high-resolution printer, the one the set-up dialog edits. Page buttons go through
 * goToPage, and the widget's previewChanged signal also updates the status bar. Both use
 * showPageStatus, which records the page it named in m_statusPage.
 */
#include "exchange/OwnPrintForm.h"

#include "common/MessageRoutines.h"
#include "exchange/PreviewReport.h"
#include "exchange/ReportPrinting.h"
#include "forms/DialogKeys.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

constexpr int kFormWidth = 800;
constexpr int kFormHeight = 575;
// "放大" and "缩小" step by one percent of the page's true size.
constexpr double kZoomStep = 0.01;

// Looks at the system's printer list; the constructor stores it in printerInstalled, where it can
// be replaced.
bool anyPrinterInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// Runs the platform dialog modally on `printer`; true only when the person accepted it.
bool platformPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印机设定"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TPrevForm::TPrevForm(Database& db, std::unique_ptr<PreviewReport> report, QWidget* parent)
    : TQZBaseForm(db, parent)
    , printerInstalled(anyPrinterInstalled)
    , setUpPrinter(platformPrintDialog)
    , m_report(std::move(report))
    // The preview draws at the screen's resolution: the same millimetres,
    // and glyphs the screen renders from its cache.
    , m_previewPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(kFormWidth, kFormHeight);
    // Counting lays the report out. The number is kept for the status bar and "末一页", and this form
    // does not count again.
    m_pageCount = m_report->pageCount();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* tools = new QHBoxLayout(Panel1);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);
    sbtn100 = addTool(QStringLiteral("sbtn100"), QStringLiteral("按1:1显示"));
    sbtnAll = addTool(QStringLiteral("sbtnAll"), QStringLiteral("整页显示"));
    sbtnFirst = addTool(QStringLiteral("sbtnFirst"), QStringLiteral("第一页"));
    sbtnPre = addTool(QStringLiteral("sbtnPre"), QStringLiteral("前一页"));
    sbtnNext = addTool(QStringLiteral("sbtnNext"), QStringLiteral("下一页"));
    sbtnEnd = addTool(QStringLiteral("sbtnEnd"), QStringLiteral("末一页"));
    PrintSB = addTool(QStringLiteral("PrintSB"), QStringLiteral("F11 打印"));
    Button_Set = addTool(QStringLiteral("Button_Set"), QStringLiteral("打印设置"));
    Button_Excel = addTool(QStringLiteral("Button_Excel"), QStringLiteral("导到Excel"));
    CloseSB = addTool(QStringLiteral("CloseSB"), QStringLiteral("F4 关闭"));
    tools->addStretch();
    // Stays hidden until setExcelExport gives it an action.
    Button_Excel->hide();

    // Gives the preview printer the report's paper before the widget takes it; printReport fits it
    // again on every paint.
    fitPrinterToReport(*m_report, *m_previewPrinter);
    QRPreview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(QRPreview, 1);
    layout->addWidget(StatusBar1);
    buildMenu();

    // On each repaint the widget asks for its pages, and printReport paints the whole report onto
    // the preview printer the widget passes in.
    connect(QRPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { printReport(*m_report, *printer); });
    connect(QRPreview, &QPrintPreviewWidget::previewChanged, this, &TPrevForm::previewChanged);

    // Because the preview printer works at screen resolution, a zoom factor of 1.0 shows the page
    // at its true size.
    sbtn100->OnClick = [this] { QRPreview->setZoomFactor(1.0); };
    sbtnAll->OnClick = [this] { QRPreview->fitInView(); };
    sbtnFirst->OnClick = [this] { goToPage(1); };
    // goToPage clamps the page, so "前一页" on page 1 asks for page 0 and stays on page 1; "下一页" on
    // the last page also stays put.
    sbtnPre->OnClick = [this] { goToPage(currentPage() - 1); };
    sbtnNext->OnClick = [this] { goToPage(currentPage() + 1); };
    // Uses the count taken from the report, which goToPage clamps to the widget's own page count.
    sbtnEnd->OnClick = [this] { goToPage(m_pageCount); };
    PrintSB->OnClick = [this] { printOnPrinter(); };
    // No opener hands the preview a report object whose page it could set up.
    Button_Set->OnClick = [] { ShowWarningMessage(QStringLiteral("没有报表对象")); };
    // Checked again, because the button is only hidden, not removed, when no export is set.
    Button_Excel->OnClick = [this] {
        if (m_excelExport)
            m_excelExport();
    };
    CloseSB->OnClick = [this] { close(); };

    // Enter does not move focus here. F11 and F4 press the buttons showing those keys in their
    // captions, and Escape closes like F4.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_F11, PrintSB);
    keys->bind(Qt::Key_F4, CloseSB);
    keys->bind(Qt::Key_Escape, CloseSB);
}

TPrevForm::~TPrevForm() = default;

// Flat, text-only buttons that take no focus, so keyboard focus stays off the bar. Each is laid
// out in Panel1 in call order, which sets the bar's order.
TQZToolButton* TPrevForm::addTool(const QString& name, const QString& caption)
{
    auto* button = new TQZToolButton(name, caption, Panel1);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMinimumHeight(28);
    button->setFocusPolicy(Qt::NoFocus);
    Panel1->layout()->addWidget(button);
    return button;
}

// The actions belong to the preview widget, so with ActionsContextMenu a right click on the pages
// lists them in this order. The separator sits between set-up and the zoom items.
void TPrevForm::buildMenu()
{
    N1 = new QAction(QStringLiteral("打印机设定"), QRPreview);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N5 = new QAction(QStringLiteral("放大"), QRPreview);
    N5->setObjectName(QStringLiteral("N5"));
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    N6 = new QAction(QStringLiteral("缩小"), QRPreview);
    N6->setObjectName(QStringLiteral("N6"));
    N6->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    auto* separator = new QAction(QRPreview);
    separator->setSeparator(true);
    // The menu pops up over the pages; its keys work anywhere in the window.
    for (QAction* action : {N1, separator, N5, N6}) {
        action->setShortcutContext(Qt::WindowShortcut);
        QRPreview->addAction(action);
    }
    QRPreview->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Edits m_printer, the one "F11 打印" uses, not the preview printer, so the set-up does not
    // change what the preview shows.
    connect(N1, &QAction::triggered, this, [this] { setUpPrinter(*m_printer, this); });
    // One kZoomStep per press: from 1.0, "放大" gives 1.01.
    connect(N5, &QAction::triggered, this, [this] { zoomBy(kZoomStep); });
    connect(N6, &QAction::triggered, this, [this] { zoomBy(-kZoomStep); });
}

// An empty function hides the button again.
void TPrevForm::setExcelExport(std::function<void()> exportAction)
{
    m_excelExport = std::move(exportAction);
    Button_Excel->setVisible(bool(m_excelExport));
}

int TPrevForm::currentPage() const
{
    return QRPreview->currentPage();
}

QString TPrevForm::statusText() const
{
    return StatusBar1->currentMessage();
}

// Does nothing before the widget has drawn any page. Otherwise it clamps to the widget's count:
// with 5 pages, 0 goes to 1 and 6 goes to 5.
void TPrevForm::goToPage(int page)
{
    if (QRPreview->pageCount() == 0)
        return; // nothing drawn yet
    QRPreview->setCurrentPage(std::clamp(page, 1, QRPreview->pageCount()));
    showPageStatus(false);
}

void TPrevForm::previewChanged()
{
    // The first drawing shows page 1; scrolling to another page counts as a move.
    if (QRPreview->pageCount() == 0)
        return;
    // m_statusPage is 0 only before the first message, so the first drawing gets the first-page
    // wording. After that, only a change of page rewrites the message, so a zoom or a redraw
    // leaves it alone.
    if (m_statusPage == 0)
        showPageStatus(true);
    else if (currentPage() != m_statusPage)
        showPageStatus(false);
}

// Records the page it names so previewChanged can tell a move from a redraw. The first message
// always says page 1: with 3 pages it reads 总共3页,第1页, and a move to page 2 gives 总共3页, 第2页.
void TPrevForm::showPageStatus(bool first)
{
    m_statusPage = currentPage();
    const QString count = QString::number(m_pageCount);
    StatusBar1->showMessage(first ? QStringLiteral("总共") + count + QStringLiteral("页,第1页")
                                  : QStringLiteral("总共") + count + QStringLiteral("页, 第")
                                        + QString::number(m_statusPage) + QStringLiteral("页"));
}

// With no printer installed nothing is painted. Otherwise the whole report goes to m_printer with
// no dialog. A false result, meaning the printer could not open or refused a page, shows the error
// message.
void TPrevForm::printOnPrinter()
{
    if (!printerInstalled()) {
        ShowWarningMessage(QStringLiteral("没有安装打印机"));
        return;
    }
    if (!printReport(*m_report, *m_printer))
        ShowWarningMessage(QStringLiteral("打印过程发生错误"));
}

// Never goes below kZoomStep: at 0.01, "缩小" would give 0, and the max keeps it at 0.01.
void TPrevForm::zoomBy(double step)
{
    QRPreview->setZoomFactor(std::max(kZoomStep, QRPreview->zoomFactor() + step));
}

bool TPrevForm::event(QEvent* event)
{
    // Whenever it is shown or comes forward the preview takes the screen's
    // top-left corner.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        // screen() can be null; the window then stays where it is.
        if (const QScreen* s = screen())
            move(s->availableGeometry().topLeft());
    }
    return TQZBaseForm::event(event);
}

} // namespace qz
