// Waybill PDF figure: pages per second printing every listed record onto one
// 300-dpi PDF (a proof), 12 layout rows a page with wrapped Chinese values and
// postcode boxes, no form picture; beside a bare QPrinter loop drawing 12
// Chinese texts a page. Also the resident memory as the pages grow, and the
// file size with a drawn form picture beneath every page (embedded once, so
// the file grows by one picture, not one a page). Medians of several runs; a
// timed command, not a check.
//   qz_waybill_pdf_bench [RECORDS]

#include "common/FontSubstitutions.h"
#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "data/SqlRoutines.h"
#include "waybill/WaybillLayout.h"
#include "waybill/WaybillPrinting.h"

#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

// Defaults to 1000 records; main raises any given count below 4 to 4.
int kRecords = 1000;
constexpr int kRuns = 5;
constexpr int kDpi = 300;

// One printed field: field names the column, company picks the company table over the client
// table, and left, top and chars are written to the print layout table as they stand.
struct LayoutLine {
    const char* field;
    double left, top, chars;
    bool company;
};

// Twelve rows as a real form has them: names, phones, addresses that wrap,
// both postcodes in boxes.
const LayoutLine kLayout[] = {
    {"CLIENT_NAME", 20, 60, 10, false},       {"CLIENT_PHONE", 90, 60, 15, false},
    {"CLIENT_ADD", 20, 70, 8, false},         {"CLIENT_POSTCODE", 120, 90, 1, false},
    {"CLIENT_ORDER_ID", 150, 10, 15, false},  {"FAST_NAME", 150, 20, 10, false},
    {"COMPANY_NAME", 20, 15, 10, true},       {"COMPANY_EMPLOYEE_NAME", 90, 15, 8, true},
    {"COMPANY_ADDRESS", 20, 25, 9, true},     {"COMPANY_POSTCODE", 120, 40, 1, true},
    {"COMPANY_PHONE", 20, 45, 15, true},      {"COMPANY_CITY", 90, 45, 8, true},
};

void fillDatabase(SqliteDatabase& db)
{
    fillClients(db, kRecords);
    // Every record gets the same postcode width of 7.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET CLIENT_POSTCODE_WIDTH = 7"));
    db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, "
                              "FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, FAST_BOTTOM) "
                              "VALUES ('C1', '顺风快递', '是', 230, 127, -1, 2, 5)"));
    db.execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_EMPLOYEE_NAME, "
                              "COMPANY_ADDRESS, COMPANY_POSTCODE, COMPANY_PHONE, COMPANY_CITY, COMPANY_POSTCODE_WIDTH) "
                              "VALUES ('000001', '青舟商贸有限公司', '李四', '浙江省杭州市滨江区江南大道一千号', "
                              "'310051', '0571-86001234', '杭州', 6)"));
    int id = 0;
    // Each row becomes a print layout record with ids 1 to 12 in this array's order, all for
    // courier C1 in one font at size 10.
    for (const LayoutLine& line : kLayout) {
        db.execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME, "
                                  "FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, FIELD_NAME_TOP, "
                                  "FIELD_FONT_NUMBER, FIELD_TABLE_NAME) VALUES ('%1', 'C1', '%2', '仿宋_GB2312', 10, "
                                  "%3, %4, %5, '%6')")
                       .arg(QString::number(++id), QLatin1String(line.field), QString::number(line.left),
                            QString::number(line.top), QString::number(line.chars),
                            line.company ? QStringLiteral("SYS_COMPANY_TABLE")
                                         : QStringLiteral("SYS_CLIENT_FIELD_TABLE")));
    }
}

struct Run {
    double pagesPerSecond = 0;
    qint64 fileBytes = 0;
    QList<double> residentAt; // MB after each quarter of the pages
};

Run programRun(SqliteDatabase& db, const QString& file, const QImage* picture)
{
    TQZQuery list(db, QStringLiteral("Query"));
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    list.OpenQuery();
    // The company row and the courier numbers are read once, before the clock starts, and shared
    // by every page.
    const QHash<QString, QString> company = readCompanyValues(db);
    WaybillSource source;
    source.courier = courierNumbersFrom([&db](const QString& column) {
        return FetchText(db, QStringLiteral("SELECT %1 FROM QZ_FAST_NAME_TABLE WHERE FAST_ID = 'C1'").arg(column));
    });
    // Values come from the list's current row and from the company row.
    source.values = {lookupInQuery(list), lookupInRow(company)};
    // nullptr prints with no form picture.
    source.formPicture = picture;

    Run run;
    QElapsedTimer timer;
    timer.start();
    {
        // The target lives in this block, so it is destroyed before the file size is read.
        PdfWaybillTarget target(file, kDpi);
        int pages = 0;
        for (bool more = list.first(); more; more = list.next()) {
            printOneWaybill(target, db, list, source);
            // Samples memory every kRecords / 4 pages: 1000 records sample after pages 250, 500,
            // 750 and 1000, while 7 records sample after every page since 7 / 4 is 1.
            if (++pages % (kRecords / 4) == 0)
                run.residentAt.append(residentMb());
        }
        target.finish();
    }
    // The rate counts one page per record, e.g. 1000 records in 4000 ms gives 250 pages/s.
    run.pagesPerSecond = kRecords * 1000.0 / double(timer.elapsed());
    run.fileBytes = QFileInfo(file).size();
    return run;
}

// The floor: a bare QPrinter writing PDF pages of the same paper with twelve
// Chinese texts each, nothing read, nothing wrapped.
double bareRun(const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    // The clock covers setting up the printer as well as the pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(kDpi);
    printer.setFullPage(true);
    // ExactMatch keeps the 230 × 132 mm size as given instead of letting Qt take the nearest
    // standard size.
    printer.setPageSize(QPageSize(QSizeF(230, 132), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter painter(&printer);
    QFont font(QStringLiteral("仿宋_GB2312"));
    font.setPointSize(10);
    painter.setFont(font);
    for (int page = 0; page < kRecords; ++page) {
        if (page > 0)
            printer.newPage();
        // Positions are in device pixels at 300 dpi; each text carries the page number, so no two
        // pages have the same text.
        for (int i = 0; i < 12; ++i)
            painter.drawText(QRectF(200 + 90 * i, 200 + 100 * i, 2000, 300), Qt::TextWordWrap,
                             QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(page));
    }
    // Ending the painter completes the PDF, so finishing the file is inside the time.
    painter.end();
    return kRecords * 1000.0 / double(timer.elapsed());
}

QImage drawnForm()
{
    // Twelve grey boxes in four columns and three rows: box i sits at x 40 + (i % 4) × 480 and y
    // 40 + (i / 4) × 340, so box 5 is at (520, 380).
    QImage form(2000, 1100, QImage::Format_RGB32);
    form.fill(Qt::white);
    QPainter painter(&form);
    painter.setPen(QPen(Qt::darkGray, 4));
    for (int i = 0; i < 12; ++i)
        painter.drawRect(40 + (i % 4) * 480, 40 + (i / 4) * 340, 440, 300);
    return form;
}

} // namespace

int main(int argc, char** argv)
{
    // Always the offscreen platform here, whatever QT_QPA_PLATFORM holds.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Font substitutions are installed before anything is drawn.
    installFontSubstitutions();
    if (argc > 1)
        kRecords = std::max(4, QString::fromLocal8Bit(argv[1]).toInt());
    RecordingMessagePort port;
    ScopedMessagePort scope(port);

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillDatabase(db);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("waybills.pdf"));

    QList<double> program, bare, peaks;
    Run first;
    for (int i = 0; i < kRuns; ++i) {
        // Both loops write to the same file path, each overwriting the last; only the first run's
        // memory samples and file size are kept for the report.
        const Run run = programRun(db, file, nullptr);
        if (i == 0)
            first = run;
        program.append(run.pagesPerSecond);
        // Each run keeps its largest quarter sample; the report prints the largest of those.
        peaks.append(largest(run.residentAt));
        bare.append(bareRun(file));
    }
    const QImage form = drawnForm();
    // One more run with the picture, outside the medians, used only for its file size.
    const Run withPicture = programRun(db, file, &form);

    std::printf("waybills to one %d-dpi PDF, %d records, 12 rows each, median of %d runs\n", kDpi, kRecords, kRuns);
    std::printf("  program:            %8.0f pages/s\n", median(program));
    std::printf("  bare QPrinter loop: %8.0f pages/s\n", median(bare));
    std::printf("  resident memory after each quarter of the first run (MB):");
    for (double mb : first.residentAt)
        std::printf(" %.1f", mb);
    std::printf("\n  largest resident memory seen at a quarter: %.1f MB; process peak: %.1f MB\n", largest(peaks),
                peakResidentMb());
    std::printf("  file without picture: %.1f KB; with a 2000 x 1100 form picture on every page: %.1f KB\n",
                first.fileBytes / 1024.0, withPicture.fileBytes / 1024.0);
    return 0;
}
