/*
 * Builds the layout designer's preview window: a waybill view fills the client area, and a bottom
 * bar holds three print-offset edits and the print, PDF and close buttons. The edits are bound to
 * a courier box group over the couriers list, so each typed change goes to m_boxes.boxChanged.
 * formShow fills the edits, sizes the view from the current courier's numbers, and loads its
 * picture and layout rows. Printing and the PDF proof both take their job from currentJob, which
 * reads the courier list at click time and the picture kept at showing.
 */
#include "waybill/FastPrintPreviewFormUnit.h"

#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/QZCaptionEditUnit.h"
#include "waybill/CourierBoxEditUnit.h"
#include "waybill/CourierPicture.h"
#include "waybill/PdfFileDialog.h"
#include "waybill/WaybillViewUnit.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace qz {

TFastPrintPreviewForm::TFastPrintPreviewForm(Database& db, TQZQuery& records, TQZQuery& couriers, QWidget* parent)
    : TQZAppPopShowForm(db, parent)
    , m_records(records)
    , m_couriers(couriers)
    , m_boxes(couriers, UnsetSizeShows::StandardForm)
    , m_printers(systemPrinters())
{
    // The save dialog is only the default; a caller may replace choosePdfFile, and an empty answer
    // skips the proof.
    choosePdfFile = askPdfFileName;
    setObjectName(QStringLiteral("FastPrintPreviewForm"));
    setWindowTitle(QStringLiteral("快递单据打印预览窗口"));
    resize(1000, 640);

    ScrollBox1 = new TWaybillView(this);
    clientLayout()->addWidget(ScrollBox1, 1);

    // The offsets and the buttons share the bottom row; the form family's
    // own close button gives way to the preview's.
    Panel1->hide();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_bottom"));
    bar->setFixedHeight(76);
    clientLayout()->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    GroupBox1 = new QGroupBox(QStringLiteral("打印边距"), bar);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedSize(500, 64);
    row->addWidget(GroupBox1);
    // The x positions step by 164 because each caption takes 64 pixels at x and its edit 90 pixels
    // at x+66 (see addBox), so the top edit ends at 164 before the left one's caption starts at
    // 172.
    QZLComboEdit3 = addBox(QStringLiteral("QZLComboEdit3"), QStringLiteral("打印上边距"), CourierBox::Top, 8);
    QZLComboEdit4 = addBox(QStringLiteral("QZLComboEdit4"), QStringLiteral("打印左边距"), CourierBox::Left, 172);
    QZLComboEdit1 = addBox(QStringLiteral("QZLComboEdit1"), QStringLiteral("打印下边距"), CourierBox::Bottom, 336);
    row->addStretch();
    BitBtn1 = new TQZPushButton(QStringLiteral("BitBtn1"), QStringLiteral("快递单据打印"), bar);
    button_pdf = new TQZPushButton(QStringLiteral("button_pdf"), QStringLiteral("输出PDF文件"), bar);
    BitBtn2 = new TQZPushButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), bar);
    for (TQZPushButton* button : {BitBtn1, button_pdf, BitBtn2}) {
        button->setFixedSize(98, 28);
        row->addWidget(button);
    }

    // Printing needs only an open, non-empty courier list; the record list is handed on as it
    // stands.
    BitBtn1->OnClick = [this] {
        if (!m_couriers.isOpen() || m_couriers.isEmpty())
            return;
        printCurrentWaybill(m_printers, database(), m_records, currentJob());
    };
    BitBtn2->OnClick = [this] { close(); };
    // Unlike printing, the proof also needs an open, non-empty record list, and the file is asked
    // for only after both checks pass.
    button_pdf->OnClick = [this] {
        if (!m_couriers.isOpen() || m_couriers.isEmpty() || !m_records.isOpen() || m_records.isEmpty())
            return;
        const QString fileName = choosePdfFile(this);
        if (!fileName.isEmpty())
            reportProof(proofCurrentWaybill(fileName, database(), m_records, currentJob()), fileName);
    };
}

TQZLComboEdit* TFastPrintPreviewForm::addBox(const QString& name, const QString& caption, CourierBox box, int x)
{
    // Inside GroupBox1 the caption sits at (x,28) sized 64×24 and the edit at (x+66,26) sized
    // 90×26; every change is passed to the box group.
    return addCourierBoxEdit(GroupBox1, name, caption, box, m_boxes, QRect(x, 28, 64, 24), QRect(x + 66, 26, 90, 26),
                             [this](CourierBox changed, const QString& text) { m_boxes.boxChanged(changed, text); });
}

void TFastPrintPreviewForm::formShow()
{
    TQZAppPopShowForm::formShow();
    // Only the three offsets are filled; the lambda maps Top and Left to their edits, and any
    // other box lands on QZLComboEdit1.
    m_boxes.fill({CourierBox::Top, CourierBox::Left, CourierBox::Bottom},
                 [this](CourierBox box, const QString& text) {
                     (box == CourierBox::Top ? QZLComboEdit3 : box == CourierBox::Left ? QZLComboEdit4 : QZLComboEdit1)
                         ->setText(text);
                 });
    // With no current courier the edits are still filled, but the view keeps its size, picture and
    // content.
    if (!m_couriers.isOpen() || m_couriers.isEmpty() || m_couriers.recNo() < 0)
        return;
    const CourierNumbers courier = currentCourierNumbers(m_couriers);
    // The form is shown at the size it prints at.
    ScrollBox1->setFormSize(effectiveFormWidth(courier.width), effectiveFormHeight(courier.height));
    const CourierPicture picture = loadCourierPicture(m_couriers, runWide().DatabaseDirectory);
    // m_formPicture takes the image only when the picture is to be shown; otherwise it keeps what
    // it held, while the view still receives the picture record.
    if (picture.show == PictureShow::Show)
        m_formPicture = picture.image;
    ScrollBox1->setPicture(picture);
    // Field values are looked up first in the current record, then in the company values read
    // here.
    ScrollBox1->setContent(loadLayoutRows(database(), courier.fastId),
                           {lookupInQuery(m_records), lookupInRow(readCompanyValues(database()))});
}

WaybillJob TFastPrintPreviewForm::currentJob()
{
    // Built anew on each click, so the job follows whichever courier is current at that moment.
    return waybillJobFor(database(), m_couriers, m_formPicture);
}

} // namespace qz
