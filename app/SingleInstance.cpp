/*
 * Keeps a second copy of the program from running alongside the first. The lock file "QZ"+title
 * decides which copy owns the run. The owner listens on a local socket of the same name. A copy
 * that cannot take the lock connects and sends "activate\n", and the owner answers by emitting
 * activationRequested. The destructor closes the server and releases the lock only if this object
 * holds them.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

namespace qz {

namespace {

// The listening side only checks that what it read contains "activate"; the newline is not needed
// for the match.
constexpr char kActivateRequest[] = "activate\n";
constexpr int kSocketTimeoutMs = 2000;

QString lockFilePath(const QString& directory, const QString& name)
{
    // An empty directory means the temporary folder; the title "X" gives "QZX.lock" there.
    return QDir(directory.isEmpty() ? QDir::tempPath() : directory).filePath(name + QStringLiteral(".lock"));
}

} // namespace

SingleInstance::SingleInstance(const QString& applicationTitle, const QString& lockDirectory, QObject* parent)
    : QObject(parent)
    , m_name(lockName(applicationTitle))
    , m_lock(lockFilePath(lockDirectory, m_name))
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
    // tryLock(0) does not wait: a copy holding the lock makes this call fail at once.
    if (!m_lock.tryLock(0)) {
        askRunningCopyForward();
        return false;
    }
    m_held = true;
    // The lock is ours, so a socket of this name is left over from a crash.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    // Each waiting connection is served; its socket deletes itself when the other side
    // disconnects.
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("activate"))
                    emit activationRequested();
            });
        }
    });
    m_server->listen(m_name);
    return true;
}

void SingleInstance::askRunningCopyForward() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // If no owner answers within two seconds the request is dropped without notice; acquire still
    // returns false.
    if (!socket.waitForConnected(kSocketTimeoutMs))
        return;
    socket.write(kActivateRequest);
    // The write is allowed to finish before disconnecting, so the request is not thrown away with
    // the connection.
    socket.waitForBytesWritten(kSocketTimeoutMs);
    socket.disconnectFromServer();
}

} // namespace qz
