/*
 * Builds the one fixed list of tables, each with its columns, key and indexes, and answers lookups
 * on it by table and by column, in any letter case. Helper builders keep repeated shapes alike:
 * the audit columns, attachment lists, pick lists and grid settings. The constructor hashes
 * upper-case names to the table's position and to pointers into the column lists. These pointers
 * hold because standard() builds the list once and nothing changes it afterwards.
 */
#include "data/SchemaDescription.h"

namespace qz {

namespace {

// Width of a text column declared without one.
constexpr int kDefaultTextWidth = 20;

// Text column; a width left out defaults to 20 bytes.
ColumnDef A(const char* name, int width = kDefaultTextWidth)
{
    return {QString::fromLatin1(name), ColumnKind::Text, width};
}
// Non-text kinds get width 0, since width applies to text columns only.
ColumnDef D(const char* name) { return {QString::fromLatin1(name), ColumnKind::Date, 0}; }
ColumnDef N(const char* name) { return {QString::fromLatin1(name), ColumnKind::Number, 0}; }
ColumnDef I(const char* name) { return {QString::fromLatin1(name), ColumnKind::Integer, 0}; }
ColumnDef B(const char* name) { return {QString::fromLatin1(name), ColumnKind::Blob, 0}; }

// Audit columns in the order most tables carry them.
QList<ColumnDef> editCreateAudit()
{
    // SYS_USER_TABLE lists these columns with CREATE before EDIT, so it spells them out instead of
    // using this helper.
    return {A("EDIT_NAME"), D("EDIT_DATE"), A("CREATE_NAME"), D("CREATE_DATE")};
}

IndexDef columnIndex(const char* table, const char* column)
{
    // The index is named table and column joined by an underscore, e.g. "QZ_CLIENT_TABLE_STATUS",
    // and orders by that column alone.
    return {QStringLiteral("%1_%2").arg(QLatin1String(table), QLatin1String(column)), {QString::fromLatin1(column)}};
}

TableDef clientTable()
{
    // Column order here is the order SELECT * returns, so inserting a column shifts the position
    // of every column after it.
    QList<ColumnDef> c{
        A("CLIENT_RECORD_ID", 16), A("CLIENT_ORDER_ID", 30), D("CLIENT_ORDER_DATE"),
        A("CLIENT_NAME", 50), A("CLIENT_PHONE", 30), A("CLIENT_HANDSET_PHONE", 30),
        A("CLIENT_ADD", 180), A("CLIENT_POSTCODE", 10), A("FAST_NAME"), A("FAST_ID", 30),
        N("FAST_MONEY"), A("CLIENT_EMPLOYEE_NAME"),
        D("DATE_FIELD1"), D("DATE_FIELD2"), D("DATE_FIELD3")};
    // TEXT_FIELD1 to TEXT_FIELD8 are 50 wide; TEXT_FIELD9 follows at 160.
    for (int i = 1; i <= 8; ++i)
        c.append({QStringLiteral("TEXT_FIELD%1").arg(i), ColumnKind::Text, 50});
    c += {A("TEXT_FIELD9", 160), A("TEXT_NOTE", 160),
          N("NUMBER_FIELD1"), N("NUMBER_FIELD2"), N("NUMBER_FIELD3"),
          N("CLIENT_POSTCODE_WIDTH"), A("STATUS", 10), A("VERIFY_NAME"), D("VERIFY_DATE"),
          A("EDIT_NAME"), D("EDIT_DATE"), A("CREATE_NAME"), D("CREATE_DATE")};
    // Keyed on CLIENT_RECORD_ID alone. The last index orders by two expressions: the first six
    // characters of CLIENT_ORDER_ID, then its next ten.
    return {QStringLiteral("QZ_CLIENT_TABLE"), c, {QStringLiteral("CLIENT_RECORD_ID")},
            {columnIndex("QZ_CLIENT_TABLE", "CLIENT_ORDER_ID"), columnIndex("QZ_CLIENT_TABLE", "CREATE_DATE"),
             columnIndex("QZ_CLIENT_TABLE", "CLIENT_ORDER_DATE"), columnIndex("QZ_CLIENT_TABLE", "STATUS"),
             // The monthly order counter reads the largest tail of one month's
             // numbers; this index keeps that from reading the whole table.
             {QStringLiteral("QZ_CLIENT_TABLE_ORDER_MONTH"),
              {QStringLiteral("substr(CLIENT_ORDER_ID, 1, 6)"), QStringLiteral("substr(CLIENT_ORDER_ID, 7, 10)")}}}};
}

TableDef attachmentTable(const char* table, const char* idColumn, const char* titleColumn,
                         const char* orderColumn)
{
    // Every attachment row carries the record it belongs to, its own id, a title, an order number
    // and a note, followed by the audit columns.
    const QList<ColumnDef> c = QList<ColumnDef>{A("CLIENT_RECORD_ID", 16), A(idColumn, 16),
                                                A(titleColumn, 255), I(orderColumn), A("NOTE", 255)}
                               + editCreateAudit();
    // The key pairs the record with the item's own id, so the same item id may appear under
    // different records.
    return {QString::fromLatin1(table), c,
            {QStringLiteral("CLIENT_RECORD_ID"), QString::fromLatin1(idColumn)},
            {}};
}

// A pick list holds the values offered for one record column; its value
// column is as wide as the record column it feeds.
TableDef pickListTable(const QString& valueColumn, int width)
{
    // Keyed on its value column, so each offered value appears once.
    const QList<ColumnDef> c = QList<ColumnDef>{{valueColumn, ColumnKind::Text, width}} + editCreateAudit();
    // The general pattern would give "QZ_CLIENT_CLIENT_EMPLOYEE_NAME_TABLE" for this column, so
    // the name is given directly. TEXT_FIELD3, for example, gives "QZ_CLIENT_TEXT_FIELD3_TABLE".
    const QString table = valueColumn == QLatin1String("CLIENT_EMPLOYEE_NAME")
                              ? QStringLiteral("QZ_CLIENT_EMPLOYEE_NAME_TABLE")
                              : QStringLiteral("QZ_CLIENT_%1_TABLE").arg(valueColumn);
    return {table, c, {valueColumn}, {}};
}

// Per-user grid layouts; the two attachment list settings share the shape.
TableDef gridSettingsTable(const char* table)
{
    // A layout row is keyed on user, form, grid and field, so each field has one width and order
    // per grid and user.
    return {QString::fromLatin1(table),
            {A("USE_ID", 10), A("FORM_NAME", 60), A("DBGRID_NAME", 60), A("FIELD_NAME", 40),
             N("FIELD_WIDTH"), N("FIELD_ORDER")},
            {QStringLiteral("USE_ID"), QStringLiteral("FORM_NAME"), QStringLiteral("DBGRID_NAME"),
             QStringLiteral("FIELD_NAME")},
            {}};
}

QList<TableDef> buildTables()
{
    // Yes/no and name columns whose width the forms never state get room
    // enough for every value written to them.
    constexpr int kYesNoWidth = 10;
    constexpr int kCatalogueNameWidth = 40;

    // The order of appends is the order tables() returns, and it decides which table's column
    // findColumn() finds first for a shared name.
    QList<TableDef> t;
    t.append(clientTable());
    t.append(attachmentTable("QZ_CLIENT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME",
                             "FILE_ORDER"));
    t.append(attachmentTable("QZ_CLIENT_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID",
                             "PICTURE_TITLE_NAME", "PICTURE_ORDER"));
    // Widths match the client columns the lists feed: 160 for TEXT_FIELD9 and 50 for TEXT_FIELD1
    // to TEXT_FIELD8.
    for (int i = 1; i <= 9; ++i)
        t.append(pickListTable(QStringLiteral("TEXT_FIELD%1").arg(i), i == 9 ? 160 : 50));
    // 20, like CLIENT_EMPLOYEE_NAME in the client table, which takes the default width.
    t.append(pickListTable(QStringLiteral("CLIENT_EMPLOYEE_NAME"), kDefaultTextWidth));

    // The sample courier's insert fills every column here except the audit ones.
    t.append({QStringLiteral("QZ_FAST_NAME_TABLE"),
              QList<ColumnDef>{A("FAST_ID", 16), A("FAST_NAME"), N("FAST_STANDARD_MONEY"),
                               A("FAST_DEFAULT", 10), A("NOTE", 120), N("FAST_NAME_WIDTH"),
                               N("FAST_NAME_HEIGHT"), N("FAST_TOP"), N("FAST_BOTTOM"), N("FAST_LEFT"),
                               A("PICTURE_EXTNAME", 10)}
                  + editCreateAudit(),
              {QStringLiteral("FAST_ID")},
              {}});
    // FIELD_FONT_NAME is 40 wide: "仿宋_GB2312", the font new layout rows get,
    // takes 11 bytes.
    t.append({QStringLiteral("QZ_FAST_NAME_PRINT_TABLE"),
              {A("FIELD_RECORD_ID", 16), A("FAST_ID", 16), A("FIELD_NAME", 40),
               A("FIELD_DISPLAY_NAME", 40), A("FIELD_FONT_NAME", 40), I("FIELD_FONT_SIZE"),
               N("FIELD_NAME_LEFT"), N("FIELD_NAME_TOP"), N("FIELD_FONT_NUMBER"),
               A("FIELD_TABLE_NAME", 30)},
              {QStringLiteral("FIELD_RECORD_ID")},
              {columnIndex("QZ_FAST_NAME_PRINT_TABLE", "FAST_ID")}});

    t.append({QStringLiteral("SYS_COMPANY_TABLE"),
              QList<ColumnDef>{A("COMPANY_ID", 6), A("COMPANY_NAME", 40), A("COMPANY_EMPLOYEE_NAME"),
                               A("COMPANY_ADDRESS", 60), A("COMPANY_POSTCODE", 10), A("COMPANY_PHONE"),
                               A("COMPANY_HANDSET_PHONE"), A("COMPANY_CITY", 30), A("COMPANY_PROVINCE"),
                               N("COMPANY_POSTCODE_WIDTH"), A("NOTE", 80)}
                  + editCreateAudit(),
              {QStringLiteral("COMPANY_ID")},
              {}});
    // The audit columns come in their own order here, CREATE before EDIT.
    t.append({QStringLiteral("SYS_USER_TABLE"),
              {A("USE_ID", 6), A("USE_NAME"), A("USE_PASSWORD", 10), A("SYS_USER", 2),
               A("STOP_RIGHT", 4), A("NOTE", 30), A("CREATE_NAME"), D("CREATE_DATE"), A("EDIT_NAME"),
               D("EDIT_DATE")},
              {QStringLiteral("USE_ID")},
              {}});
    t.append({QStringLiteral("SYS_RIGHT_TABLE"),
              {A("USE_ID", 6), I("COMPOSE_ID"), I("PROGRAM_ID"), A("ADD_RIGHT", kYesNoWidth),
               A("EDIT_RIGHT", kYesNoWidth), A("DELETE_RIGHT", kYesNoWidth),
               A("BROWSE_RIGHT", kYesNoWidth), A("PRINT_RIGHT", kYesNoWidth),
               A("VERIFY_RIGHT", kYesNoWidth), A("CURRENCY_RIGHT", kYesNoWidth)},
              {QStringLiteral("USE_ID"), QStringLiteral("COMPOSE_ID"), QStringLiteral("PROGRAM_ID")},
              {}});
    // The two catalogue tables use the same name width.
    t.append({QStringLiteral("SYS_COMPOSE_TABLE"),
              {I("COMPOSE_ID"), A("COMPOSE_NAME", kCatalogueNameWidth)},
              {QStringLiteral("COMPOSE_ID")},
              {}});
    t.append({QStringLiteral("SYS_PROGRAM_TABLE"),
              {I("PROGRAM_ID"), A("PROGRAM_NAME", kCatalogueNameWidth), I("COMPOSE_ID"),
               A("ADD_RIGHT", kYesNoWidth), A("BROWSE_RIGHT", kYesNoWidth),
               A("PRINT_RIGHT", kYesNoWidth), A("VERIFY_RIGHT", kYesNoWidth)},
              {QStringLiteral("COMPOSE_ID"), QStringLiteral("PROGRAM_ID")},
              {}});
    // Setting names are at most 16 bytes and values at most a column name
    // or a caption; both get generous room.
    t.append({QStringLiteral("SYS_ID_TABLE"),
              {A("NAME_ID", 40), A("AUTO_ID", 80)},
              {QStringLiteral("NAME_ID")},
              {}});
    t.append({QStringLiteral("SYS_CLIENT_FIELD_TABLE"),
              {A("FIELD_NAME", 30), A("FIELD_DISPLAY_NAME"), A("FIELD_TYPE", 10), I("FIELD_WIDTH"),
               I("FIELD_DISPLAY_WIDTH"), A("FIELD_FIND_TYPE", 10), A("FIELD_ORDER_TYPE", 10),
               I("FIELD_ORDER")},
              {QStringLiteral("FIELD_NAME")},
              {}});
    // Three tables with the same shape and key.
    t.append(gridSettingsTable("SYS_DBGRID_SET_TABLE"));
    t.append(gridSettingsTable("SYS_SELECT_CLIENT_PICTURE_TABLE"));
    t.append(gridSettingsTable("SYS_SELECT_CLIENT_FILE_TABLE"));
    t.append({QStringLiteral("SYS_BACK_TABLE"),
              {A("BACK_ID", 16), A("BACK_NAME", 255), D("BACK_DATE"), A("NOTE", 255)},
              {QStringLiteral("BACK_ID")},
              {}});

    t.append({QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE"),
              {A("TABLE_FIELD_NAME", 30), A("EXCEL_FIELD_NAME", 30), N("FIELD_ORDER")},
              {QStringLiteral("TABLE_FIELD_NAME")},
              {}});
    QList<ColumnDef> show;
    for (int i = 1; i <= 10; ++i)
        show.append({QStringLiteral("TEXT_FIELD%1").arg(i), ColumnKind::Text, 50});
    show += {A("TEXT_FIELD11", 160), A("TEXT_FIELD12", 160), A("TEXT_NOTE", 255)};
    // The only table with an empty key.
    t.append({QStringLiteral("QZ_INTO_ARCHIVE_SHOW_TABLE"), show, {}, {}});
    t.append({QStringLiteral("SYS_PRINT_NAME_TABLE"),
              {A("PRINT_INDEX", 80), A("PRINT_NAME", 180), A("PRINT_TYPE", 2), A("PRINT_ID", 26)},
              {QStringLiteral("PRINT_ID")},
              {}});
    // PRINT_ID has the same width as in SYS_PRINT_NAME_TABLE, and PRINT_TABLE is the only blob
    // column.
    t.append({QStringLiteral("SYS_PRINT_DATA_TABLE"),
              {A("PRINT_ID", 26), B("PRINT_TABLE")},
              {QStringLiteral("PRINT_ID")},
              {}});
    return t;
}

} // namespace

const ColumnDef* TableDef::column(QStringView columnName) const
{
    // A linear search that ignores case. The pointer points into columns and is valid as long as
    // this TableDef is.
    for (const ColumnDef& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool TableDef::isKeyColumn(QStringView columnName) const
{
    // Ignores case; a table with an empty key answers false for every name.
    for (const QString& k : key)
        if (k.compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

SchemaDescription::SchemaDescription(QList<TableDef> tables)
    : m_tables(std::move(tables))
{
    for (qsizetype t = 0; t < m_tables.size(); ++t)
        m_tableIndex.insert(m_tables.at(t).name.toUpper(), t);
    for (const TableDef& table : m_tables) {
        for (const ColumnDef& column : table.columns) {
            const QString name = column.name.toUpper();
            // Stores pointers into m_tables' column lists; these stay valid because m_tables is
            // not changed after construction.
            m_tableColumn.insert(table.name.toUpper() + QLatin1Char('.') + name, &column);
            // The first table in order wins. FAST_ID therefore resolves to the client table's
            // column, 30 wide, rather than QZ_FAST_NAME_TABLE's, which is 16 wide.
            if (!m_anyColumn.contains(name))
                m_anyColumn.insert(name, &column);
        }
    }
}

const SchemaDescription& SchemaDescription::standard()
{
    // A function-local static: built on the first call, and its initialisation is thread-safe. The
    // returned reference and every pointer taken from it last for the rest of the program.
    static const SchemaDescription schema(buildTables());
    return schema;
}

const TableDef* SchemaDescription::table(QStringView tableName) const
{
    // The name is upper-cased to match the keys; an unknown name gives nullptr.
    const auto it = m_tableIndex.constFind(tableName.toString().toUpper());
    return it == m_tableIndex.constEnd() ? nullptr : &m_tables.at(it.value());
}

const ColumnDef* SchemaDescription::findColumn(QStringView columnName,
                                               const QStringList& preferredTables) const
{
    const QString key = columnName.toString().toUpper();
    // Preferred tables are tried in the order given, and a name that is not a table simply misses.
    // For example, "fast_id" with {"QZ_FAST_NAME_TABLE"} gives the 16-wide column, and without it
    // the 30-wide one.
    for (const QString& tableName : preferredTables)
        if (const ColumnDef* c = m_tableColumn.value(tableName.toUpper() + QLatin1Char('.') + key, nullptr))
            return c;
    // nullptr when no table has the column.
    return m_anyColumn.value(key, nullptr);
}

} // namespace qz
