/*
 * Checks and stores the first-run window's entries. checkEnrolEntries trims a copy, then reports
 * the first empty required box in kRequired order, and after that a password mismatch.
 * storeEnrolment trims again and writes in order: the company, the user, the run-wide values and
 * registry input method, and finally the rights. It stops with a warning if the company or user
 * write fails. Values reach the SQL through sqlText, and value lists through quotedList.
 * enrolConfirmationText builds the closing text from the untrimmed entries.
 */
#include "app/FirstRunSetup.h"

#include "data/RegistryStore.h"
#include "common/DateText.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "common/SharedWords.h"
#include "common/WorkDate.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <QStringList>

#include <array>

namespace qz {

namespace {

// One required box: the member to test, the box that takes focus, and the refusal text.
struct Requirement {
    QString EnrolEntries::*value;
    EnrolBox box;
    const char16_t* message;
};

// The boxes that must not stay empty, in the order they are checked.
const std::array<Requirement, 8> kRequired{{
    {&EnrolEntries::companyName, EnrolBox::CompanyName, u"必须输入发件单位，如果没发件单位可以输入发件人"},
    {&EnrolEntries::defaultSender, EnrolBox::DefaultSender, u"必须输入默认发件人"},
    {&EnrolEntries::postcode, EnrolBox::Postcode, u"必须输入发件邮编"},
    {&EnrolEntries::address, EnrolBox::Address, u"必须输入发件地址"},
    {&EnrolEntries::userId, EnrolBox::UserId, u"必须输入用户编号"},
    {&EnrolEntries::userName, EnrolBox::UserName, u"必须输入用户姓名"},
    {&EnrolEntries::password, EnrolBox::Password, u"必须输入用户口令"},
    {&EnrolEntries::confirmation, EnrolBox::Confirmation, u"必须确认用户口令"},
}};

// All thirteen text members are trimmed, imeName included.
EnrolEntries trimmed(const EnrolEntries& e)
{
    EnrolEntries t = e;
    for (QString* value : {&t.companyName, &t.defaultSender, &t.postcode, &t.phone, &t.mobile, &t.address,
                           &t.city, &t.province, &t.imeName, &t.userId, &t.userName, &t.password,
                           &t.confirmation})
        *value = value->trimmed();
    return t;
}

// The values between quotes, separated by "','".
QString quotedList(const QStringList& values)
{
    QStringList quoted;
    for (const QString& value : values)
        quoted << sqlText(value);
    // Example: {"a","b"} → 'a','b', with each value escaped by sqlText; an empty list gives ''.
    return QLatin1Char('\'') + quoted.join(QStringLiteral("','")) + QLatin1Char('\'');
}

// Every existing company row takes the entries; an empty table gets the
// first company. The code and postcode width of existing rows are kept.
bool storeCompany(Database& db, const EnrolEntries& e)
{
    // Anything above zero means rows exist and are updated rather than inserted.
    const double companies = FetchNumber(db, QStringLiteral("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE "));
    if (companies > 0) {
        // The UPDATE has no WHERE, so every company row gets the same values; COMPANY_ID and
        // COMPANY_POSTCODE_WIDTH keep what they held.
        return ExecSql(db, QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = '%1',COMPANY_EMPLOYEE_NAME = '%2',"
                                          "COMPANY_POSTCODE = '%3',COMPANY_PHONE = '%4',COMPANY_HANDSET_PHONE = '%5',"
                                          "COMPANY_ADDRESS = '%6',COMPANY_CITY = '%7',COMPANY_PROVINCE = '%8'")
                                  .arg(sqlText(e.companyName), sqlText(e.defaultSender), sqlText(e.postcode),
                                       sqlText(e.phone), sqlText(e.mobile), sqlText(e.address), sqlText(e.city),
                                       sqlText(e.province)));
    }
    // City and province are written too: what the person typed is kept.
    return ExecSql(db, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE(COMPANY_ID,COMPANY_NAME,COMPANY_EMPLOYEE_NAME,"
                                      "COMPANY_POSTCODE,COMPANY_PHONE,COMPANY_HANDSET_PHONE,COMPANY_ADDRESS,"
                                      "COMPANY_CITY,COMPANY_PROVINCE,COMPANY_POSTCODE_WIDTH) VALUES(%1,3)")
                           .arg(quotedList({QStringLiteral("000001"), e.companyName, e.defaultSender, e.postcode,
                                            e.phone, e.mobile, e.address, e.city, e.province})));
}

// The creation date as the statements write dates: month/day/year.
QString creationDate()
{
    // A stored work date that does not read back is refreshed once; if it still fails, CREATE_DATE
    // is written as an empty text.
    std::optional<QDate> day = readStoredDate(runWide().WorkDate);
    if (!day) {
        RefreshWorkDate();
        day = readStoredDate(runWide().WorkDate);
    }
    return day ? sqlDate(*day) : QString();
}

bool storeUser(Database& db, const EnrolEntries& e)
{
    // Deleting first lets a repeated call replace the same user id instead of adding a second row
    // with it.
    ExecSql(db, QStringLiteral("DELETE  FROM SYS_USER_TABLE WHERE USE_ID = '%1'").arg(sqlText(e.userId)));
    // Seven values in column order; the creator is the user themself.
    return ExecSql(db, QStringLiteral("INSERT INTO SYS_USER_TABLE(USE_PASSWORD,USE_ID,USE_NAME,SYS_USER,STOP_RIGHT,"
                                      "CREATE_NAME,CREATE_DATE) VALUES(%1)")
                           .arg(quotedList({e.password, e.userId, e.userName, kYesText, kActiveUserText, e.userName,
                                            creationDate()})));
}

// The first user's rights replace every other: the program functions the
// delivered catalogue lists, all rights granted.
void storeRights(Database& db, const QString& userId)
{
    // If the clearing fails, no rights are inserted, and storeEnrolment still returns Stored.
    if (!ExecSql(db, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE")))
        return;
    // Each pair is one (COMPOSE_ID, PROGRAM_ID) row for the user.
    static constexpr std::array<std::pair<int, int>, 5> kFunctions{{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}};
    // One yes value for each of the seven right columns.
    const QStringList granted(7, kYesText);
    for (const auto& [compose, program] : kFunctions) {
        ExecSql(db, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID,ADD_RIGHT,EDIT_RIGHT,"
                                   "DELETE_RIGHT,BROWSE_RIGHT,PRINT_RIGHT,VERIFY_RIGHT,CURRENCY_RIGHT)VALUES('%1',%2,%3,%4)")
                        .arg(sqlText(userId), QString::number(compose), QString::number(program),
                             quotedList(granted)));
    }
}

} // namespace

std::optional<EnrolRefusal> checkEnrolEntries(const EnrolEntries& entries)
{
    const EnrolEntries e = trimmed(entries);
    for (const Requirement& r : kRequired) {
        // Tested on the trimmed copy, so a box holding only blanks is refused.
        if ((e.*r.value).isEmpty())
            return EnrolRefusal{QString::fromUtf16(r.message), r.box};
    }
    // Compared after trimming, so " abc" and "abc" match; a mismatch sends the focus to Password,
    // not Confirmation.
    if (e.password != e.confirmation)
        return EnrolRefusal{QStringLiteral("口令确认错误"), EnrolBox::Password};
    return std::nullopt;
}

EnrolOutcome storeEnrolment(Database& db, const EnrolEntries& entries)
{
    const EnrolEntries e = trimmed(entries);
    if (!storeCompany(db, e)) {
        ShowWarningMessage(QStringLiteral("公司名称注册错误"));
        return EnrolOutcome::CompanyFailed;
    }
    if (!storeUser(db, e)) {
        ShowWarningMessage(QStringLiteral("用户注册错误"));
        return EnrolOutcome::UserFailed;
    }

    // Reached only once both the company and user writes have succeeded.
    RunWideValues& v = runWide();
    v.IsSystemUser = true;
    v.SenderCompanyName = e.companyName;
    v.CurrentUserName = e.userName;
    v.CurrentUserId = e.userId;
    // The input method is taken from the untrimmed entries, unlike the other run-wide values.
    v.CurrentImeName = entries.imeName;
    WriteRegistryText(QStringLiteral("DIdoziZudo"), entries.imeName);

    storeRights(db, e.userId);
    return EnrolOutcome::Stored;
}

QString enrolConfirmationText(const EnrolEntries& entries)
{
    // Built from the untrimmed entries, so the password appears exactly as typed, followed by
    // seven spaces.
    return QStringLiteral("您的用户名称是：") + entries.userName + QLatin1Char('\n') + QStringLiteral("    用户编号是：")
        + entries.userId + QLatin1Char('\n') + QStringLiteral("    您的口令是：") + entries.password
        + QString(7, QLatin1Char(' '));
}

} // namespace qz
