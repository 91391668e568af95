#pragma once

#include "data/QZQueryRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qz {

class Database;
class TQZQuery;

// Where a window keeps the contents of its templates: a folder holding one
// file per template, named by its PRINT_ID without extension, or, when no
// folder is given, the PRINT_TABLE blob of a table keyed by PRINT_ID.
struct TemplatePlace {
    QString folder;
    QString table; // used only without a folder; the main window gives none

    bool isEmpty() const { return folder.isEmpty() && table.isEmpty(); }
};

// One row of SYS_PRINT_NAME_TABLE.
struct CatalogueEntry {
    QString index; // PRINT_INDEX: the owning window's key
    QString name;  // PRINT_NAME: the title the user gave
    QString type;  // PRINT_TYPE: "M" or "MD"
    QString id;    // PRINT_ID: "BX" + time stamp

    bool operator==(const CatalogueEntry&) const = default;
};

// A window may keep this many templates; "不能超过10个报表" beyond.
constexpr int kMaxTemplatesPerWindow = 10;
QString templateLimitText();

// The statements of the catalogue as the windows' queries take them. Rows
// are addressed by PRINT_ID, since two templates may share a title. (Named
// apart from the delivered database's catalogue rows in data/.)
struct CatalogueStatements {
    QString listSql;   // of one window and kind: ":PRINT_INDEX", ":PRINT_TYPE"
    QString allSql;    // the whole catalogue ("全部数据")
    QString oneSql;    // the row of ":PRINT_ID"
    QString insertSql;
    QString modifySql;
    QString deleteSql;
};
CatalogueStatements printCatalogueStatements();
// PRINT_ID is unique: "报表模板记录编号重复".
TCheckData printIdUniqueCheck();

// The catalogue of one window and the contents of its templates. Every
// failure shows its message through the message routines and leaves the
// catalogue and the contents as they were.
class ReportTemplateStore {
public:
    ReportTemplateStore(Database& db, QString windowKey, TemplatePlace place);

    Database& database() const { return *m_db; }
    const QString& windowKey() const { return m_windowKey; }
    const TemplatePlace& place() const { return m_place; }

    // The selection window's statement: the window's rows, of one kind when
    // a type filter is given, ordered by PRINT_TYPE.
    QString catalogueSql(const QString& typeFilter = {}) const;
    QList<CatalogueEntry> catalogue(const QString& typeFilter = {}) const;
    // The first entry whose title equals `title`, case ignored.
    static std::optional<CatalogueEntry> findByTitle(const QList<CatalogueEntry>& entries, const QString& title);

    // The file of a template in the folder; empty without a folder or when
    // the id could leave it ("/", "\", ".", ".."), which counts as not found.
    QString contentPath(const QString& printId) const;
    // The stored bytes. Not found: "报表模版文件:" + path + "\n" +
    // "没有找到报表模版文件", or "数据库里没有找到报表模版文件" for the table.
    std::optional<QByteArray> readContent(const QString& printId) const;
    // Writes the bytes under the id: into the folder through a temporary
    // file renamed over the old one, or into the table (row added when
    // missing). Failure: "报表模板保存过程发生错误".
    bool writeContent(const QString& printId, const QByteArray& bytes) const;

    // Removes a template's content together with its catalogue row:
    // `deleteRow` deletes the row (normally the query's DeleteRecord, its
    // question asked before this is called, so that nothing has moved while
    // the person decides) and answers whether it did; an exception from it
    // puts everything back and goes on up. The folder's file is moved aside
    // first and removed once the row is gone, put back otherwise; the table's
    // row goes in the same transaction as the catalogue row. Failure:
    // "报表模板删除过程发生错误".
    bool deleteWithContent(const QString& printId, const std::function<bool()>& deleteRow) const;
    // Deletes the current row of a catalogue query, opened on the catalogue's
    // statements, together with its content. The question comes first, so No
    // leaves row and content alone; a refused row delete puts the content back.
    bool deleteCurrentRow(TQZQuery& catalogue) const;

private:
    Database* m_db;
    QString m_windowKey;
    TemplatePlace m_place;
};

} // namespace qz
