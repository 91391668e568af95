#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

// The kinds of column the tables use: A(n) text, D date, N floating number,
// I integer, B blob.
enum class ColumnKind { Text, Date, Number, Integer, Blob };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0; // GB2312 bytes, text columns only

    bool isNumeric() const { return kind == ColumnKind::Number || kind == ColumnKind::Integer; }
};

// An index: its name and the columns or expressions it orders by.
struct IndexDef {
    QString name;
    QStringList terms;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns; // in the order SELECT * returns them
    QStringList key;          // empty: the table has no key
    QList<IndexDef> indexes;

    const ColumnDef* column(QStringView columnName) const;
    bool isKeyColumn(QStringView columnName) const;
};

// The single description of every table, column, width and key of the
// database. Creation of the delivered database, the dialect translation, the
// width checks and the typing of result columns all read it.
class SchemaDescription {
public:
    static const SchemaDescription& standard();

    const QList<TableDef>& tables() const { return m_tables; }
    const TableDef* table(QStringView tableName) const;

    // Looks a column up first in the named tables, in order, then in every
    // table; the same column name means the same kind throughout the schema.
    const ColumnDef* findColumn(QStringView columnName, const QStringList& preferredTables = {}) const;

private:
    explicit SchemaDescription(QList<TableDef> tables);
    QList<TableDef> m_tables;
    // Upper-case names → the table or the first column of that name; every
    // statement and parameter looks columns up, so these are hashed.
    QHash<QString, qsizetype> m_tableIndex;
    QHash<QString, const ColumnDef*> m_tableColumn; // "TABLE.COLUMN"
    QHash<QString, const ColumnDef*> m_anyColumn;
};

} // namespace qz
