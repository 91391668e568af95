#include "records/ClientFieldPlacement.h"

#include "records/ClientFieldChoices.h"

#include <QHash>

#include <algorithm>

namespace qz {

namespace {

constexpr int kFieldWidth = 135;
constexpr int kFieldHeight = 20;
constexpr int kLineWidth = 738;
constexpr int kColumnLefts[4] = {63, 264, 465, 666};

bool isTextField(const QString& name)
{
    return name.startsWith(u"TEXT_FIELD");
}

bool isNumberField(const QString& name)
{
    return name == u"FAST_MONEY" || name.startsWith(u"NUMBER_FIELD");
}

bool isDateField(const QString& name)
{
    return name == u"CLIENT_ORDER_DATE" || name.startsWith(u"DATE_FIELD");
}

bool hasDirectEdit(const QString& name)
{
    static const QStringList plain{QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("CLIENT_NAME"),
                                   QStringLiteral("CLIENT_PHONE"),    QStringLiteral("CLIENT_HANDSET_PHONE"),
                                   QStringLiteral("CLIENT_POSTCODE"), QStringLiteral("FAST_ID"),
                                   QStringLiteral("TEXT_NOTE")};
    return plain.contains(name) || isTextField(name);
}

bool hasChoiceEdit(const QString& name)
{
    return isTextField(name) || name == u"CLIENT_EMPLOYEE_NAME" || name == u"FAST_NAME";
}

QString editName(const QString& name)
{
    return QStringLiteral("QZDBEdit_") + name;
}

QString comboEditName(const QString& name)
{
    return QStringLiteral("QZDBComboEdit_") + name;
}

} // namespace

std::optional<FieldControl> fieldControlFor(const QString& fieldName, const QString& findType)
{
    const QString name = fieldName.trimmed().toUpper();
    const QString kind = findType.trimmed().toUpper();
    // Text fields carry a number after TEXT_FIELD; anything else is no column.
    if (clientFieldChoiceIndex(name) < 0)
        return std::nullopt;
    if (kind == u"T") {
        if (isNumberField(name))
            return FieldControl{FieldControlKind::NumberEdit, editName(name)};
        if (hasDirectEdit(name))
            return FieldControl{FieldControlKind::Edit, editName(name)};
    } else if (kind == u"DT") {
        if (hasChoiceEdit(name))
            return FieldControl{FieldControlKind::ChoiceEdit, comboEditName(name)};
    } else if (kind == u"D") {
        if (isDateField(name))
            return FieldControl{FieldControlKind::DateEdit, comboEditName(name)};
    }
    return std::nullopt;
}

QRect fieldSlotRect(int slot)
{
    if (slot == kAddressSlot)
        return {kColumnLefts[0], 110, kLineWidth, kFieldHeight};
    if (slot == kRemarksSlot)
        return {kColumnLefts[0], 130, kLineWidth, kFieldHeight};
    if (slot < 1 || slot > 20)
        return {};
    const int row = (slot - 1) / 4;
    const int column = (slot - 1) % 4;
    return {kColumnLefts[column], 10 + 20 * row, kFieldWidth, kFieldHeight};
}

int positionOfSlot(int slot)
{
    if (slot == kAddressSlot)
        return kAddressPosition;
    if (slot == kRemarksSlot)
        return kRemarksPosition;
    return slot;
}

FieldPlacementPlan planFieldPlacement(const ClientFieldRows& rows)
{
    FieldPlacementPlan plan;
    plan.captions.fill(QString::fromUtf16(kUndefinedCaption));
    plan.captions[1] = QStringLiteral("订单编号");

    const auto put = [&plan](int slot, const QString& name, const FieldControl& control) {
        // A control lives in one place: placing it again moves it.
        for (auto& placed : plan.places)
            if (placed && placed->control.controlName == control.controlName)
                placed.reset();
        plan.places[slot] = PlacedField{name, control, fieldSlotRect(slot)};
    };

    if (rows.isEmpty()) {
        put(1, QStringLiteral("CLIENT_ORDER_ID"), {FieldControlKind::Edit, editName(QStringLiteral("CLIENT_ORDER_ID"))});
        put(kRemarksSlot, QStringLiteral("TEXT_NOTE"), {FieldControlKind::Edit, editName(QStringLiteral("TEXT_NOTE"))});
        plan.captions[kRemarksSlot] = QStringLiteral("备注");
        return plan;
    }

    ClientFieldRows ordered = rows;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ClientFieldRow& a, const ClientFieldRow& b) { return a.order < b.order; });
    for (const ClientFieldRow& row : ordered) {
        const QString name = row.fieldName.trimmed().toUpper();
        int fixedSlot = 0;
        if (name == u"CLIENT_ORDER_ID")
            fixedSlot = 1;
        else if (name == u"CLIENT_ADD")
            fixedSlot = kAddressSlot;
        else if (name == u"TEXT_NOTE")
            fixedSlot = kRemarksSlot;
        if (fixedSlot) {
            plan.captions[fixedSlot] = row.caption;
            put(fixedSlot, name, {FieldControlKind::Edit, editName(name)});
        }
        const std::optional<FieldControl> control = fieldControlFor(name, row.findType);
        if (control && row.order >= 2 && row.order <= 20) {
            put(row.order, name, *control);
            plan.captions[row.order] = row.caption;
        }
    }
    return plan;
}

std::array<QString, kSlotCount + 1> positionButtonCaptions(const ClientFieldRows& rows)
{
    std::array<QString, kSlotCount + 1> captions;
    captions.fill(QString::fromUtf16(kUndefinedCaption));
    for (const ClientFieldRow& row : rows) {
        const QString name = row.fieldName.trimmed().toUpper();
        if (name == u"CLIENT_ORDER_ID")
            captions[1] = row.caption;
        else if (name == u"CLIENT_ADD")
            captions[kAddressSlot] = row.caption;
        else if (name == u"TEXT_NOTE")
            captions[kRemarksSlot] = row.caption;
        else if (row.order >= 2 && row.order <= 20)
            captions[row.order] = row.caption;
    }
    return captions;
}

ClientFieldRows defaultFieldLayout()
{
    const std::pair<const char*, const char16_t*> layout[] = {
        {"CLIENT_ORDER_ID", u"订单编号"},   {"CLIENT_ORDER_DATE", u"订单日期"},
        {"CLIENT_NAME", u"收货人"},         {"CLIENT_HANDSET_PHONE", u"手机"},
        {"CLIENT_PHONE", u"电话"},          {"CLIENT_POSTCODE", u"邮编"},
        {"FAST_NAME", u"快递公司"},         {"FAST_ID", u"快递单号"},
        {"FAST_MONEY", u"快递费用"},        {"CLIENT_EMPLOYEE_NAME", u"发货人"},
        {"CLIENT_ADD", u"收货地址"},        {"TEXT_NOTE", u"备注"},
    };
    ClientFieldRows rows;
    int position = 0;
    for (const auto& [name, caption] : layout) {
        const ClientFieldChoice* choice = clientFieldChoice(QString::fromLatin1(name));
        ++position;
        int order = position;
        if (choice->fieldName == u"CLIENT_ADD")
            order = kAddressPosition;
        else if (choice->fieldName == u"TEXT_NOTE")
            order = kRemarksPosition;
        rows.append({choice->fieldName, QString::fromUtf16(caption), choice->fieldType, choice->fieldWidth,
                     choice->displayWidth, choice->findType, QString(), order});
    }
    return rows;
}

} // namespace qz
