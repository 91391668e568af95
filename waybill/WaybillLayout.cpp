/*
 * Reads layout rows and courier numbers through a column-name lookup, so the same readers work on
 * a TQZQuery row or a raw result set. Numbers pass through TextToNumber; field and font names are
 * trimmed while display and table names stay as stored. layoutRowsStatement builds the query both
 * the designer and loadLayoutRows run for one courier.
 */
#include "waybill/WaybillLayout.h"

#include "common/QZNumberUnit.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

namespace qz {

bool LayoutRow::fromCompany() const
{
    // Trimmed before comparing, so padded stored names still count as the company table.
    return tableName.trimmed() == kCompanyTableName;
}

bool LayoutRow::isPostcode() const
{
    const QString name = fieldName.trimmed();
    return name == kClientPostcodeField || name == kCompanyPostcodeField;
}

LayoutRow layoutRowFrom(const FieldTextLookup& text)
{
    LayoutRow row;
    row.recordId = text(QStringLiteral("FIELD_RECORD_ID"));
    row.fastId = text(QStringLiteral("FAST_ID"));
    row.fieldName = text(QStringLiteral("FIELD_NAME")).trimmed();
    row.displayName = text(QStringLiteral("FIELD_DISPLAY_NAME"));
    row.fontName = text(QStringLiteral("FIELD_FONT_NAME")).trimmed();
    row.fontSize = TextToNumber(text(QStringLiteral("FIELD_FONT_SIZE")));
    row.left = TextToNumber(text(QStringLiteral("FIELD_NAME_LEFT")));
    row.top = TextToNumber(text(QStringLiteral("FIELD_NAME_TOP")));
    row.fontNumber = TextToNumber(text(QStringLiteral("FIELD_FONT_NUMBER")));
    row.tableName = text(QStringLiteral("FIELD_TABLE_NAME"));
    return row;
}

QString layoutRowsStatement(const QString& fastId)
{
    // The courier id is quoted through sqlText inside the single quotes of the literal.
    return QStringLiteral("SELECT * FROM QZ_FAST_NAME_PRINT_TABLE WHERE FAST_ID = '") + sqlText(fastId)
           + QStringLiteral("'");
}

QList<LayoutRow> loadLayoutRows(Database& db, const QString& fastId)
{
    QList<LayoutRow> rows;
    const auto set = OpenSql(db, layoutRowsStatement(fastId));
    // Reading stops at the first failed move or at end of set; the set is closed before the rows
    // are returned.
    for (bool more = set->first(); more && !set->eof(); more = set->next()) {
        rows.append(layoutRowFrom([&set](const QString& column) { return set->text(column); }));
    }
    set->close();
    return rows;
}

CourierNumbers courierNumbersFrom(const FieldTextLookup& text)
{
    CourierNumbers numbers;
    numbers.fastId = text(QStringLiteral("FAST_ID"));
    numbers.width = TextToNumber(text(QStringLiteral("FAST_NAME_WIDTH")));
    numbers.height = TextToNumber(text(QStringLiteral("FAST_NAME_HEIGHT")));
    numbers.top = TextToNumber(text(QStringLiteral("FAST_TOP")));
    numbers.left = TextToNumber(text(QStringLiteral("FAST_LEFT")));
    numbers.bottom = TextToNumber(text(QStringLiteral("FAST_BOTTOM")));
    return numbers;
}

CourierNumbers currentCourierNumbers(const TQZQuery& couriers)
{
    // A closed list or one with no current record gives all zeros and an empty fastId.
    if (!couriers.isOpen() || couriers.recNo() < 0)
        return {};
    return courierNumbersFrom([&couriers](const QString& column) { return couriers.fieldText(column); });
}

} // namespace qz
