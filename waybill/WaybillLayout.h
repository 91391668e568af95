#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace qz {

class Database;
class TQZQuery;

// One layout row of a courier: which datum is printed where on its form, in
// which font and with how many characters per line. Numbers are read from
// the stored texts by TextToNumber, so an empty value counts as 0.
struct LayoutRow {
    QString recordId;
    QString fastId;
    QString fieldName;
    QString displayName;
    QString fontName;
    double fontSize = 0;
    double left = 0; // millimetres from the form's left edge
    double top = 0;  // millimetres from the form's top edge
    double fontNumber = 0;
    QString tableName;

    // The datum is a column of the sender company row; any other source
    // means the shipment record.
    bool fromCompany() const;
    // Postcodes are printed digit by digit into the boxes of the form.
    bool isPostcode() const;
};

// A row's values by column name as the database layer shows them.
using FieldTextLookup = std::function<QString(const QString& columnName)>;
LayoutRow layoutRowFrom(const FieldTextLookup& text);

// The statement that loads a courier's layout rows.
QString layoutRowsStatement(const QString& fastId);
// The courier's layout rows in the order the table returns them.
QList<LayoutRow> loadLayoutRows(Database& db, const QString& fastId);

// The numbers of a courier row, millimetres; sizes as stored.
struct CourierNumbers {
    QString fastId;
    double width = 0;
    double height = 0;
    double top = 0;
    double left = 0;
    double bottom = 0;
};
CourierNumbers courierNumbersFrom(const FieldTextLookup& text);
// The numbers of the row the courier list stands on.
CourierNumbers currentCourierNumbers(const TQZQuery& couriers);

// The column names of the source tables that hold the boxes' pitch.
inline const QString kCompanyTableName = QStringLiteral("SYS_COMPANY_TABLE");
inline const QString kClientPostcodeField = QStringLiteral("CLIENT_POSTCODE");
inline const QString kCompanyPostcodeField = QStringLiteral("COMPANY_POSTCODE");
inline const QString kClientPostcodeWidthField = QStringLiteral("CLIENT_POSTCODE_WIDTH");
inline const QString kCompanyPostcodeWidthField = QStringLiteral("COMPANY_POSTCODE_WIDTH");

} // namespace qz
