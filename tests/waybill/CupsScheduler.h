#pragma once

// A print scheduler of the test's own: its configuration, spool and socket in
// a temporary folder, started in the foreground and stopped by its pid. The
// process's print clients (libcups, Qt's printing) are pointed at it while it
// lives, so no queue of the machine is touched.

#include <QProcess>
#include <QTemporaryDir>

#include <QByteArray>
#include <QList>
#include <QString>

namespace qz::test {

class CupsScheduler {
public:
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Empty when the scheduler answers; otherwise why it could not start.
    const QString& failure() const { return m_failure; }

    // A queue that takes jobs; a stopped one keeps them waiting.
    bool addQueue(const QString& name, bool stopped);
    bool setDefault(const QString& name);
    bool deleteQueue(const QString& name);
    // Waiting or printing jobs of a queue, oldest first.
    QList<int> activeJobs(const QString& name) const;
    // A one-line text job, submitted in another user's name.
    bool submitAs(const QString& user, const QString& queue);
    bool cancel(const QString& queue, int job);
    // Stops the scheduler now (by its pid); the socket goes with it.
    void stop();

private:
    bool run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
    bool waitUntilAnswering();

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_cupsd;
    QString m_failure;
    QByteArray m_previousServer;
    QByteArray m_previousServerRoot;
};

} // namespace qz::test
