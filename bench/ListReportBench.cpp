// List report figures: 10,000 records in eight columns of Chinese text and
// one summed column on A4, as a stored template prints them. From a fresh
// query each time: the page count, page 1 painted at preview size, the whole
// PDF written; the same list into an xlsx workbook; the process's peak
// memory. Medians of the runs; a timed command, not a check.
//   qz_list_report_bench [RUNS [RECORDS]]

#include "common/FontSubstitutions.h"
#include "common/RecordingMessagePort.h"
#include "data/DatabaseSetup.h"
#include "data/QZQueryUnit.h"
#include "data/SqliteDatabase.h"
#include "exchange/QZExcelUnit.h"
#include "exchange/ReportPrinting.h"
#include "reports/ListReportRenderer.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qz;
using namespace qz::bench;

namespace {

// Ordered by record id, so every run lays out the same rows in the same order.
constexpr const char* kSql = "SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID";

// The largest resident memory of the process so far, in MB.
double peakMb()
{
    // Reads the Linux process status file; without it, or without a VmHWM line, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // VmHWM is given in kB: "VmHWM:   204800 kB" loses its six-character prefix, the first
        // number is kept, and 204800 / 1024 gives 200 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

ListReportTemplate recordTemplate()
{
    // The column widths add up to 190, which equals the A4 width of 210 mm less the two 10 mm
    // margins.
    ListReportTemplate report;
    report.titleText = QStringLiteral("[单位名称]快递记录");
    report.header = QStringLiteral("打印日期:[打印日期]");
    report.footer = QStringLiteral("第[页码]页 共[总页数]页");
    report.marginsMm = QMarginsF(10, 10, 10, 10);
    report.fontSize = 9;
    report.total = true;
    // The sum flag both right-aligns the column and marks it for summing; only FAST_MONEY sets it.
    const auto column = [](const char* field, const char* caption, double width, bool sum = false) {
        return ReportColumn{QString::fromLatin1(field), QString::fromUtf8(caption), width,
                            sum ? ReportColumn::Align::Right : ReportColumn::Align::Left, sum};
    };
    report.columns = {column("CLIENT_RECORD_ID", "记录编号", 24), column("CLIENT_ORDER_ID", "订单编号", 22),
                      column("CLIENT_ORDER_DATE", "订单日期", 20), column("CLIENT_NAME", "收货人", 20),
                      column("CLIENT_PHONE", "联系电话", 24), column("CLIENT_ADD", "收货地址", 55),
                      column("FAST_NAME", "快递公司", 15), column("FAST_MONEY", "运费", 10, true)};
    return report;
}

// Returned as a unique_ptr so each timed block owns its query; in every block the query is
// declared before the renderer, so it is destroyed after the renderer that is built from it.
std::unique_ptr<TQZQuery> openRecords(Database& db)
{
    auto query = std::make_unique<TQZQuery>(db, QStringLiteral("Query"));
    query->setSql(QString::fromLatin1(kSql));
    query->OpenQuery();
    return query;
}

std::unique_ptr<ListReportRenderer> renderer(TQZQuery& query)
{
    return std::make_unique<ListReportRenderer>(
        query, recordTemplate(), ReportRunValues{QStringLiteral("青舟速运"), QStringLiteral("2026-12-13"), true});
}

double elapsedMs(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installFontSubstitutions();
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    // At least one run; the record count is taken as given, without a lower bound.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int records = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;

    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    createDeliveredDatabase(data);
    SqliteDatabase db(data);
    fillClients(db, records);
    // Taken after the table is filled, so the summary can show memory before any report work.
    const double startMb = peakMb();

    QList<double> countMs, firstPageMs, pdfMs, xlsxMs;
    int pages = 0;
    qint64 pdfBytes = 0;
    // Each measurement sits in its own block with a new query and renderer, so every figure
    // includes opening the records, and nothing carries over from the previous block.
    for (int run = 0; run < runs; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            auto query = openRecords(db);
            auto report = renderer(*query);
            // Kept from the last run for the summary line.
            pages = report->pageCount();
            countMs.append(elapsedMs(timer));
        }
        {
            // Page 1 as the preview shows it: an A4 sheet at 96 dpi.
            QElapsedTimer timer;
            timer.start();
            auto query = openRecords(db);
            auto report = renderer(*query);
            // The page count is taken before painting, and its time is part of the page-1 figure.
            report->pageCount();
            // A4 at 96 dpi: 210 / 25.4 × 96 ≈ 793.7, rounded to 794, and 297 / 25.4 × 96 ≈ 1122.5,
            // rounded to 1123; 96 / 0.0254 rounds to 3780 dots per metre.
            QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
            image.setDotsPerMeterX(qRound(96 / 0.0254));
            image.setDotsPerMeterY(qRound(96 / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            report->paintPage(painter, 0);
            // Ended before the timer is read, so any painting the painter still holds counts in
            // the figure.
            painter.end();
            firstPageMs.append(elapsedMs(timer));
        }
        {
            const QString file = QDir(dir.path()).filePath(QStringLiteral("list.pdf"));
            QElapsedTimer timer;
            timer.start();
            auto query = openRecords(db);
            auto report = renderer(*query);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            // A failed print only warns; its time is still recorded, and the file size is whatever
            // the file holds.
            if (!printReport(*report, printer))
                std::printf("warning: the PDF was not written\n");
            pdfMs.append(elapsedMs(timer));
            pdfBytes = QFileInfo(file).size();
            QFile::remove(file);
        }
        {
            const QString file = QDir(dir.path()).filePath(QStringLiteral("list.xlsx"));
            QElapsedTimer timer;
            timer.start();
            auto query = openRecords(db);
            ExportColumnList columns;
            // The workbook gets the same fields and captions as the printed template.
            for (const ReportColumn& column : recordTemplate().columns)
                columns.append({column.field, column.caption});
            TQZExcel excel;
            excel.DataSet = query.get();
            excel.ReportName = QStringLiteral("快递记录");
            excel.ID = true;
            excel.ExportToFile(file, columns, {{QStringLiteral("青舟速运快递记录"), {}}});
            xlsxMs.append(elapsedMs(timer));
            QFile::remove(file);
        }
        std::printf("  run %d: count %.0f ms, page 1 %.0f ms, PDF %.0f ms, xlsx %.0f ms\n", run + 1, countMs.last(),
                    firstPageMs.last(), pdfMs.last(), xlsxMs.last());
    }
    // The page count and PDF size printed here come from the last run.
    std::printf("list report of %d records: %d A4 pages, PDF %.1f MB (medians of %d runs)\n", records, pages,
                pdfBytes / 1048576.0, runs);
    std::printf("  page count %.0f ms (target < 1000)\n", median(countMs));
    std::printf("  page 1 painted at preview size %.0f ms (target < 500)\n", median(firstPageMs));
    std::printf("  PDF written %.0f ms (target < 2000)\n", median(pdfMs));
    std::printf("  xlsx written %.0f ms (target < 1000)\n", median(xlsxMs));
    // VmHWM is the whole process's high-water mark, not growth per run; the targets are printed
    // for reading, not checked.
    std::printf("  peak memory %.0f MB (target < 200; %.0f MB before the first run)\n", peakMb(), startMb);
    if (!port.texts().isEmpty())
        std::printf("  messages: %s\n", qPrintable(port.texts().join(QStringLiteral(" / "))));
    return 0;
}
