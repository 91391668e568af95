/*
 * Builds the field chooser's fixed table of configurable record columns once, and answers lookups
 * into it. Lookups by column name are case-insensitive and give the entry, its index, or
 * nullptr/-1. Lookups by stored input kind give the text the chooser shows. The table is a
 * function-local static, so every pointer and reference handed out stays valid for the rest of the
 * program.
 */
#include "records/ClientFieldChoices.h"

namespace qz {

namespace {

// Nine text, three date and three number entries come first, then twelve fixed columns: 27 in all,
// in the chooser's order. Text entries store 50 characters, except TEXT_FIELD9, which stores 160.
QList<ClientFieldChoice> buildChoices()
{
    QList<ClientFieldChoice> c;
    const QString string = QStringLiteral("String");
    const QString date = QStringLiteral("Date");
    const QString number = QStringLiteral("Float");
    const QString t = QStringLiteral("T");
    const QString dt = QStringLiteral("DT");
    const QString d = QStringLiteral("D");
    for (int i = 1; i <= 9; ++i)
        c.append({QStringLiteral("%1字符字段").arg(i), QStringLiteral("TEXT_FIELD%1").arg(i), string, i == 9 ? 160 : 50,
                  20, t, KindLock::Free});
    for (int i = 1; i <= 3; ++i)
        c.append({QStringLiteral("%1日期字段").arg(i), QStringLiteral("DATE_FIELD%1").arg(i), date, 0, 10, d,
                  KindLock::Locked});
    for (int i = 1; i <= 3; ++i)
        c.append({QStringLiteral("%1数据字段").arg(i), QStringLiteral("NUMBER_FIELD%1").arg(i), number, 0, 10, t,
                  KindLock::FreeOnShow});
    c.append({QStringLiteral("订单编号字段"), QStringLiteral("CLIENT_ORDER_ID"), string, 20, 13, t, KindLock::Locked});
    c.append({QStringLiteral("订单日期字段"), QStringLiteral("CLIENT_ORDER_DATE"), date, 0, 10, d, KindLock::Locked});
    c.append({QStringLiteral("收货人字段"), QStringLiteral("CLIENT_NAME"), string, 50, 13, t, KindLock::Locked});
    c.append({QStringLiteral("收货地址字段"), QStringLiteral("CLIENT_ADD"), string, 160, 80, t, KindLock::Locked});
    c.append({QStringLiteral("手机字段"), QStringLiteral("CLIENT_HANDSET_PHONE"), string, 30, 13, t, KindLock::Locked});
    c.append({QStringLiteral("电话字段"), QStringLiteral("CLIENT_PHONE"), string, 30, 13, t, KindLock::Locked});
    c.append({QStringLiteral("邮编字段"), QStringLiteral("CLIENT_POSTCODE"), string, 10, 7, t, KindLock::Locked});
    c.append({QStringLiteral("快递公司字段"), QStringLiteral("FAST_NAME"), string, 20, 12, dt, KindLock::Locked});
    c.append({QStringLiteral("快递单号字段"), QStringLiteral("FAST_ID"), string, 30, 13, t, KindLock::Locked});
    c.append({QStringLiteral("快递费用字段"), QStringLiteral("FAST_MONEY"), number, 10, 10, t, KindLock::Locked});
    c.append({QStringLiteral("发货人字段"), QStringLiteral("CLIENT_EMPLOYEE_NAME"), string, 20, 13, dt,
              KindLock::Locked});
    c.append({QStringLiteral("备注字段"), QStringLiteral("TEXT_NOTE"), string, 160, 80, t, KindLock::Locked});
    return c;
}

} // namespace

const QList<ClientFieldChoice>& clientFieldChoices()
{
    // Built on the first call; every later call returns the same list without rebuilding it.
    static const QList<ClientFieldChoice> choices = buildChoices();
    return choices;
}

int clientFieldChoiceIndex(const QString& fieldName)
{
    const QList<ClientFieldChoice>& all = clientFieldChoices();
    // A linear search where the first match wins, so "fast_id" finds FAST_ID at index 23.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ClientFieldChoice* clientFieldChoice(const QString& fieldName)
{
    const int i = clientFieldChoiceIndex(fieldName);
    // Indexes the same static list, so the returned pointer never dangles.
    return i < 0 ? nullptr : &clientFieldChoices()[i];
}

QString inputKindShown(const QString& findType)
{
    // Trimmed and upper-cased first, so " dt" also reads as choice input. Any other value, the
    // empty one included, shows as direct input.
    const QString kind = findType.trimmed().toUpper();
    return kind == u"DT" || kind == u"D" ? QString::fromUtf16(kChoiceInput) : QString::fromUtf16(kDirectInput);
}

QString lockedInputKind(const ClientFieldChoice& choice)
{
    // Follows from the entry's own findType: DT for the courier and shipper, D for the dates, T
    // for every other entry.
    return inputKindShown(choice.findType);
}

bool isKeyField(const QString& fieldName)
{
    // An exact, case-sensitive match, unlike the case-insensitive chooser lookup above.
    return fieldName == u"CLIENT_ORDER_ID" || fieldName == u"CLIENT_ADD" || fieldName == u"TEXT_NOTE";
}

} // namespace qz
