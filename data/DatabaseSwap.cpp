#include "data/DatabaseSwap.h"

#include "data/Database.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace qz {

namespace {

// Names inside the database folder. They begin with a dot, so that the
// folder's listing for a backup leaves them out.
const QString kStagingName = QStringLiteral(".qz-staging");
const QString kAsideName = QStringLiteral(".qz-swap-aside");
const QString kListName = QStringLiteral(".qz-swap-list");
const QString kLockName = QStringLiteral(".qz-swap.lock");
const QByteArray kListHeader = "qingzhou-swap 1";
const QByteArray kListEnd = "end";

// A swap under way in another process takes milliseconds; a start waits that long for it.
constexpr int kSwapWaitMs = 10000;

// What the swap does with one name.
enum class Move : char {
    Replaced = 'R', // live file moved aside, the staged one moved in
    Added = 'N',    // no live file; the staged one moved in
    SideFile = 'S', // the live database's log, index or journal: moved aside, nothing comes in
};

struct SwapEntry {
    Move move;
    QString name;
};

// The entries in the order they are carried out; the last one moved in (the
// database file when staged) decides whether the swap happened.
struct SwapPlan {
    QList<SwapEntry> entries;
    QString commitName;
};

std::mutex g_mutex;
QSet<QString> g_heldHere; // database folders this process stages or swaps in
std::function<void(int)> g_observer;

QString folderKey(const QString& directory)
{
    return QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
}

bool heldHere(const QString& directory)
{
    std::lock_guard guard(g_mutex);
    return g_heldHere.contains(folderKey(directory));
}

void setHeldHere(const QString& directory, bool held)
{
    std::lock_guard guard(g_mutex);
    if (held)
        g_heldHere.insert(folderKey(directory));
    else
        g_heldHere.remove(folderKey(directory));
}

QString databaseFileName()
{
    return QString::fromLatin1(kDatabaseName) + QStringLiteral(".sqlite");
}

QStringList sideFileNames()
{
    const QString db = databaseFileName();
    return {db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), db + QStringLiteral("-journal")};
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// Only files and folders no SQLite connection of this process holds locks on
// are synced here: closing a descriptor of a file drops every lock the
// process holds on it.
bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(nativePath(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool renameOver(const QString& from, const QString& to)
{
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

class SwapRun {
public:
    explicit SwapRun(const QString& directory)
        : m_dir(directory)
        , m_staging(stagingDirectoryOf(directory))
        , m_aside(QDir(directory).filePath(kAsideName))
        , m_list(QDir(directory).filePath(kListName))
    {
    }

    bool run(QString* failure);
    // Finishes or undoes whatever a killed run left, then clears the leftovers.
    void recover();

private:
    QString live(const QString& name) const { return QDir(m_dir).filePath(name); }
    QString staged(const QString& name) const { return QDir(m_staging).filePath(name); }
    QString aside(const QString& name) const { return QDir(m_aside).filePath(name); }

    bool plan(QString* failure);
    bool writeList(QString* failure);
    std::optional<SwapPlan> readList() const;
    bool moveAside(const SwapEntry& entry, QString* failure);
    bool moveIn(const QString& name, QString* failure);
    bool syncFolders(QString* failure);
    void finish();
    void undo();
    void clearLeftovers();
    void stepDone();

    QString m_dir;
    QString m_staging;
    QString m_aside;
    QString m_list;
    SwapPlan m_plan;
    int m_step = 0;
};

void SwapRun::stepDone()
{
    ++m_step;
    std::function<void(int)> observer;
    {
        std::lock_guard guard(g_mutex);
        observer = g_observer;
    }
    if (observer)
        observer(m_step);
}

bool SwapRun::plan(QString* failure)
{
    if (!QFileInfo(m_staging).isDir()) {
        *failure = QStringLiteral("没有暂存的文件: %1").arg(m_staging);
        return false;
    }
    const QString db = databaseFileName();
    const QStringList sides = sideFileNames();
    const QStringList names = QDir(m_staging).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    bool databaseStaged = false;
    for (const QString& name : names) {
        // A log staged beside a database would be replayed onto it; the
        // swap's own names are never taken from an archive.
        if (sides.contains(name) || name.startsWith(QLatin1String(".qz-")))
            continue;
        if (name == db) {
            databaseStaged = true;
            continue;
        }
        m_plan.entries.append({exists(live(name)) ? Move::Replaced : Move::Added, name});
        m_plan.commitName = name;
    }
    // The live database's own log, index and journal go whenever the database is replaced.
    if (databaseStaged) {
        for (const QString& side : sides)
            if (exists(live(side)))
                m_plan.entries.append({Move::SideFile, side});
        m_plan.entries.append({exists(live(db)) ? Move::Replaced : Move::Added, db});
        m_plan.commitName = db;
    }
    if (m_plan.commitName.isEmpty()) {
        *failure = QStringLiteral("暂存目录中没有文件: %1").arg(m_staging);
        return false;
    }
    for (const QString& name : names) {
        if (!syncPath(staged(name), false)) {
            *failure = QStringLiteral("不能写入文件 %1: %2").arg(staged(name), errnoText());
            return false;
        }
    }
    if (!syncPath(m_staging, true)) {
        *failure = QStringLiteral("不能写入目录 %1: %2").arg(m_staging, errnoText());
        return false;
    }
    return true;
}

bool SwapRun::writeList(QString* failure)
{
    QByteArray text = kListHeader + '\n';
    for (const SwapEntry& entry : m_plan.entries)
        text += char(entry.move) + QByteArray(" ") + QUrl::toPercentEncoding(entry.name) + '\n';
    text += "C " + QUrl::toPercentEncoding(m_plan.commitName) + '\n' + kListEnd + '\n';

    const QString part = m_list + QStringLiteral(".part");
    QFile file(part);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
                         && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || !renameOver(part, m_list) || !syncPath(m_dir, true)) {
        *failure = QStringLiteral("不能写入文件 %1: %2").arg(m_list, errnoText());
        QFile::remove(part);
        QFile::remove(m_list);
        return false;
    }
    return true;
}

std::optional<SwapPlan> SwapRun::readList() const
{
    QFile file(m_list);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Written whole through a renamed temporary file; anything else is no list of ours.
    if (lines.size() < 3 || lines.first() != kListHeader || lines.at(lines.size() - 2) != kListEnd)
        return std::nullopt;
    SwapPlan plan;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QByteArray& line = lines.at(i);
        if (line.size() < 3 || line.at(1) != ' ')
            return std::nullopt;
        const QString name = QUrl::fromPercentEncoding(line.mid(2));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
            return std::nullopt;
        const char kind = line.at(0);
        if (kind == 'C')
            plan.commitName = name;
        else if (kind == char(Move::Replaced) || kind == char(Move::Added) || kind == char(Move::SideFile))
            plan.entries.append({Move(kind), name});
        else
            return std::nullopt;
    }
    if (plan.commitName.isEmpty())
        return std::nullopt;
    return plan;
}

bool SwapRun::moveAside(const SwapEntry& entry, QString* failure)
{
    // The database keeps its place until the new one takes it by one rename:
    // aside goes a second name for the same file.
    const bool linked = entry.name == databaseFileName()
                        && ::link(nativePath(live(entry.name)).constData(), nativePath(aside(entry.name)).constData()) == 0;
    if (!linked && !renameOver(live(entry.name), aside(entry.name))) {
        *failure = QStringLiteral("不能移动文件 %1: %2").arg(live(entry.name), errnoText());
        return false;
    }
    return true;
}

// The folders reach the disk once per phase: the undo serves any part of a
// phase, and the database's rename comes only after everything before it.
bool SwapRun::syncFolders(QString* failure)
{
    if (syncPath(m_aside, true) && syncPath(m_dir, true))
        return true;
    *failure = QStringLiteral("不能写入目录 %1: %2").arg(m_dir, errnoText());
    return false;
}

bool SwapRun::moveIn(const QString& name, QString* failure)
{
    if (!renameOver(staged(name), live(name))) {
        *failure = QStringLiteral("不能移动文件 %1: %2").arg(staged(name), errnoText());
        return false;
    }
    return true;
}

bool SwapRun::run(QString* failure)
{
    QDir(m_aside).removeRecursively();
    if (!plan(failure)) {
        clearLeftovers();
        return false;
    }
    if (!QDir().mkpath(m_aside)) {
        *failure = QStringLiteral("不能建立目录 %1").arg(m_aside);
        clearLeftovers();
        return false;
    }
    if (!writeList(failure)) {
        clearLeftovers();
        return false;
    }
    stepDone();
    for (const SwapEntry& entry : std::as_const(m_plan.entries)) {
        if (entry.move == Move::Added)
            continue;
        if (!moveAside(entry, failure)) {
            undo();
            return false;
        }
        stepDone();
    }
    if (!syncFolders(failure)) {
        undo();
        return false;
    }
    for (const SwapEntry& entry : std::as_const(m_plan.entries)) {
        if (entry.move == Move::SideFile)
            continue;
        const bool commits = entry.name == m_plan.commitName;
        if ((commits && !syncFolders(failure)) || !moveIn(entry.name, failure)) {
            undo();
            return false;
        }
        stepDone();
    }
    // The database is in its place for good before the list that could undo it goes.
    syncPath(m_dir, true);
    finish();
    return true;
}

// The swap happened: what lies aside is the old state and goes.
void SwapRun::finish()
{
    QFile::remove(m_list);
    syncPath(m_dir, true);
    stepDone();
    QDir(m_aside).removeRecursively();
    stepDone();
    QDir(m_staging).removeRecursively();
    stepDone();
}

// Every live file as it was before the swap began.
void SwapRun::undo()
{
    for (const SwapEntry& entry : std::as_const(m_plan.entries)) {
        if (entry.move == Move::Added) {
            if (!exists(staged(entry.name)))
                QFile::remove(live(entry.name));
        } else if (exists(aside(entry.name))) {
            renameOver(aside(entry.name), live(entry.name));
        }
    }
    syncPath(m_dir, true);
    clearLeftovers();
}

void SwapRun::clearLeftovers()
{
    QFile::remove(m_list);
    QFile::remove(m_list + QStringLiteral(".part"));
    syncPath(m_dir, true);
    QDir(m_aside).removeRecursively();
    QDir(m_staging).removeRecursively();
}

void SwapRun::recover()
{
    if (exists(m_list)) {
        const std::optional<SwapPlan> plan = readList();
        if (plan) {
            m_plan = *plan;
        } else {
            // A damaged list: what lies aside is all that is known, and the
            // database decides as it always does.
            for (const QString& name : QDir(m_aside).entryList(QDir::Files | QDir::Hidden | QDir::System))
                m_plan.entries.append({Move::Replaced, name});
            m_plan.commitName = databaseFileName();
        }
        if (exists(staged(m_plan.commitName)))
            undo();
        else
            finish();
        return;
    }
    clearLeftovers();
}

bool anyLeftovers(const QString& directory)
{
    const QDir dir(directory);
    return exists(dir.filePath(kListName)) || exists(dir.filePath(kStagingName)) || exists(dir.filePath(kAsideName))
           || exists(dir.filePath(kListName + QStringLiteral(".part")));
}

std::unique_ptr<QLockFile> lockFolder(const QString& directory, int waitMs)
{
    auto lock = std::make_unique<QLockFile>(QDir(directory).filePath(kLockName));
    // Held for as long as a restore runs; only a dead holder's lock is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs))
        return nullptr;
    return lock;
}

} // namespace

QString stagingDirectoryOf(const QString& databaseDirectory)
{
    return QDir(databaseDirectory).filePath(kStagingName);
}

struct StagingLock::Held {
    QString directory;
    std::unique_ptr<QLockFile> lock;
};

StagingLock::StagingLock(const QString& databaseDirectory)
{
    if (heldHere(databaseDirectory))
        return;
    std::unique_ptr<QLockFile> lock = lockFolder(databaseDirectory, 0);
    if (!lock)
        return;
    SwapRun(databaseDirectory).recover();
    setHeldHere(databaseDirectory, true);
    m_held = std::make_unique<Held>(Held{databaseDirectory, std::move(lock)});
}

StagingLock::~StagingLock()
{
    if (!m_held)
        return;
    // Staged files nobody swapped in are no longer wanted.
    QDir(stagingDirectoryOf(m_held->directory)).removeRecursively();
    setHeldHere(m_held->directory, false);
}

bool StagingLock::isHeld() const
{
    return m_held != nullptr;
}

bool swapInStagedFiles(const QString& databaseDirectory, QString* failure)
{
    QString reason;
    std::unique_ptr<QLockFile> lock;
    if (!heldHere(databaseDirectory)) {
        lock = lockFolder(databaseDirectory, 0);
        if (!lock) {
            *failure = QStringLiteral("另一个程序正在恢复或修复这个数据库");
            return false;
        }
    }
    const bool swapped = SwapRun(databaseDirectory).run(&reason);
    if (!swapped && failure)
        *failure = reason;
    return swapped;
}

void recoverInterruptedSwap(const QString& databaseDirectory)
{
    if (!anyLeftovers(databaseDirectory) || heldHere(databaseDirectory))
        return;
    const bool swapUnderWay = exists(QDir(databaseDirectory).filePath(kListName));
    // A live holder still staging is left alone; one swapping is waited for.
    std::unique_ptr<QLockFile> lock = lockFolder(databaseDirectory, swapUnderWay ? kSwapWaitMs : 0);
    if (!lock)
        return;
    SwapRun(databaseDirectory).recover();
}

bool databaseInUse(const QString& databaseDirectory)
{
    const QString path = SqliteDatabase::databaseFilePath(databaseDirectory);
    if (!QFileInfo(path).isFile())
        return false;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(sqliteFileUri(path, "rw").constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db, 0);
    // Every open connection holds a shared lock on the file for as long as it
    // is open, also between its transactions; an exclusive one is refused
    // while any other connection exists, in this process or another.
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    const int begun = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    const bool inUse = (begun & 0xff) == SQLITE_BUSY || (begun & 0xff) == SQLITE_LOCKED;
    if (begun == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return inUse;
}

void setSwapStepObserver(std::function<void(int step)> observer)
{
    std::lock_guard guard(g_mutex);
    g_observer = std::move(observer);
}

} // namespace qz
