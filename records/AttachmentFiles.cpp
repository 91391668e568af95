#include "records/AttachmentFiles.h"

#include "records/AttachmentRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

// Closes a descriptor when the copy leaves, whichever way.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool closeNow()
    {
        const int d = fd;
        fd = -1;
        return ::close(d) == 0;
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The kernel copies without bringing the bytes through the program where
// it can; otherwise a plain read and write loop.
bool copyContents(int in, int out)
{
    constexpr size_t kChunk = size_t(1) << 30;
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    static constexpr ssize_t kBuffer = 1 << 20;
    QByteArray buffer(kBuffer, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(kBuffer));
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(out, buffer.constData(), got))
            return false;
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

bool copyFileReplacing(const QString& from, const QString& to, bool durable)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    Descriptor in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    struct stat info {};
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    QByteArray temporary = target + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.fd < 0)
        return false;
    // mkostemp makes the file private; a copy gets the usual permissions.
    bool ok = ::fchmod(out.fd, 0666 & ~currentUmask()) == 0 && copyContents(in.fd, out.fd);
    if (ok && durable)
        ok = ::fsync(out.fd) == 0;
    ok = out.closeNow() && ok;
    // Renaming over an existing file makes the file system write the new
    // one out at once; a copy that needs no durability removes the complete
    // old one first and stays as fast as a plain copy.
    if (ok && !durable)
        ::unlink(target.constData());
    if (ok)
        ok = ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

QString ownViewingFolder(const QString& tempDirectory)
{
    if (tempDirectory.isEmpty())
        return {};
    const QString folder = tempDirectory + QStringLiteral("/qingzhou-view-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return {};
    return folder;
}

QString viewingCopyPath(const QString& tempDirectory, const QString& title)
{
    const QString name = AttachmentNamePart(title);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    const QString folder = ownViewingFolder(tempDirectory);
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + name;
}

} // namespace qz
