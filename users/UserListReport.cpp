/*
 * Describes the printed user list and its spreadsheet export over the user query. The report gets
 * column captions, field names and a number per column, plus a footer showing page count, page
 * number and working date; the export gets field-to-caption pairs.
 */
#include "users/UserListReport.h"

namespace qz {

std::unique_ptr<ListPageReport> userListReport(TQZQuery& users)
{
    using V = FooterItem::Value;
    // The footer items pair a leading caption, a value and a trailing unit; the working date has
    // no unit.
    return std::make_unique<ListPageReport>(
        users, QStringLiteral("用户列表"),
        QList<ListColumn>{{QStringLiteral("用户编号"), QStringLiteral("USE_ID"), 25},
                          {QStringLiteral("用户姓名"), QStringLiteral("USE_NAME"), 30},
                          {QStringLiteral("用户状态"), QStringLiteral("STOP_RIGHT"), 20},
                          {QStringLiteral("备注"), QStringLiteral("NOTE"), 60},
                          {QStringLiteral("注册日期"), QStringLiteral("CREATE_DATE"), 25}},
        QList<FooterItem>{{QStringLiteral("共:"), V::PageCount, QStringLiteral("页")},
                          {QStringLiteral("第:"), V::PageNumber, QStringLiteral("页")},
                          {QStringLiteral("打印日期:"), V::WorkDate, {}}});
}

ExportColumnList userListExportColumns()
{
    // Same five fields in the same order as the report, but the captions for number, name, state
    // and date differ from the printed ones.
    return {{QStringLiteral("USE_ID"), QStringLiteral("员工编号")},
            {QStringLiteral("USE_NAME"), QStringLiteral("员工姓名")},
            {QStringLiteral("STOP_RIGHT"), QStringLiteral("登陆权限")},
            {QStringLiteral("NOTE"), QStringLiteral("备注")},
            {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")}};
}

} // namespace qz
