#include "exchange/XlsReader.h"

#include "common/NumberText.h"
#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <QElapsedTimer>

#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qz {

namespace {

struct FreexlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using FreexlHandle = std::unique_ptr<const void, FreexlCloser>;

FreexlHandle openFirstSheet(const QString& path)
{
    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    FreexlHandle handle(raw);
    if (opened != FREEXL_OK)
        throw WorkbookDamage(opened == FREEXL_INSUFFICIENT_MEMORY ? workbookCause::tooLarge()
                             : opened == FREEXL_FILE_NOT_FOUND    ? workbookCause::unreadable()
                                                                  : workbookCause::damaged());
    if (freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        throw WorkbookDamage(workbookCause::damaged());
    return handle;
}

void addCell(SheetBuilder& builder, int column, const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        builder.addCell(column, CellKind::Number, QString::number(value.value.int_value));
        break;
    case FREEXL_CELL_DOUBLE:
        builder.addCell(column, CellKind::Number, plainNumberText(value.value.double_value));
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        // The library turns the file's code page into UTF-8; a text that still
        // is not UTF-8 cannot be shown as it was written.
        const QByteArrayView bytes(value.value.text_value);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        if (decoder.hasError())
            throw WorkbookDamage(workbookCause::damaged());
        builder.addCell(column, CellKind::Text, text);
        break;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        builder.addCell(column, CellKind::Date, QString::fromLatin1(value.value.text_value));
        break;
    default:
        break;
    }
}

SheetData readSheetHere(const QString& path)
{
    const FreexlHandle handle = openFirstSheet(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        throw WorkbookDamage(workbookCause::damaged());
    SheetBuilder builder;
    for (unsigned int row = 0; row < rows; ++row) {
        builder.beginRow(int(row));
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            const int read = freexl_get_cell_value(handle.get(), row, column, &value);
            if (read != FREEXL_OK)
                throw WorkbookDamage(workbookCause::damaged());
            addCell(builder, column, value);
        }
        builder.endRow();
    }
    return builder.finish();
}

// What the reading process answers: a cause, or the sheet after kSheet.
enum Answer : char { kSheet, kDamaged, kTooLarge, kTooManyRows, kUnreadable };
constexpr int kTimeLimitMs = 120000;
constexpr qsizetype kMaxAnswer = 2 * kMaxSheetBytes + 4 * 1024 * 1024;
// Room the library may take beyond what the program already uses: the
// format's largest sheet held as its cells, with its strings.
constexpr rlim_t kLibraryRoom = 1536ULL * 1024 * 1024;

Answer answerFor(const QString& cause)
{
    if (cause == workbookCause::tooLarge())
        return kTooLarge;
    if (cause == workbookCause::tooManyRows())
        return kTooManyRows;
    if (cause == workbookCause::unreadable())
        return kUnreadable;
    return kDamaged;
}

QString causeOf(char answer)
{
    switch (answer) {
    case kTooLarge:
        return workbookCause::tooLarge();
    case kTooManyRows:
        return workbookCause::tooManyRows();
    case kUnreadable:
        return workbookCause::unreadable();
    default:
        return workbookCause::damaged();
    }
}

qint64 dataSegmentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

[[noreturn]] void answerAndExit(int fd, const QString& path)
{
    const rlimit room{rlim_t(dataSegmentBytes()) + kLibraryRoom, rlim_t(dataSegmentBytes()) + kLibraryRoom};
    setrlimit(RLIMIT_DATA, &room);
    QByteArray answer;
    try {
        answer = QByteArray(1, kSheet) + readSheetHere(path).toBytes();
    } catch (const WorkbookDamage& damage) {
        answer = QByteArray(1, answerFor(damage.cause()));
    } catch (const std::bad_alloc&) {
        answer = QByteArray(1, kTooLarge);
    }
    for (qsizetype written = 0; written < answer.size();) {
        const ssize_t n = ::write(fd, answer.constData() + written, size_t(answer.size() - written));
        if (n <= 0)
            _exit(1);
        written += n;
    }
    _exit(0);
}

// Everything the reading process writes, up to the limit and the time limit.
QByteArray collectAnswer(int fd, pid_t child)
{
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        const qint64 left = kTimeLimitMs - clock.elapsed();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) == 0) {
            kill(child, SIGKILL); // the library hangs on this file
            return {};
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return answer;
        answer.append(buffer, n);
        if (answer.size() > kMaxAnswer) {
            kill(child, SIGKILL);
            return QByteArray(1, kTooLarge);
        }
    }
}

} // namespace

// The legacy-format library can corrupt its memory on a damaged file (a
// bad record length makes it free a pointer it never allocated), so it reads
// in a process of its own, with a bound on its memory and its time; the
// sheet comes back as bytes. A crash there is a damaged file here.
SheetData readXlsSheet(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw WorkbookDamage(workbookCause::unreadable());
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return readSheetHere(path);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return readSheetHere(path);
    }
    if (child == 0) {
        ::close(fds[0]);
        answerAndExit(fds[1], path);
    }
    ::close(fds[1]);
    const QByteArray answer = collectAnswer(fds[0], child);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (answer.isEmpty() || (!finished && answer.at(0) != kTooLarge))
        throw WorkbookDamage(workbookCause::damaged());
    if (answer.at(0) != kSheet)
        throw WorkbookDamage(causeOf(answer.at(0)));
    std::optional<SheetData> sheet = SheetData::fromBytes(QByteArrayView(answer).sliced(1));
    if (!sheet)
        throw WorkbookDamage(workbookCause::damaged());
    return std::move(*sheet);
}

} // namespace qz
