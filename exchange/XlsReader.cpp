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

bool writeAll(int fd, const char* data, qsizetype size)
{
    for (qsizetype written = 0; written < size;) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The answer: its kind, the size of what follows, the sheet's bytes.
[[noreturn]] void answerAndExit(int fd, const QString& path)
{
    const rlimit room{rlim_t(dataSegmentBytes()) + kLibraryRoom, rlim_t(dataSegmentBytes()) + kLibraryRoom};
    setrlimit(RLIMIT_DATA, &room);
    char kind = kSheet;
    QByteArray sheet;
    try {
        sheet = readSheetHere(path).toBytes();
    } catch (const WorkbookDamage& damage) {
        kind = answerFor(damage.cause());
    } catch (const std::bad_alloc&) {
        kind = kTooLarge;
    }
    const qint64 size = sheet.size();
    const bool sent = writeAll(fd, &kind, 1) && writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
                      writeAll(fd, sheet.constData(), sheet.size());
    _exit(sent ? 0 : 1);
}

// Reads exactly `size` bytes into `data` before the deadline.
bool readAll(int fd, char* data, qsizetype size, const QElapsedTimer& clock)
{
    for (qsizetype got = 0; got < size;) {
        const qint64 left = kTimeLimitMs - clock.elapsed();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) == 0)
            return false;
        const ssize_t n = ::read(fd, data + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// The reading process's answer: its kind first, then the sheet's bytes.
// Empty when the process died, overran its time or sent too much.
QByteArray collectAnswer(int fd, pid_t child)
{
    QElapsedTimer clock;
    clock.start();
    char kind = kDamaged;
    qint64 size = 0;
    if (!readAll(fd, &kind, 1, clock) || !readAll(fd, reinterpret_cast<char*>(&size), sizeof size, clock) ||
        size < 0 || size > kMaxAnswer) {
        kill(child, SIGKILL); // a hang, or an answer no sheet gives
        return {};
    }
    QByteArray answer(1 + size, Qt::Uninitialized);
    answer[0] = kind;
    if (!readAll(fd, answer.data() + 1, size, clock)) {
        kill(child, SIGKILL);
        return {};
    }
    return answer;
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
    if (answer.isEmpty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw WorkbookDamage(workbookCause::damaged());
    if (answer.at(0) != kSheet)
        throw WorkbookDamage(causeOf(answer.at(0)));
    std::optional<SheetData> sheet = SheetData::fromBytes(QByteArrayView(answer).sliced(1));
    if (!sheet)
        throw WorkbookDamage(workbookCause::damaged());
    return std::move(*sheet);
}

} // namespace qz
