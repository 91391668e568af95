/*
 * Holds the record editor's decisions that need no screen. These are which pick-list table serves
 * a column, when a blank order number blocks saving, and why printing is refused. It also has a
 * guard that points the list's order-number check at the editor's box for as long as the guard
 * lives.
 */
#include "records/EditClientRules.h"

#include "data/QZQueryUnit.h"

namespace qz {

namespace {

const QString kOrderNumberColumn = QStringLiteral("CLIENT_ORDER_ID");

} // namespace

QString clientPickListTable(const QString& fieldName)
{
    // Trimming and upper-casing make " text_field3 " match. mid(10) skips the ten letters of
    // TEXT_FIELD, so TEXT_FIELD3 gives QZ_CLIENT_TEXT_FIELD3_TABLE, while TEXT_FIELD10 or
    // TEXT_FIELDX give empty.
    const QString name = fieldName.trimmed().toUpper();
    if (name == u"CLIENT_EMPLOYEE_NAME")
        return QStringLiteral("QZ_CLIENT_EMPLOYEE_NAME_TABLE");
    if (name.startsWith(u"TEXT_FIELD")) {
        bool ok = false;
        const int number = name.mid(10).toInt(&ok);
        if (ok && number >= 1 && number <= 9)
            return QStringLiteral("QZ_CLIENT_TEXT_FIELD%1_TABLE").arg(number);
    }
    return {};
}

QString missingOrderNumberMessage(const QString& orderNumber, const QString& caption)
{
    if (!orderNumber.trimmed().isEmpty())
        return {};
    return QStringLiteral("必须输入") + caption;
}

QString recordPrintRefusal(const TUserRights& courierRights, bool noRecords)
{
    if (!courierRights.browse)
        return QStringLiteral("您没有浏览快递名称资料的权限");
    if (noRecords)
        return QStringLiteral("没有快件记录,不能打印快递单");
    return {};
}

OrderNumberCheckHold::OrderNumberCheckHold(TQZQuery& records, QZControl* box, const QString& caption)
    : m_records(&records)
{
    TCheckData* check = records.checkRuleFor(kOrderNumberColumn);
    if (!check)
        return;
    // The earlier focus control is kept for the destructor to put back; without a rule m_active
    // stays false and the destructor does nothing.
    m_previousFocus = check->focusControl;
    check->focusControl = box;
    check->message = caption + QStringLiteral("重复");
    m_active = true;
}

OrderNumberCheckHold::~OrderNumberCheckHold()
{
    if (!m_active || !m_records)
        return;
    // The rules may have been rebuilt meanwhile; then nothing points here.
    if (TCheckData* check = m_records->checkRuleFor(kOrderNumberColumn))
        check->focusControl = m_previousFocus;
}

} // namespace qz
