#include "common/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace qz {

namespace {

constexpr char kActivateRequest[] = "activate\n";
constexpr int kSocketTimeoutMs = 2000;

QString lockFilePath(const QString& directory, const QString& name)
{
    return QDir(directory.isEmpty() ? QDir::tempPath() : directory).filePath(name + QStringLiteral(".lock"));
}

// The socket is machine-wide while a lock may live in a folder of its own
// (tests run copies side by side): such a lock gets a socket of its own too.
QString socketName(const QString& directory, const QString& name)
{
    if (directory.isEmpty())
        return name;
    const QByteArray folder = QDir(directory).absolutePath().toUtf8();
    return name + QLatin1Char('-')
           + QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

SingleInstance::SingleInstance(const QString& applicationTitle, const QString& lockDirectory, QObject* parent)
    : QObject(parent)
    , m_socketName(socketName(lockDirectory, lockName(applicationTitle)))
    , m_lock(lockFilePath(lockDirectory, lockName(applicationTitle)))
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
