/*
 * Runs a private CUPS scheduler for tests, entirely inside a temporary folder. The constructor
 * builds the folder tree and two configuration files, then points CUPS_SERVER and CUPS_SERVERROOT
 * at that folder's socket and conf directory, so that libcups in this process and every tool
 * started later reach this scheduler. It then launches cupsd in the foreground and polls until the
 * socket accepts a connection. Any failed step records a reason in m_failure and returns early,
 * which leaves the remaining steps undone. Queue changes and job submission run lpadmin,
 * cupsdisable and lp through run(), while job listing and cancelling call libcups on its default
 * connection. The destructor stops cupsd and puts both variables back as they were.
 */
#include "CupsScheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

namespace qz::test {

namespace {

// Creates or truncates the file. The result is true when the open works and write() does not
// return -1.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

CupsScheduler::CupsScheduler()
    // A short folder: the socket's path must fit a Unix socket address.
    : m_dir(QStringLiteral("/tmp/qzcups-XXXXXX"))
    , m_previousServer(qgetenv("CUPS_SERVER"))
    , m_previousServerRoot(qgetenv("CUPS_SERVERROOT"))
{
    // QTemporaryDir fills the XXXXXX of the template with random characters; isValid() is false
    // when no such folder could be created.
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = m_dir.path();
    // QTemporaryDir creates the folder owner-only (0700). This widens it to 0755, so users other
    // than the owner can enter it and read what it holds.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // These subfolders are the ServerRoot, RequestRoot, TempDir, CacheDir, StateDir and log paths
    // that cups-files.conf names below. mkpath also creates the parents (conf, spool).
    QDir(root).mkpath(QStringLiteral("conf/ppd"));
    QDir(root).mkpath(QStringLiteral("conf/ssl"));
    QDir(root).mkpath(QStringLiteral("spool/tmp"));
    QDir(root).mkpath(QStringLiteral("cache"));
    QDir(root).mkpath(QStringLiteral("state"));
    QDir(root).mkpath(QStringLiteral("log"));
    // The Listen line of cupsd.conf uses this path, so cupsd listens on a Unix domain socket and
    // not on a TCP port.
    m_socket = root + QStringLiteral("/cups.sock");

    const bool written
        = writeFile(root + QStringLiteral("/conf/cupsd.conf"),
                    QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                        .arg(m_socket))
          && writeFile(root + QStringLiteral("/conf/cups-files.conf"),
                       QStringLiteral("User lp\nGroup lp\nSystemGroup root\nServerRoot %1/conf\n"
                                      "RequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                                      "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                      "PageLog %1/log/page_log\nFileDevice Yes\n")
                           .arg(root));
    if (!written) {
        m_failure = QStringLiteral("cannot write the scheduler's configuration");
        return;
    }

    // Clients of this process (and the tools started below) talk to this scheduler
    // and read their defaults from its folder, never the machine's.
    qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
    qputenv("CUPS_SERVERROOT", (root + QStringLiteral("/conf")).toLocal8Bit());
    // Makes libcups drop any server name it has already looked up, so the next request takes it
    // from CUPS_SERVER again.
    cupsSetServer(nullptr);

    // Merging stdout and stderr lets one readAll() return everything cupsd printed when it fails
    // to answer.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as this QProcess's own child, so terminate() and kill() in
    // stop() reach the scheduler itself. -c and -s name the two files written above.
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
    // waitForStarted only confirms that the program was launched; whether it serves requests is
    // checked next.
    if (!m_cupsd.waitForStarted(5000)) {
        m_failure = QStringLiteral("cupsd does not start: ") + m_cupsd.errorString();
        return;
    }
    // The failure text joins cupsd's own output with its error log. If the log cannot be opened,
    // that part is empty.
    if (!waitUntilAnswering()) {
        QFile log(root + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("cupsd does not answer: ") + QString::fromLocal8Bit(m_cupsd.readAll())
                    + QString::fromLocal8Bit(log.readAll());
    }
}

// The order is stop() first, then the environment: while cupsd runs, clients still find it through
// the variables.
CupsScheduler::~CupsScheduler()
{
    stop();
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to "".
    // So isNull restores an empty value instead of unsetting it.
    if (m_previousServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_previousServer);
    if (m_previousServerRoot.isNull())
        qunsetenv("CUPS_SERVERROOT");
    else
        qputenv("CUPS_SERVERROOT", m_previousServerRoot);
    // Clears libcups' cached server again, so later clients follow the restored variables.
    cupsSetServer(nullptr);
}

// Polls every 50 ms for up to 10 s. Returns true on the first connection that opens, and that
// connection is closed again.
bool CupsScheduler::waitUntilAnswering()
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // cupsd exiting (for example on a bad configuration) ends the wait at once instead of
        // spending the full 10 s.
        if (m_cupsd.state() != QProcess::Running)
            return false;
        // The socket file appears only once cupsd has bound it; connecting earlier would fail
        // anyway.
        if (QFile::exists(m_socket)) {
            // A host given as a socket path makes libcups connect over the Unix socket, so port 0
            // is not used. The connection is blocking and unencrypted, and each attempt has a 1000
            // ms timeout.
            http_t* http = httpConnect2(m_socket.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
            if (http) {
                httpClose(http);
                return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

// Returns at once if cupsd never started or has already exited, so the destructor's call after an
// explicit stop() does nothing.
void CupsScheduler::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate(); // SIGTERM to the scheduler's own pid
    // SIGTERM gets 5 s. After that SIGKILL is sent, with 2 more seconds to reap the process.
    if (!m_cupsd.waitForFinished(5000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
}

// Tools are looked up on PATH and reach the scheduler through the environment the constructor set.
// Success means the tool started within 5 s, then exited normally with code 0 within 10 s.
bool CupsScheduler::run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(5000))
        return false;
    // An empty input writes nothing, but stdin is still closed below. A tool that reads its job
    // from stdin therefore sees end of input instead of waiting.
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// lpadmin -E enables the queue and lets it accept jobs. The && order means cupsdisable runs only
// when stopped is true and the queue was created.
bool CupsScheduler::addQueue(const QString& name, bool stopped)
{
    // Jobs go nowhere: the queue only has to hold and count them.
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("file:///dev/null")}))
        return false;
    return !stopped || run(QStringLiteral("cupsdisable"), {name});
}

// -d makes the queue the scheduler's default destination.
bool CupsScheduler::setDefault(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool CupsScheduler::deleteQueue(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// -U sends the request under the given user name. With no file argument, lp reads the job text
// from stdin, which run() supplies and then closes.
bool CupsScheduler::submitAs(const QString& user, const QString& queue)
{
    return run(QStringLiteral("lp"), {QStringLiteral("-U"), user, QStringLiteral("-d"), queue}, "a waiting job\n");
}

// Lists the queue's pending, held and processing jobs from all users (the "my jobs" flag is 0).
QList<int> CupsScheduler::activeJobs(const QString& name) const
{
    cups_job_t* jobs = nullptr;
    // If the request fails, count is -1, so the loop adds nothing and an empty list is returned.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.toLocal8Bit().constData(), 0,
                                   CUPS_WHICHJOBS_ACTIVE);
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids.append(jobs[i].id);
    // The libcups array is freed after the ids are copied out; ids then holds the only copy.
    cupsFreeJobs(count, jobs);
    // The scheduler's reply is not relied on for order, so the ids are sorted ascending here.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A purge flag of 0 cancels the job without purging its history. Only an IPP_STATUS_OK reply
// counts as success.
bool CupsScheduler::cancel(const QString& queue, int job)
{
    return cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toLocal8Bit().constData(), job, 0) == IPP_STATUS_OK;
}

} // namespace qz::test
