/*
 * Keeps one window's report catalogue in SYS_PRINT_NAME_TABLE, and each template's bytes either as
 * a file in the place's folder or as a PRINT_TABLE blob in the place's table. When a folder is
 * set, the folder decides alone. Catalogue reads build their SQL with the window key quoted
 * through sqlText, while reading, writing and deleting content choose between folder and table on
 * every call. Deleting pairs the content with a row deletion the caller supplies: the file is
 * renamed aside before the row goes and renamed back if the row stays, and the table's content row
 * is deleted in a transaction committed only after the catalogue row is gone. Most failures show a
 * warning and come back as false or nullopt.
 */
#include "reports/ReportTemplateStore.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace qz {

namespace {

const QString kCatalogueTable = QStringLiteral("SYS_PRINT_NAME_TABLE");

// The path is shown with native separators, so on Windows a folder written with '/' appears with
// '\'.
QString notFoundInFolderText(const QString& path)
{
    return QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(path) + QLatin1Char('\n')
           + QStringLiteral("没有找到报表模版文件");
}

QString notFoundInTableText()
{
    return QStringLiteral("数据库里没有找到报表模版文件");
}

QString saveFailedText()
{
    return QStringLiteral("报表模板保存过程发生错误");
}

QString deleteFailedText()
{
    return QStringLiteral("报表模板删除过程发生错误");
}

// An id names a file only when it cannot reach outside the folder.
bool isSafeFileName(const QString& printId)
{
    // Rejects the empty id, "." and "..", and any id holding either kind of slash, so joined() can
    // only name a direct child of the folder; "a/b" and "..\x" both give no path.
    return !printId.isEmpty() && printId != QLatin1String(".") && printId != QLatin1String("..")
           && !printId.contains(QLatin1Char('/')) && !printId.contains(QLatin1Char('\\'));
}

QString joined(const QString& folder, const QString& name)
{
    // Adds a '/' only when the folder lacks one: "t" with "BX1" and "t/" with "BX1" both give
    // "t/BX1".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// A free name beside the file, where it waits while its row is deleted.
QString asideName(const QString& path)
{
    // Tries "<path>.deleting" first, then "<path>.deleting1", "<path>.deleting2" and so on, until
    // it finds a name that does not exist yet.
    QString aside = path + QStringLiteral(".deleting");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".deleting%1").arg(n);
    return aside;
}

QString contentRowCondition(const QString& printId)
{
    // Only the id is quoted through sqlText before it goes into the WHERE clause; the leading
    // space lets the clause follow a table name directly.
    return QStringLiteral(" WHERE PRINT_ID = '") + sqlText(printId) + QStringLiteral("'");
}

} // namespace

QString templateLimitText()
{
    return QStringLiteral("不能超过10个报表");
}

CatalogueStatements printCatalogueStatements()
{
    CatalogueStatements s;
    // This statement binds both the window key and the kind, whereas catalogueSql writes them in
    // as quoted literals and can leave the kind out.
    s.listSql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND PRINT_TYPE = "
                               ":PRINT_TYPE");
    s.allSql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE");
    s.oneSql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID");
    s.insertSql = QStringList{QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE"),
                              QStringLiteral("  (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"),
                              QStringLiteral("VALUES"),
                              QStringLiteral("  (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)")}
                      .join(QLatin1Char('\n'));
    // The WHERE clause uses :OLD_PRINT_ID, so a row whose PRINT_ID is being changed is still found
    // under the id it held before.
    s.modifySql = QStringList{QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE"),
                              QStringLiteral("SET"),
                              QStringLiteral("  PRINT_INDEX = :PRINT_INDEX,"),
                              QStringLiteral("  PRINT_NAME = :PRINT_NAME,"),
                              QStringLiteral("  PRINT_TYPE = :PRINT_TYPE,"),
                              QStringLiteral("  PRINT_ID = :PRINT_ID"),
                              QStringLiteral("WHERE"),
                              QStringLiteral("  PRINT_ID = :OLD_PRINT_ID")}
                      .join(QLatin1Char('\n'));
    // The row to delete is also found through :OLD_PRINT_ID, the id it held before any edit.
    s.deleteSql = QStringList{QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"), QStringLiteral("WHERE"),
                              QStringLiteral("  PRINT_ID = :OLD_PRINT_ID")}
                      .join(QLatin1Char('\n'));
    return s;
}

TCheckData printIdUniqueCheck()
{
    TCheckData check;
    // Only the first part is filled in, and the select text ends with an open WHERE clause.
    check.parts[0] = {QStringLiteral("PRINT_ID"), QStringLiteral("PRINT_ID"), {}, QStringLiteral("C")};
    check.message = QStringLiteral("报表模板记录编号重复");
    check.fieldName = QStringLiteral("PRINT_ID");
    check.selectText = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    check.mustBeAbsent = true;
    check.alwaysRun = true;
    return check;
}

ReportTemplateStore::ReportTemplateStore(Database& db, QString windowKey, TemplatePlace place)
    : m_db(&db)
    , m_windowKey(std::move(windowKey))
    , m_place(std::move(place))
{
}

QString ReportTemplateStore::catalogueSql(const QString& typeFilter) const
{
    // PRINT_INDEX must equal the quoted window key, so only this window's rows are listed. An
    // empty filter keeps every kind, and the rows always come ordered by PRINT_TYPE.
    QString sql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = '") + sqlText(m_windowKey)
                  + QStringLiteral("'");
    if (!typeFilter.isEmpty())
        sql += QStringLiteral(" AND PRINT_TYPE = '") + sqlText(typeFilter) + QStringLiteral("'");
    return sql + QStringLiteral(" ORDER BY PRINT_TYPE");
}

QList<CatalogueEntry> ReportTemplateStore::catalogue(const QString& typeFilter) const
{
    QList<CatalogueEntry> entries;
    // Nothing here catches exceptions, so anything that OpenSql or the result set throws goes on
    // to the caller rather than giving an empty list.
    const std::unique_ptr<ResultSet> rows = OpenSql(*m_db, catalogueSql(typeFilter));
    // The walk starts at first() and ends when next() finds no more rows; an empty result gives an
    // empty list.
    for (bool more = rows->first(); more; more = rows->next())
        entries.append({rows->text(QStringLiteral("PRINT_INDEX")), rows->text(QStringLiteral("PRINT_NAME")),
                        rows->text(QStringLiteral("PRINT_TYPE")), rows->text(QStringLiteral("PRINT_ID"))});
    return entries;
}

std::optional<CatalogueEntry> ReportTemplateStore::findByTitle(const QList<CatalogueEntry>& entries,
                                                               const QString& title)
{
    // The first match in list order wins, so of two titles that differ only in case, the earlier
    // one is returned; an empty list gives nullopt.
    for (const CatalogueEntry& entry : entries)
        if (entry.name.compare(title, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

QString ReportTemplateStore::contentPath(const QString& printId) const
{
    if (m_place.folder.isEmpty() || !isSafeFileName(printId))
        return {};
    return joined(m_place.folder, printId);
}

std::optional<QByteArray> ReportTemplateStore::readContent(const QString& printId) const
{
    // With a folder set, the table is never consulted, even when the file is missing.
    if (!m_place.folder.isEmpty()) {
        const QString path = contentPath(printId);
        QFile file(path);
        // A rejected id, a missing file, a directory and a file that will not open all end in the
        // same not-found message.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            // An id that could leave the folder is shown as written, never looked up.
            ShowWarningMessage(notFoundInFolderText(path.isEmpty() ? joined(m_place.folder, printId) : path));
            return std::nullopt;
        }
        // An empty file gives empty bytes, not nullopt.
        return file.readAll();
    }
    // An empty id never reaches the database and goes straight to the not-found message.
    if (!m_place.table.isEmpty() && !printId.isEmpty()) {
        try {
            const std::unique_ptr<ResultSet> row = OpenSql(
                *m_db, QStringLiteral("SELECT * FROM ") + m_place.table + contentRowCondition(printId));
            // When no row is found, control falls through to the not-found message below, the same
            // as after a caught DatabaseError.
            if (row->first())
                return row->value(QStringLiteral("PRINT_TABLE")).toByteArray();
        } catch (const DatabaseError&) {
            // A missing or damaged table holds no template either.
        }
    }
    ShowWarningMessage(notFoundInTableText());
    return std::nullopt;
}

bool ReportTemplateStore::writeContent(const QString& printId, const QByteArray& bytes) const
{
    if (!m_place.folder.isEmpty()) {
        const QString path = contentPath(printId);
        // The old content stays whole until the new one is complete.
        QSaveFile file(path);
        // The checks stop at the first failure. An empty path skips the open, a short write skips
        // the commit, and only commit() puts the new file in place of the old one.
        const bool written = !path.isEmpty() && file.open(QIODevice::WriteOnly)
                             && file.write(bytes) == bytes.size() && file.commit();
        if (!written) {
            // Cancelling the open save file drops its temporary data, so the previous file stays
            // as it was.
            if (file.isOpen())
                file.cancelWriting();
            ShowWarningMessage(saveFailedText());
        }
        return written;
    }
    // Without a folder, an empty table name or an empty id fails at once with the save message.
    if (m_place.table.isEmpty() || printId.isEmpty()) {
        ShowWarningMessage(saveFailedText());
        return false;
    }
    try {
        const QVariantMap params{{QStringLiteral("PRINT_ID"), printId}, {QStringLiteral("PRINT_TABLE"), bytes}};
        // The update and any insert share one transaction, which is committed only when both have
        // run without throwing.
        TransactionGuard tx(*m_db);
        const int changed = m_db->execute(QStringLiteral("UPDATE ") + m_place.table
                                              + QStringLiteral(" SET PRINT_TABLE = :PRINT_TABLE WHERE PRINT_ID = :PRINT_ID"),
                                          params);
        // An update that touched no row means the id has no content row yet, so one is inserted.
        // For an id that already has a row, only the update runs.
        if (changed == 0)
            m_db->execute(QStringLiteral("INSERT INTO ") + m_place.table
                              + QStringLiteral(" (PRINT_ID, PRINT_TABLE) VALUES (:PRINT_ID, :PRINT_TABLE)"),
                          params);
        tx.commit();
        return true;
    } catch (const DatabaseError&) {
        ShowWarningMessage(saveFailedText());
        return false;
    }
}

bool ReportTemplateStore::deleteWithContent(const QString& printId, const std::function<bool()>& deleteRow) const
{
    if (!m_place.folder.isEmpty()) {
        const QString path = contentPath(printId);
        // Without a file (or with an id that names none) only the row goes.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return deleteRow();
        // The file is renamed before the row is deleted, so a deletion that fails can bring it
        // back under its own name.
        const QString aside = asideName(path);
        // If the file cannot be moved, neither the file nor the row is touched.
        if (!QFile::rename(path, aside)) {
            ShowWarningMessage(deleteFailedText());
            return false;
        }
        bool deleted = false;
        try {
            deleted = deleteRow();
        } catch (...) {
            // The file goes back under its own name and the same exception carries on to the
            // caller; the result of this rename is not checked.
            QFile::rename(aside, path);
            throw;
        }
        if (!deleted) {
            // A refused row deletion restores the file without showing a message here.
            QFile::rename(aside, path);
            return false;
        }
        // The row is gone: a file left over under its aside name belongs to nothing.
        QFile::remove(aside);
        return true;
    }
    // With neither a folder nor a table, only the row is deleted.
    if (m_place.table.isEmpty())
        return deleteRow();
    // Both deletions happen inside this transaction, and every early return below leaves it
    // uncommitted.
    TransactionGuard tx(*m_db);
    if (!ExecSql(*m_db, QStringLiteral("DELETE FROM ") + m_place.table + contentRowCondition(printId))) {
        ShowWarningMessage(deleteFailedText());
        return false;
    }
    // When the row stays, the function returns before the commit and shows no message of its own.
    if (!deleteRow())
        return false;
    try {
        // Only a failed commit is caught here; a DatabaseError from deleteRow itself goes on to
        // the caller.
        tx.commit();
    } catch (const DatabaseError&) {
        ShowWarningMessage(deleteFailedText());
        return false;
    }
    return true;
}

bool ReportTemplateStore::deleteCurrentRow(TQZQuery& catalogue) const
{
    // The id is read before the question, from the row that is current at that moment.
    const QString printId = catalogue.fieldText(QStringLiteral("PRINT_ID"));
    // A No answer returns before any file or row is touched.
    if (!AskQuestion(QStringLiteral("请确认是否删除")))
        return false;
    return deleteWithContent(printId, [&catalogue] {
        catalogue.setSkipConfirmation(true); // asked above
        try {
            catalogue.DeleteRecord();
        } catch (const SilentAbort&) {
            // Refused with its message; row and content stay.
            catalogue.setSkipConfirmation(false);
            // The skip flag is reset only on this path. Any other exception from DeleteRecord
            // leaves the lambda, and deleteWithContent then puts the file back.
            return false;
        }
        return true;
    });
}

} // namespace qz
