/*
 * A window that prints shipment records onto courier forms. It shows a grid of courier names, a
 * preview of the selected courier's scanned form with the current record laid over it, a row of
 * size and margin boxes, and buttons to move through records, print one, print a batch or write a
 * PDF proof. The record query is borrowed and moved from here; the courier list QueryFastName
 * belongs to the window. formShow opens the list, reads the default courier and company values,
 * draws the courier, sets m_shown, then selects the courier that fits the record. After that,
 * courierRowChanged redraws only when the FAST_ID changes. Every job is built from the selected
 * courier and the picture last loaded.
 */
#include "waybill/FastPrintFormUnit.h"

#include "common/QZNumberUnit.h"
#include "common/RunWideValues.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "forms/QZCaptionEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/BatchPrinting.h"
#include "waybill/CourierBoxEditUnit.h"
#include "waybill/CourierChoice.h"
#include "waybill/CourierWindowParts.h"
#include "waybill/CourierPicture.h"
#include "waybill/CourierStatements.h"
#include "waybill/PdfFileDialog.h"
#include "waybill/PrintFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// Buttons are 85 wide and set 91 apart, which leaves a 6-pixel gap between them.
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 28;
constexpr int kButtonPitch = 91;
// Without the batch button the six others start here; with it the row of
// seven is centred the same way.
constexpr int kFirstButtonLeft = 254;

const QString kHelpLine1 = QStringLiteral(
    "当整体打印位置与快第单上的位置对不上，就是打印位置有偏移时可以通过改变上边距和左边距来修正，"
    "上边距和左边距可以是负数，当连续批量打印快递单时，如果");
const QString kHelpLine2 = QStringLiteral(
    "下一单的走纸量小可以通过加大下边距来修正，如果下一单的走纸量大可以通过减小下边距来修正，"
    "下边距可以是负数。各行之间打印错位，可改变快递单高度来调整");

} // namespace

// records is held by reference and must outlive the window; its current row is what gets previewed
// and printed.
TFastPrintForm::TFastPrintForm(Database& db, TQZQuery& records, QWidget* parent)
    : TQZAppPopShowForm(db, parent)
    , QueryFastName(new TQZQuery(db, QStringLiteral("QueryFastName"), this))
    , DSFastName(new TQZDataSource(this))
    , m_records(records)
    , m_boxes(*QueryFastName, UnsetSizeShows::StandardForm)
    , m_printers(systemPrinters())
{
    // Replaceable, so another chooser can supply the PDF name instead of the dialog.
    choosePdfFile = askPdfFileName;
    setObjectName(QStringLiteral("FastPrintForm"));
    setWindowTitle(QStringLiteral("快递单据打印窗口"));
    DSFastName->setObjectName(QStringLiteral("DSFastName"));
    DSFastName->setDataSet(QueryFastName);
    const RunWideValues& v = runWide();
    // Only configures the courier list; it is opened in formShow.
    setUpCourierList(*QueryFastName, v.CurrentUserName, v.WorkDate);
    setNavigationDataSet(&m_records);

    // The window's own close button stands in the button row.
    Panel1->hide();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    clientLayout()->addWidget(client);

    DBGrid1 = new TQZNDBGrid(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(4, 4, 200, 524);
    setUpCourierNameGrid(*DBGrid1, *QueryFastName);

    ScrollBox1 = new TWaybillView(client);
    ScrollBox1->setGeometry(208, 4, 844, 444);

    GroupBox1 = new QGroupBox(QStringLiteral("快递单大小及打印边距"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(208, 452, 844, 76);
    // Every box edit comes back through boxChanged. The QZLComboEdit aliases below point at the
    // same boxes.
    m_boxRow = addCourierBoxRow(GroupBox1, m_boxes, 32,
                                [this](CourierBox changed, const QString& text) { boxChanged(changed, text); });
    QZLComboEdit1 = m_boxRow.height;
    QZLComboEdit2 = m_boxRow.width;
    QZLComboEdit3 = m_boxRow.top;
    QZLComboEdit4 = m_boxRow.left;
    QZLComboEdit5 = m_boxRow.bottom;
    button_pdf = new TQZPushButton(QStringLiteral("button_pdf"), QStringLiteral("输出PDF文件"), GroupBox1);
    button_pdf->setGeometry(734, 32, 98, kButtonHeight);

    Label_help1 = addHelpLine(QStringLiteral("Label_help1"), kHelpLine1, client);
    Label_help1->setGeometry(4, 536, 1048, 20);
    Label_help2 = addHelpLine(QStringLiteral("Label_help2"), kHelpLine2, client);
    Label_help2->setGeometry(4, 558, 1048, 20);

    Panel_buttons = new QWidget(client);
    Panel_buttons->setObjectName(QStringLiteral("Panel_buttons"));
    Panel_buttons->setGeometry(0, 590, kClientWidth, kClientHeight - 590);
    button1_first = addRowButton(QStringLiteral("button1_first"), QStringLiteral("首单"));
    button1_prior = addRowButton(QStringLiteral("button1_prior"), QStringLiteral("前一单"));
    button1_next = addRowButton(QStringLiteral("button1_next"), QStringLiteral("下一单"));
    button1_last = addRowButton(QStringLiteral("button1_last"), QStringLiteral("末单"));
    button_print = addRowButton(QStringLiteral("button_print"), QStringLiteral("快递单据打印"));
    button_all_print = addRowButton(QStringLiteral("button_all_print"), QStringLiteral("快递单批打印"));
    button_new_close = addRowButton(QStringLiteral("button_new_close"), QStringLiteral("关闭"));

    // Each navigation button runs the base step and then reselects the courier through navigate.
    button1_first->OnClick = [this] { navigate(&TQZAppPopShowForm::FirstClick); };
    button1_prior->OnClick = [this] { navigate(&TQZAppPopShowForm::PriorClick); };
    button1_next->OnClick = [this] { navigate(&TQZAppPopShowForm::NextClick); };
    button1_last->OnClick = [this] { navigate(&TQZAppPopShowForm::LastClick); };
    button_print->OnClick = [this] { printClick(); };
    button_all_print->OnClick = [this] { allPrintClick(); };
    button_new_close->OnClick = [this] { close(); };
    button_pdf->OnClick = [this] { pdfClick(); };

    // Fires for any row change; courierRowChanged filters out the ones that keep the same courier.
    connect(QueryFastName, &TQZQuery::currentRowChanged, this, [this] { courierRowChanged(); });
    setFixedSize(kClientWidth, kClientHeight);
}

TQZPushButton* TFastPrintForm::addRowButton(const QString& name, const QString& caption)
{
    auto* button = new TQZPushButton(name, caption, Panel_buttons);
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

void TFastPrintForm::placeButtons()
{
    // The caller hides the batch button (the record editor prints one
    // record) before showing the window; the others close up.
    QList<TQZPushButton*> row{button1_first, button1_prior, button1_next, button1_last, button_print};
    if (!button_all_print->isHidden())
        row.append(button_all_print);
    row.append(button_new_close);
    // Worked example: free = kClientWidth − (254·2 + 91·5 + 85) = kClientWidth − 1048.
    const int free = kClientWidth - (kFirstButtonLeft * 2 + kButtonPitch * 5 + kButtonWidth);
    const int rowWidth = kButtonPitch * int(row.size() - 1) + kButtonWidth;
    // kClientWidth cancels, giving (1048 − rowWidth)/2. Seven buttons: rowWidth 631 puts the first
    // at 208. Six buttons: rowWidth 540 puts it at 254.
    int left = (kClientWidth - rowWidth - free) / 2;
    // The row keeps its place in the middle of a wider window.
    left += (Panel_buttons->parentWidget()->width() - kClientWidth) / 2;
    for (TQZPushButton* button : row) {
        button->move(left, 20);
        left += kButtonPitch;
    }
}

void TFastPrintForm::resizeEvent(QResizeEvent* event)
{
    // Runs on every resize, so the row is re-placed after the base class has laid out.
    TQZAppPopShowForm::resizeEvent(event);
    placeButtons();
}

void TFastPrintForm::boxChanged(CourierBox box, const QString& text)
{
    // Only size boxes resize the preview: width is read from QZLComboEdit2 and height from
    // QZLComboEdit1. The preview is updated before m_boxes records the change.
    if (isSizeBox(box))
        ScrollBox1->setFormSize(TextToNumber(QZLComboEdit2->text()), TextToNumber(QZLComboEdit1->text()));
    m_boxes.boxChanged(box, text);
}

void TFastPrintForm::fillBoxes()
{
    fillCourierBoxRow(m_boxes, m_boxRow,
                      {CourierBox::Height, CourierBox::Width, CourierBox::Top, CourierBox::Left, CourierBox::Bottom});
}

void TFastPrintForm::formShow()
{
    TQZAppPopShowForm::formShow();
    Database& db = database();
    // The list must be open before the grid can hide its columns by field.
    QueryFastName->OpenQuery();
    showCourierNamesOnly(*DBGrid1);
    m_defaultCourier = readDefaultCourierName(db);
    m_company = readCompanyValues(db);
    // Draws while m_shown is still false, then the courier is selected for the record. Once
    // m_shown is true, a move to another courier redraws through courierRowChanged.
    showCourier();
    placeButtons();
    m_shown = true;
    selectCourierForRecord();
}

void TFastPrintForm::courierRowChanged()
{
    // Before the window is up its start-up draws; saving a box's value
    // touches the row but does not change the courier.
    if (!m_shown)
        return;
    // Read untrimmed, the same way showCourier stores m_shownFastId, so the two compare alike.
    const QString fastId = QueryFastName->isOpen() && QueryFastName->recNo() >= 0
                               ? QueryFastName->fieldText(QStringLiteral("FAST_ID"))
                               : QString();
    if (fastId != m_shownFastId)
        showCourier();
}

void TFastPrintForm::showCourier()
{
    fillBoxes();
    const bool any = hasCurrentCourier(*QueryFastName);
    m_shownFastId = any ? QueryFastName->fieldText(QStringLiteral("FAST_ID")) : QString();
    ScrollBox1->setFormSize(TextToNumber(QZLComboEdit2->text()), TextToNumber(QZLComboEdit1->text()));
    if (!any) {
        m_formPicture = QImage();
        ScrollBox1->setPicture({});
        ScrollBox1->setContent({}, {});
        return;
    }
    const CourierPicture picture = loadCourierPicture(*QueryFastName, runWide().DatabaseDirectory);
    // With Keep, m_formPicture keeps the image from the previous courier, and later jobs print
    // with it.
    if (picture.show != PictureShow::Keep)
        m_formPicture = picture.image;
    ScrollBox1->setPicture(picture);
    // Layout rows for this FAST_ID are filled from the current record, then from the company
    // values.
    ScrollBox1->setContent(loadLayoutRows(database(), m_shownFastId),
                           {lookupInQuery(m_records), lookupInRow(m_company)});
}

void TFastPrintForm::selectCourierForRecord()
{
    // With no current record, the courier stays where it is.
    if (!m_records.isOpen() || m_records.isEmpty() || m_records.recNo() < 0)
        return;
    // A record without a FAST_NAME field passes an empty name, which falls through to the default
    // courier.
    const QString fastName =
        m_records.hasField(QStringLiteral("FAST_NAME")) ? m_records.fieldText(QStringLiteral("FAST_NAME")) : QString();
    selectCourierFor(*QueryFastName, fastName, m_defaultCourier);
}

void TFastPrintForm::navigate(void (TQZAppPopShowForm::*step)())
{
    if (!m_records.isOpen() || m_records.isEmpty())
        return;
    (this->*step)();
    // Repaints because the record overlay changes even when the courier does not.
    ScrollBox1->panel()->update();
    selectCourierForRecord();
}

WaybillJob TFastPrintForm::currentJob()
{
    // Uses m_formPicture, the picture last loaded for a courier, rather than reloading it.
    return waybillJobFor(database(), *QueryFastName, m_formPicture);
}

void TFastPrintForm::printClick()
{
    // With no couriers there is nothing to print on.
    if (QueryFastName->isEmpty())
        return;
    printCurrentWaybill(m_printers, database(), m_records, currentJob());
}

void TFastPrintForm::allPrintClick()
{
    const std::optional<BatchStart> start = askBatchStart(m_records, m_printers.installed());
    // No start means the person cancelled the batch dialog.
    if (!start)
        return;
    // Every record of the batch goes onto the courier selected now.
    const WaybillJob job = currentJob();
    BatchPrinting batch(
        m_records, m_printers.queueLength,
        [this, job] {
            // A fresh target is opened for each record in the batch.
            const std::unique_ptr<WaybillTarget> target = m_printers.open();
            return printOneWaybill(*target, database(), m_records, job.sourceFor(m_records));
        },
        *start);
    TPrintForm monitor(batch, this);
    monitor.raise();
    // Runs modally and returns when the batch ends. Afterwards the record may have moved, hence
    // the repaint and reselection below.
    monitor.exec();
    ScrollBox1->panel()->update();
    selectCourierForRecord();
}

void TFastPrintForm::pdfClick()
{
    // Needs both a courier and at least one record.
    if (QueryFastName->isEmpty() || !m_records.isOpen() || m_records.isEmpty())
        return;
    const QString fileName = choosePdfFile(this);
    if (fileName.isEmpty())
        return;
    // Every listed record is proofed into the chosen file on the current courier, and reportProof
    // tells the outcome.
    const ProofResult result = proofListedWaybills(fileName, database(), m_records, currentJob());
    reportProof(result, fileName);
}

} // namespace qz
