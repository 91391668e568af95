// Reading a workbook for the batch import: 10,000 rows of 30 columns (shared
// strings, numbers, dates) as .xlsx, the same sheet as .xls and as .csv.
// Prints the median rows per second of several opens (of wall time and of
// processor time), the peak memory growth of an open in this process, and
// beside each the floor of its bare work: inflating the parts without
// parsing them, taking the workbook stream out of its container, decoding
// the text file. A timed command, not a check.
//   qz_workbook_read_bench [ROWS [xlsx|xls|csv]]

#include "exchange/CompoundFile.h"
#include "exchange/WorkbookReader.h"

#include "BenchSupport.h"
#include "BenchWorkbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace qz;
using namespace qz::bench;

namespace {

int kRows = 10000;
constexpr int kColumns = kWorkbookColumns;
constexpr int kRuns = 7;

void writeXlsx(const QString& path)
{
    writeBenchXlsx(path, kRows);
}

void writeCsv(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QStringList header;
    for (int column = 0; column < kColumns; ++column)
        header.append(workbookColumnName(column));
    file.write(header.join(u',').toUtf8() + "\r\n");
    for (int row = 1; row <= kRows; ++row) {
        QStringList cells;
        for (int column = 0; column < kColumns; ++column) {
            switch (workbookCellKind(column)) {
            case WorkbookCell::Text: cells.append(workbookText(row, column)); break;
            case WorkbookCell::Number: cells.append(QString::number(workbookNumber(row, column), 'f', -1)); break;
            case WorkbookCell::Date: cells.append(workbookDate(row, column).toString(Qt::ISODate)); break;
            }
        }
        file.write(cells.join(u',').toUtf8() + "\r\n");
    }
}

// The same cells through python3-xlwt, the writer the tests use.
void writeXls(const QString& path)
{
    const QString script = QStringLiteral(R"(
import xlwt, datetime
ROWS, PATH = %1, '%2'
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('s')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
for c in range(30):
    sheet.write(0, c, '字段%d' % c)
start = datetime.date(2024, 1, 1)
for r in range(1, ROWS + 1):
    row = sheet.row(r)
    for c in range(30):
        if c < 12:
            v = ('顺风快递%d' % c) if c % 3 == 0 else ('浙江省杭州市西湖区文三路%d号' % (r * 7 + c)) if c % 3 == 1 else ('收货人%d-%d' % (r, c))
            row.write(c, v)
        elif c < 22:
            row.write(c, 13800138000.0 + r if c % 2 else r * 0.25 + c)
        else:
            row.write(c, start + datetime.timedelta(days=(r + c) % 700), date)
    if r % 1000 == 0:
        sheet.flush_row_data()
book.save(PATH)
)").arg(kRows).arg(path);
    QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
}

// Processor time of this process and of any process it waited for.
double cpuSeconds()
{
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}


struct Figures {
    double rowsPerSecond = 0;
    double cpuRowsPerSecond = 0; // on the processor time the open took: the figure of a machine not shared
    double peakGrowthMb = 0;
    double heldMb = 0;
    double floorRowsPerSecond = 0;
};

template <typename Floor>
Figures measure(const QString& path, Floor floor)
{
    QList<double> rates, cpuRates, peaks, floors;
    double held = 0;
    for (int run = 0; run < kRuns; ++run) {
        resetPeak();
        const double before = residentMb();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        const Workbook book = openWorkbook(path);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        cpuRates.append(kRows / (cpuSeconds() - cpuStart));
        if (!book.isOpen() || book.sheet.rowCount() != kRows) {
            std::fprintf(stderr, "%s: %s, %d rows\n", qPrintable(path), qPrintable(book.error), book.sheet.rowCount());
            std::exit(1);
        }
        rates.append(kRows / seconds);
        peaks.append(peakMb() - before);
        held = double(book.sheet.heldBytes()) / (1024.0 * 1024.0);
        timer.restart();
        floor();
        floors.append(kRows / (double(timer.nsecsElapsed()) / 1e9));
    }
    return {median(rates), median(cpuRates), largest(peaks), held, median(floors)};
}

// Inflating the parts the reader reads, without parsing them.
void inflateParts(const QString& path)
{
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    char buffer[65536];
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        while (zip_fread(file, buffer, sizeof buffer) > 0) {
        }
        zip_fclose(file);
    }
    zip_discard(archive);
}

// Mapping the file and copying the workbook stream out of its container.
void workbookStream(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const uchar* mapped = file.map(0, file.size());
    const CompoundFile container(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
    if (container.stream(u"Workbook").isEmpty())
        std::exit(1);
}

// Reading and decoding the text file.
void decodeText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (text.isEmpty())
        std::exit(1);
}

void print(const char* format, const Figures& figures)
{
    std::printf("%-5s %8.0f rows/s (%8.0f rows/s of processor time; floor %8.0f rows/s, %.2fx), "
                "peak memory growth %5.1f MB, sheet held %5.1f MB\n",
                format, figures.rowsPerSecond, figures.cpuRowsPerSecond, figures.floorRowsPerSecond,
                figures.floorRowsPerSecond / figures.rowsPerSecond, figures.peakGrowthMb, figures.heldMb);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        kRows = std::atoi(argv[1]);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto wanted = [&only](const char* format) { return only.isEmpty() || only == QLatin1StringView(format); };
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("sheet.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("sheet.xls"));
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    // Written in a child, so the writers' memory does not count as ours.
    const pid_t child = fork();
    if (child == 0) {
        if (wanted("xlsx"))
            writeXlsx(xlsx);
        if (wanted("csv"))
            writeCsv(csv);
        if (wanted("xls"))
            writeXls(xls);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("%d rows x %d columns: xlsx %.1f MB, xls %.1f MB, csv %.1f MB; median of %d opens\n", kRows, kColumns,
                QFile(xlsx).size() / 1048576.0, QFile(xls).size() / 1048576.0, QFile(csv).size() / 1048576.0, kRuns);
    if (wanted("xlsx"))
        print("xlsx", measure(xlsx, [&] { inflateParts(xlsx); }));
    if (wanted("xls"))
        print("xls", measure(xls, [&] { workbookStream(xls); }));
    if (wanted("csv"))
        print("csv", measure(csv, [&] { decodeText(csv); }));
    return 0;
}
