// Waybills put into PDF files, read back with pdftotext: where each datum
// lands in device dots, page sizes, postcode boxes, wrapped lines.

#include "PdfText.h"
#include "WaybillFixture.h"

#include <QImage>
#include <QPainter>

namespace qz::test {

namespace {

// Six dots is about 0.5 mm at 300 dpi and 0.25 mm at 600 dpi.
constexpr double kDotTolerance = 6;
// PDF pages are whole points wide and high: half a point is 0.18 mm.
constexpr double kMmTolerance = 0.18;

class WaybillPdf : public WaybillFixture {
protected:
    // Prints every listed record on the courier into one PDF and reads it back.
    PdfContent printAll(const char* name, const QString& courierId, int dpi, const QImage* picture = nullptr)
    {
        // Reuses a list the test already opened. Otherwise it opens one.
        TQZQuery& list = records ? *records : openRecords();
        PdfWaybillTarget target(pdfPath(name), dpi);
        WaybillSource source = sourceFor(courierId);
        source.formPicture = picture;
        // One printOneWaybill call per listed record, all into the same target, so each record
        // becomes its own page.
        for (bool more = list.first(); more; more = list.next()) {
            EXPECT_TRUE(printOneWaybill(target, t.db(), list, source));
            if (list.eof())
                break;
        }
        // The PDF is complete only after finish, so it is read back only afterwards.
        EXPECT_TRUE(target.finish());
        return readPdfText(pdfPath(name));
    }

    // Returns the first word on the page whose text matches. On a miss it adds a non-fatal failure
    // that lists every word as text@x,y, then returns a default word, so the test goes on and
    // fails on the coordinates.
    static PdfWord wordWith(const PdfContent& pdf, const QString& text, int page = 0)
    {
        for (const PdfWord& word : pdf.wordsOn(page)) {
            if (word.text == text)
                return word;
        }
        QStringList seen;
        for (const PdfWord& word : pdf.wordsOn(page))
            seen.append(QStringLiteral("%1@%2,%3").arg(word.text).arg(word.xMin).arg(word.yMin));
        ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page << " among "
                      << seen.join(QLatin1Char(' ')).toStdString();
        return {};
    }
};

} // namespace

// 20 mm plus the 2 mm left offset is 22 mm, and 22 / 25.4 × 300 ≈ 260 dots. 30 mm plus the −1 mm
// top offset is 29 mm, which is about 342 dots.
TEST_F(WaybillPdf, FieldStandsAtItsMillimetresPlusTheOffsets)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120, -1, 2);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 20, 30);
    addRecord(QStringLiteral("R1"), QStringLiteral("张三丰"));

    const PdfContent pdf = printAll("position.pdf", QStringLiteral("C1"), 300);

    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_NEAR(pointsToMm(pdf.pages[0].width()), 220, kMmTolerance);
    EXPECT_NEAR(pointsToMm(pdf.pages[0].height()), 120, kMmTolerance);
    const PdfWord name = wordWith(pdf, QStringLiteral("张三丰"));
    EXPECT_NEAR(pointsToDots(name.xMin, 300), 260, kDotTolerance);
    EXPECT_NEAR(pointsToDots(name.yMin, 300), 342, kDotTolerance);
}

// Each page takes its own courier's size, so one file can mix page sizes.
TEST_F(WaybillPdf, PaperIsTheFormWithTheBottomAdjustmentEachPageItsOwn)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("大件"), 230, 127, 0, 0, 5);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 10, 10);
    addRecord(QStringLiteral("R1"), QStringLiteral("甲"));
    addRecord(QStringLiteral("R2"), QStringLiteral("乙"));
    const PdfContent big = printAll("big.pdf", QStringLiteral("C1"), 300);
    ASSERT_EQ(big.pages.size(), 2);
    for (const QSizeF& page : big.pages) {
        EXPECT_NEAR(pointsToMm(page.width()), 230, kMmTolerance);
        EXPECT_NEAR(pointsToMm(page.height()), 132, kMmTolerance);
    }

    // One file of two couriers: the unset one prints as the standard form.
    addCourier(QStringLiteral("C2"), QStringLiteral("未设"), 0, 0);
    PdfWaybillTarget target(pdfPath("mixed.pdf"), 300);
    // The list stays on R1, so both pages print the same record with different couriers.
    openRecords().first();
    EXPECT_TRUE(printOneWaybill(target, t.db(), *records, sourceFor(QStringLiteral("C1"))));
    EXPECT_TRUE(printOneWaybill(target, t.db(), *records, sourceFor(QStringLiteral("C2"))));
    ASSERT_TRUE(target.finish());
    const PdfContent mixed = readPdfText(pdfPath("mixed.pdf"));
    ASSERT_EQ(mixed.pages.size(), 2);
    EXPECT_NEAR(pointsToMm(mixed.pages[0].height()), 132, kMmTolerance);
    EXPECT_NEAR(pointsToMm(mixed.pages[1].width()), 220, kMmTolerance);
    EXPECT_NEAR(pointsToMm(mixed.pages[1].height()), 120, kMmTolerance);
}

// The field is one character wide, yet each digit gets its own box. Records and sender use
// different pitches.
TEST_F(WaybillPdf, PostcodeDigitsStandOnePitchApartFromTheFirstPitch)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120, 0, 3);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_POSTCODE"), 20, 40, 1);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("COMPANY_POSTCODE"), 20, 80, 1,
                 QStringLiteral("SYS_COMPANY_TABLE"));
    addCompany(QStringLiteral("青舟商贸"), QStringLiteral("518000"), 5);
    addRecord(QStringLiteral("R1"), QStringLiteral("甲"), QStringLiteral("100020"), 7);
    addRecord(QStringLiteral("R2"), QStringLiteral("乙"), QString(), 7);

    // Two records give two pages. R2 has no postcode of its own.
    const PdfContent pdf = printAll("postcode.pdf", QStringLiteral("C1"), 180);
    ASSERT_EQ(pdf.pages.size(), 2);

    // 180 dpi: the field at 20 mm + 3 mm offset = 142 + 21 dots; 7 mm = 50 dots.
    const QList<PdfWord> first = pdf.wordsOn(0);
    QList<PdfWord> client, sender;
    for (const PdfWord& word : first)
        (pointsToDots(word.yMin, 180) < 400 ? client : sender).append(word);
    ASSERT_EQ(client.size(), 6);
    const QString digits = QStringLiteral("100020");
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(client[k - 1].text, digits.at(k - 1));
        EXPECT_NEAR(pointsToDots(client[k - 1].xMin, 180), 163 + 50 * k, kDotTolerance) << k;
    }
    // The sender's postcode by the company's own pitch: 5 mm = 35 dots.
    ASSERT_EQ(sender.size(), 6);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(pointsToDots(sender[k - 1].xMin, 180), 163 + 35 * k, kDotTolerance) << k;

    // An empty postcode draws nothing; the sender's still stands.
    EXPECT_EQ(pdf.wordsOn(1).size(), 6);
}

// 30 characters at a line length of 12 wrap into 12, 12 and 6, each line below the one before.
TEST_F(WaybillPdf, LongValuesWrapAtTheirLineLengthAndNothingIsLostOnTheRight)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 300, 120);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_ADD"), 10, 20, 12);
    // Beyond 106 mm at 600 dpi: the old fixed right edge left no room here.
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 200, 20);
    addRecord(QStringLiteral("R1"), QStringLiteral("王建国"), {}, 0, QStringLiteral("未打单"),
              QStringLiteral("北").repeated(30));

    const PdfContent pdf = printAll("wrap.pdf", QStringLiteral("C1"), 600);

    QList<PdfWord> address;
    for (const PdfWord& word : pdf.wordsOn(0)) {
        if (word.text.startsWith(QStringLiteral("北")))
            address.append(word);
    }
    ASSERT_EQ(address.size(), 3);
    EXPECT_EQ(address[0].text.size(), 12);
    EXPECT_EQ(address[1].text.size(), 12);
    EXPECT_EQ(address[2].text.size(), 6);
    EXPECT_LT(address[0].yMin, address[1].yMin);
    EXPECT_LT(address[1].yMin, address[2].yMin);
    // 200 / 25.4 × 600 ≈ 4724 dots, with no offsets on this courier.
    EXPECT_NEAR(pointsToDots(wordWith(pdf, QStringLiteral("王建国")).xMin, 600), 4724, kDotTolerance);
}

// Three records drawn over one picture must all reference a single image object in the PDF.
TEST_F(WaybillPdf, AProofEmbedsTheFormPictureOnceAndMarksNothing)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 10, 10);
    for (int i = 1; i <= 3; ++i)
        addRecord(QStringLiteral("R%1").arg(i), QStringLiteral("客户%1").arg(i));
    QImage form(440, 240, QImage::Format_RGB32);
    form.fill(Qt::white);
    QPainter(&form).drawRect(20, 20, 400, 200);

    printAll("proof.pdf", QStringLiteral("C1"), 300, &form);

    const QList<int> images = pdfImageObjects(pdfPath("proof.pdf"));
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[1], images[2]);
    // After a run with a form picture, every record still has the unprinted status.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT DISTINCT STATUS FROM QZ_CLIENT_TABLE")),
              QList<QStringList>{{QStringLiteral("未打单")}});
}

} // namespace qz::test

namespace qz::test {

// Uses the bare fixture because it needs no helper. The folder does not exist, so the PDF cannot
// be written.
TEST_F(WaybillFixture, APdfThatCannotBeWrittenHandsNothingOver)
{
    addCourier(QStringLiteral("C1"), QStringLiteral("顺达"), 220, 120);
    addLayoutRow(QStringLiteral("C1"), QStringLiteral("CLIENT_NAME"), 10, 10);
    addRecord(QStringLiteral("R1"), QStringLiteral("甲"));
    openRecords().first();
    PdfWaybillTarget target(pdfPath("missing-folder/waybills.pdf"), 300);
    EXPECT_FALSE(printOneWaybill(target, t.db(), *records, sourceFor(QStringLiteral("C1"))));
    EXPECT_FALSE(target.finish());
    // No page counts as handed over.
    EXPECT_EQ(target.pageCount(), 0);
}

} // namespace qz::test
