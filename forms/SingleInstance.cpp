#include "forms/SingleInstance.h"

#include "data/AliasConfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace qz {

namespace {

constexpr char kActivateRequest[] = "activate\n";
constexpr int kSocketTimeoutMs = 2000;

// Unix socket paths are short (108 bytes with the terminating zero).
constexpr qsizetype kMaxSocketPath = 100;

// Per user, not per temporary folder: a copy started with another TMPDIR
// must still find the first.
QString lockFolder(const QString& directory)
{
    if (!directory.isEmpty())
        return directory;
    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = configDirectory();
    QDir().mkpath(folder);
    return folder;
}

// The socket lies beside its lock; a folder too deep for a socket path
// gets one named after the folder instead.
QString socketPath(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".socket"));
    if (QFile::encodeName(path).size() <= kMaxSocketPath)
        return path;
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return name + QLatin1Char('-') + QString::fromLatin1(hash);
}

} // namespace

SingleInstance::SingleInstance(const QString& applicationTitle, const QString& lockDirectory, QObject* parent)
    : QObject(parent)
    , m_socketName(socketPath(lockFolder(lockDirectory), lockName(applicationTitle)))
    , m_lock(QDir(lockFolder(lockDirectory)).filePath(lockName(applicationTitle) + QStringLiteral(".lock")))
{
    // A lock left by a copy that crashed is taken over at once.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_held)
        m_lock.unlock();
}

QString SingleInstance::lockName(const QString& applicationTitle)
{
    return QStringLiteral("QZ") + applicationTitle;
}

bool SingleInstance::acquire()
{
    if (m_held)
        return true;
    if (!m_lock.tryLock(0)) {
        askRunningCopyForward();
        return false;
    }
    m_held = true;
    // The lock is ours, so a socket of this name is left over from a crash.
    QLocalServer::removeServer(m_socketName);
    m_server = std::make_unique<QLocalServer>();
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("activate"))
                    emit activationRequested();
            });
        }
    });
    m_server->listen(m_socketName);
    return true;
}

void SingleInstance::askRunningCopyForward() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(kSocketTimeoutMs))
        return;
    socket.write(kActivateRequest);
    socket.waitForBytesWritten(kSocketTimeoutMs);
    socket.disconnectFromServer();
}

} // namespace qz
