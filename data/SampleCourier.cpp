/*
 * Supplies the insert statements and the form picture for the sample courier that a new database
 * starts with. sampleCourierStatements() gives the QZ_FAST_NAME_TABLE row first, then one
 * QZ_FAST_NAME_PRINT_TABLE row for each entry of kSampleFields, all tied together by
 * kSampleCourierId. writeSampleCourierPicture() copies the bundled JPEG into the database folder.
 */
#include "data/SampleCourier.h"

#include <QFile>
#include <QSaveFile>

namespace qz {

namespace {

// One layout row of the sample form: the column printed, its caption, the table it is read from,
// its place on the form, and the number of characters per line, which is stored in
// FIELD_FONT_NUMBER.
struct SampleField {
    const char* name;
    const char* caption;
    const char* table;
    int left; // mm from the form's left edge
    int top;  // mm from the form's top edge
    int charsPerLine;
};

// Each value starts just right of its caption on the drawn form; postcode
// digits start one box pitch right of the field.
const SampleField kSampleFields[] = {
    {"COMPANY_EMPLOYEE_NAME", "默认发件人", "SYS_COMPANY_TABLE", 30, 24, 12},
    {"COMPANY_NAME", "发件单位", "SYS_COMPANY_TABLE", 30, 33, 20},
    {"COMPANY_ADDRESS", "发件地址", "SYS_COMPANY_TABLE", 30, 42, 20},
    {"COMPANY_PHONE", "发件电话", "SYS_COMPANY_TABLE", 30, 60, 20},
    {"COMPANY_POSTCODE", "发件邮编", "SYS_COMPANY_TABLE", 25, 70, 5},
    {"CLIENT_NAME", "收件人", "SYS_CLIENT_FIELD_TABLE", 145, 24, 12},
    {"TEXT_FIELD1", "收件单位", "SYS_CLIENT_FIELD_TABLE", 145, 33, 20},
    {"CLIENT_ADD", "收件地址", "SYS_CLIENT_FIELD_TABLE", 145, 42, 20},
    {"CLIENT_HANDSET_PHONE", "收件手机", "SYS_CLIENT_FIELD_TABLE", 145, 60, 8},
    {"CLIENT_PHONE", "收件电话", "SYS_CLIENT_FIELD_TABLE", 190, 60, 8},
    {"CLIENT_POSTCODE", "收件邮编", "SYS_CLIENT_FIELD_TABLE", 142, 70, 5},
    {"TEXT_NOTE", "备注", "SYS_CLIENT_FIELD_TABLE", 30, 96, 40},
};

} // namespace

QStringList sampleCourierStatements()
{
    QStringList statements{QStringLiteral(
        "INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_STANDARD_MONEY, FAST_DEFAULT, NOTE, "
        "FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, FAST_BOTTOM, FAST_LEFT, PICTURE_EXTNAME) "
        "VALUES ('%1', '%2', 10, '是', '安装时附带的示例快递单', 230, 127, 0, 0, 0, '.JPG')")
                               .arg(kSampleCourierId, kSampleCourierName)};
    // A layout row's id is the courier id followed by this counter: "0000000000010" for the first
    // row and "00000000000111" for the twelfth. That is at most 14 characters, within
    // FIELD_RECORD_ID's width of 16.
    int counter = 0;
    for (const SampleField& f : kSampleFields) {
        // Each arg() fills the lowest placeholder still left: the id fills both %1, the counter
        // fills %2, name and caption fill %3 and %4 in one pass, and so on up to the table name in
        // %8.
        statements.append(
            QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME, "
                           "FIELD_DISPLAY_NAME, FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, FIELD_NAME_TOP, "
                           "FIELD_FONT_NUMBER, FIELD_TABLE_NAME) VALUES ('%1%2', '%1', '%3', '%4', '仿宋_GB2312', 10, "
                           "%5, %6, %7, '%8')")
                .arg(kSampleCourierId)
                .arg(counter++)
                .arg(QLatin1String(f.name), QString::fromUtf8(f.caption))
                .arg(f.left)
                .arg(f.top)
                .arg(f.charsPerLine)
                .arg(QLatin1String(f.table)));
    }
    return statements;
}

bool writeSampleCourierPicture(const QString& databaseDirectory)
{
    QFile picture(QStringLiteral(":/sample/sample-courier.jpg"));
    if (!picture.open(QIODevice::ReadOnly))
        return false;
    // The file is named by the id alone, and the extension is kept in PICTURE_EXTNAME. QSaveFile
    // writes to a temporary file and replaces the target only on commit(), so a failed or short
    // write leaves any earlier file in place.
    QSaveFile target(databaseDirectory + QLatin1Char('/') + kSampleCourierId);
    return target.open(QIODevice::WriteOnly) && target.write(picture.readAll()) == picture.size() && target.commit();
}

} // namespace qz
