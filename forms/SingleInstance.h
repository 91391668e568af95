#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace qz {

// Keeps the program to one copy per user. The first copy holds a lock file
// named "QZ" + the application title and listens on a local socket of that
// name beside it; a later copy finds the lock, asks the first to come
// forward through the socket and learns that it must end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `lockDirectory` empty: the user's runtime folder ($XDG_RUNTIME_DIR),
    // else the configuration folder.
    explicit SingleInstance(const QString& applicationTitle, const QString& lockDirectory = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString lockName(const QString& applicationTitle);

    // True when this is the only copy (the lock is now ours until destruction).
    // False when another copy runs; that copy has been asked to come forward.
    bool acquire();
    bool isHeld() const { return m_held; }

signals:
    // Another copy asked this one to come forward (restored when minimised).
    void activationRequested();

private:
    void askRunningCopyForward() const;

    QString m_socketName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_held = false;
};

} // namespace qz
