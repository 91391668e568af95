#pragma once

#include <QString>

#include <optional>

namespace qz {

class Database;

// The boxes of the first-run window, as the person filled them in.
struct EnrolEntries {
    QString companyName;   // "发件单位"
    QString defaultSender; // "默认发件人"
    QString postcode;      // "发件邮编"
    QString phone;         // "发件电话"
    QString mobile;        // "发件手机"
    QString address;       // "发件地址"
    QString city;          // "发件城市"
    QString province;      // "发件省份"
    QString imeName;       // "输入法"
    QString userId;        // "用户编号"
    QString userName;      // "用户姓名"
    QString password;      // "口令"
    QString confirmation;  // "口令确认"
};

enum class EnrolBox {
    CompanyName, DefaultSender, Postcode, Phone, Mobile, Address, City, Province,
    UserId, UserName, Password, Confirmation
};

// What a refused entry says and where the focus goes.
struct EnrolRefusal {
    QString message;
    EnrolBox focus;

    bool operator==(const EnrolRefusal&) const = default;
};

// The first refusal among the entries (compared without surrounding blanks),
// none when they may be stored. Shows nothing.
std::optional<EnrolRefusal> checkEnrolEntries(const EnrolEntries& entries);

enum class EnrolOutcome {
    Stored,        // company, user, rights and run-wide values are in place
    CompanyFailed, // "公司名称注册错误" shown; nothing stored
    UserFailed     // "用户注册错误" shown; the company change stays
};

// Stores what the first-run window collected: the sender company (every
// existing row, or a first one), the first user as system user, that user's
// rights in place of all others, the chosen input method, and the run-wide
// values of a signed-in user. Values are stored trimmed and as typed (quotes
// included). May be repeated after a failure: each call starts again from
// the company. Database errors while counting the companies raise.
EnrolOutcome storeEnrolment(Database& db, const EnrolEntries& entries);

// The closing box's text, built from the entries as typed.
QString enrolConfirmationText(const EnrolEntries& entries);

} // namespace qz
