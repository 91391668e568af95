/*
 * Checks the catalogue of selectable record columns and the placement plan that turns
 * configuration rows into edit controls on slots. ClientFieldRow values go in through
 * planFieldPlacement and positionButtonCaptions. The tests then read plan.at(slot) for the placed
 * control's field, name, kind and rectangle, and captionAt or the captions array for the button
 * text. The fixed order-number, address and remarks fields are checked apart from the freely
 * positioned ones, and every empty slot must report kUndefined.
 */
#include "records/ClientFieldChoices.h"
#include "records/ClientFieldPlacement.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// Builds a configuration row with only name, caption, find type and position set. The type and the
// seventh member stay empty and both widths zero, since those are not what these tests vary.
ClientFieldRow row(const char* name, const char* caption, const char* findType, int order)
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), QString(), 0, 0, QString::fromLatin1(findType),
            QString(), order};
}

// Caption reported for a slot with no field, by both captionAt and positionButtonCaptions.
const QString kUndefined = QStringLiteral("未定义");

} // namespace

// Spot-checks ten of the 27 catalogue entries: stored type, widths, find type, lock, and the input
// kind lockedInputKind reports. In these cases a D or DT find type gives 选择输入 and T gives 直接输入,
// whatever the lock.
TEST(ClientFieldChoices, ListsTheTwentySevenEntriesWithTheirStoredValues)
{
    const QList<ClientFieldChoice>& all = clientFieldChoices();
    // ASSERT stops the test here, so first() and last() below never run on a short list.
    ASSERT_EQ(all.size(), 27);
    EXPECT_EQ(all.first().entry, QStringLiteral("1字符字段"));
    EXPECT_EQ(all.last().entry, QStringLiteral("备注字段"));
    struct Case {
        const char* name;
        const char* entry;
        const char* type;
        int width, displayWidth;
        const char* findType;
        KindLock lock;
        const char* lockedKind;
    };
    const Case cases[] = {
        {"TEXT_FIELD8", "8字符字段", "String", 50, 20, "T", KindLock::Free, "直接输入"},
        {"TEXT_FIELD9", "9字符字段", "String", 160, 20, "T", KindLock::Free, "直接输入"},
        {"DATE_FIELD2", "2日期字段", "Date", 0, 10, "D", KindLock::Locked, "选择输入"},
        {"NUMBER_FIELD3", "3数据字段", "Float", 0, 10, "T", KindLock::FreeOnShow, "直接输入"},
        {"CLIENT_ORDER_DATE", "订单日期字段", "Date", 0, 10, "D", KindLock::Locked, "选择输入"},
        {"CLIENT_POSTCODE", "邮编字段", "String", 10, 7, "T", KindLock::Locked, "直接输入"},
        {"FAST_NAME", "快递公司字段", "String", 20, 12, "DT", KindLock::Locked, "选择输入"},
        {"FAST_MONEY", "快递费用字段", "Float", 10, 10, "T", KindLock::Locked, "直接输入"},
        {"CLIENT_EMPLOYEE_NAME", "发货人字段", "String", 20, 13, "DT", KindLock::Locked, "选择输入"},
        {"CLIENT_ADD", "收货地址字段", "String", 160, 80, "T", KindLock::Locked, "直接输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lookup is by column name; the ASSERT below stops the case before a null result is
        // dereferenced.
        const ClientFieldChoice* choice = clientFieldChoice(QString::fromLatin1(c.name));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->entry, QString::fromUtf8(c.entry));
        EXPECT_EQ(choice->fieldType, QString::fromLatin1(c.type));
        EXPECT_EQ(choice->fieldWidth, c.width);
        EXPECT_EQ(choice->displayWidth, c.displayWidth);
        EXPECT_EQ(choice->findType, QString::fromLatin1(c.findType));
        EXPECT_EQ(choice->lock, c.lock);
        EXPECT_EQ(lockedInputKind(*choice), QString::fromUtf8(c.lockedKind));
    }
    // A column outside the catalogue gives nullptr rather than an entry.
    EXPECT_EQ(clientFieldChoice(QStringLiteral("STATUS")), nullptr);
}

// With no rows at all, the plan still holds the order number on slot 1 and the remarks on
// kRemarksSlot under their default captions. The remarks control spans 738 pixels, against 135 for
// an ordinary slot. Every slot from 2 up to kAddressSlot, the address line included, stays empty.
TEST(ClientFieldPlacement, EmptyConfigurationPlacesOrderNumberAndRemarksOnly)
{
    const FieldPlacementPlan plan = planFieldPlacement({});
    ASSERT_TRUE(plan.at(1));
    EXPECT_EQ(plan.at(1)->control.controlName, QStringLiteral("QZDBEdit_CLIENT_ORDER_ID"));
    EXPECT_EQ(plan.at(1)->rect, QRect(63, 10, 135, 20));
    EXPECT_EQ(plan.captionAt(1), QStringLiteral("订单编号"));
    ASSERT_TRUE(plan.at(kRemarksSlot));
    EXPECT_EQ(plan.at(kRemarksSlot)->control.controlName, QStringLiteral("QZDBEdit_TEXT_NOTE"));
    EXPECT_EQ(plan.at(kRemarksSlot)->rect, QRect(63, 130, 738, 20));
    EXPECT_EQ(plan.captionAt(kRemarksSlot), QStringLiteral("备注"));
    for (int slot = 2; slot <= kAddressSlot; ++slot) {
        EXPECT_FALSE(plan.at(slot)) << slot;
        EXPECT_EQ(plan.captionAt(slot), kUndefined) << slot;
    }
}

// One configured field beside the order number: which control comes to
// which place, and nothing for a kind the column has no control of.
TEST(ClientFieldPlacement, PlacesEachColumnByItsKindAndPosition)
{
    // Expected rectangles fit four slots to a line, each 135 by 20: slot s sits at x = 63 +
    // 201·((s−1) mod 4), y = 10 + 20·((s−1) div 4). For example, slot 16 gives (666, 70) and slot
    // 9 gives (63, 50).
    struct Case {
        const char* name;
        const char* findType;
        int order;
        const char* control; // nullptr: nothing placed
        FieldControlKind kind;
        QRect rect;
    };
    // The same text column yields a ChoiceEdit under DT and a plain Edit under T, at the same
    // rectangle. The null rows pair a column with a find type its kind gets no control for, such
    // as a number column with DT or a date column with T, plus a text column at position 25.
    const Case cases[] = {
        {"TEXT_FIELD3", "DT", 9, "QZDBComboEdit_TEXT_FIELD3", FieldControlKind::ChoiceEdit, {63, 50, 135, 20}},
        {"TEXT_FIELD3", "T", 9, "QZDBEdit_TEXT_FIELD3", FieldControlKind::Edit, {63, 50, 135, 20}},
        {"FAST_MONEY", "T", 7, "QZDBEdit_FAST_MONEY", FieldControlKind::NumberEdit, {465, 30, 135, 20}},
        {"NUMBER_FIELD2", "T", 16, "QZDBEdit_NUMBER_FIELD2", FieldControlKind::NumberEdit, {666, 70, 135, 20}},
        {"CLIENT_ORDER_DATE", "D", 2, "QZDBComboEdit_CLIENT_ORDER_DATE", FieldControlKind::DateEdit, {264, 10, 135, 20}},
        {"DATE_FIELD1", "D", 13, "QZDBComboEdit_DATE_FIELD1", FieldControlKind::DateEdit, {63, 70, 135, 20}},
        {"FAST_NAME", "DT", 6, "QZDBComboEdit_FAST_NAME", FieldControlKind::ChoiceEdit, {264, 30, 135, 20}},
        {"CLIENT_EMPLOYEE_NAME", "DT", 20, "QZDBComboEdit_CLIENT_EMPLOYEE_NAME", FieldControlKind::ChoiceEdit,
         {666, 90, 135, 20}},
        {"CLIENT_NAME", "T", 3, "QZDBEdit_CLIENT_NAME", FieldControlKind::Edit, {465, 10, 135, 20}},
        {"FAST_MONEY", "DT", 7, nullptr, {}, {}},
        {"CLIENT_NAME", "DT", 3, nullptr, {}, {}},
        {"DATE_FIELD1", "T", 4, nullptr, {}, {}},
        {"FAST_NAME", "T", 4, nullptr, {}, {}},
        {"TEXT_FIELD1", "D", 4, nullptr, {}, {}},
        {"TEXT_FIELD1", "T", 25, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(c.name, c.findType).arg(c.order).toStdString());
        // The order-number row is always present, so slot 1 is filled in every case and its
        // caption from the row can be checked.
        const FieldPlacementPlan plan =
            planFieldPlacement({row("CLIENT_ORDER_ID", "单号", "T", 1), row(c.name, "甲字段", c.findType, c.order)});
        EXPECT_EQ(plan.captionAt(1), QStringLiteral("单号"));
        // Counts placed slots from 2 to kSlotCount other than the case's own. A column landing on
        // a wrong slot therefore fails even when its own slot's check passes.
        int placedElsewhere = 0;
        for (int slot = 2; slot <= kSlotCount; ++slot)
            if (slot != c.order && plan.at(slot))
                ++placedElsewhere;
        EXPECT_EQ(placedElsewhere, 0);
        if (!c.control) {
            // A position past kSlotCount has no slot to inspect; only the count above applies to
            // it.
            if (c.order <= kSlotCount) {
                EXPECT_FALSE(plan.at(c.order));
                EXPECT_EQ(plan.captionAt(c.order), kUndefined);
            }
            continue;
        }
        // ASSERT ends the case here, so the pointer used below is never null.
        ASSERT_TRUE(plan.at(c.order));
        EXPECT_EQ(plan.at(c.order)->fieldName, QString::fromLatin1(c.name));
        EXPECT_EQ(plan.at(c.order)->control.controlName, QString::fromLatin1(c.control));
        EXPECT_EQ(plan.at(c.order)->control.kind, c.kind);
        EXPECT_EQ(plan.at(c.order)->rect, c.rect);
        EXPECT_EQ(plan.captionAt(c.order), QStringLiteral("甲字段"));
    }
}

// The address and remarks rows land on kAddressSlot and kRemarksSlot under their stored captions,
// while slots 2 to 20 stay empty. The address control takes the full-width line at y 110, one line
// above the remarks.
TEST(ClientFieldPlacement, FixedFieldsTakeTheirLinesWhateverTheirStoredPosition)
{
    // The seeded remarks row carries 22; the address 21.
    const FieldPlacementPlan plan = planFieldPlacement({row("TEXT_NOTE", "说明", "T", 22),
                                                        row("CLIENT_ORDER_ID", "单号", "T", 1),
                                                        row("CLIENT_ADD", "地址", "T", 21)});
    ASSERT_TRUE(plan.at(1) && plan.at(kAddressSlot) && plan.at(kRemarksSlot));
    EXPECT_EQ(plan.at(kAddressSlot)->control.controlName, QStringLiteral("QZDBEdit_CLIENT_ADD"));
    EXPECT_EQ(plan.at(kAddressSlot)->rect, QRect(63, 110, 738, 20));
    EXPECT_EQ(plan.captionAt(kAddressSlot), QStringLiteral("地址"));
    EXPECT_EQ(plan.at(kRemarksSlot)->control.controlName, QStringLiteral("QZDBEdit_TEXT_NOTE"));
    EXPECT_EQ(plan.captionAt(kRemarksSlot), QStringLiteral("说明"));
    for (int slot = 2; slot <= 20; ++slot)
        EXPECT_FALSE(plan.at(slot)) << slot;
}

// The default layout fills slots 1 to 10 and the two fixed lines, and leaves 11 to 20 undefined.
// Slot 7 gets a choice combo, slot 2 a date edit and slot 9 a number edit, matching the courier,
// date and fee captions shown there.
TEST(ClientFieldPlacement, DefaultLayoutCaptionsAndControls)
{
    const ClientFieldRows rows = defaultFieldLayout();
    // Indexed by slot number starting at 1; index 0 is never read here.
    const auto captions = positionButtonCaptions(rows);
    const QStringList expected{"订单编号", "订单日期", "收货人",   "手机",   "电话",
                               "邮编",     "快递公司", "快递单号", "快递费用", "发货人"};
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(captions[slot], expected[slot - 1]) << slot;
    for (int slot = 11; slot <= 20; ++slot)
        EXPECT_EQ(captions[slot], kUndefined) << slot;
    EXPECT_EQ(captions[kAddressSlot], QStringLiteral("收货地址"));
    EXPECT_EQ(captions[kRemarksSlot], QStringLiteral("备注"));

    const FieldPlacementPlan plan = planFieldPlacement(rows);
    ASSERT_TRUE(plan.at(7) && plan.at(2) && plan.at(9));
    EXPECT_EQ(plan.at(7)->control.controlName, QStringLiteral("QZDBComboEdit_FAST_NAME"));
    EXPECT_EQ(plan.at(2)->control.kind, FieldControlKind::DateEdit);
    EXPECT_EQ(plan.at(9)->control.kind, FieldControlKind::NumberEdit);
    EXPECT_TRUE(plan.at(kAddressSlot));
    EXPECT_FALSE(plan.at(11));
}

// Captions for the order number and the remarks follow their column, not their stored position.
// CLIENT_ORDER_ID stored at 3 shows on slot 1 and leaves slot 3 undefined, and TEXT_NOTE stored at
// 22 shows on the remarks slot. TEXT_FIELD1 shows at its stored 12, and with no CLIENT_ADD row the
// address slot stays undefined.
TEST(ClientFieldPlacement, PositionButtonsReadFixedFieldsByColumnAndOthersByPosition)
{
    const auto captions = positionButtonCaptions({row("CLIENT_ORDER_ID", "单号", "T", 3),
                                                  row("TEXT_NOTE", "说明", "T", 22),
                                                  row("TEXT_FIELD1", "单位", "DT", 12),
                                                  row("TEXT_FIELD2", "省份", "T", 24)});
    EXPECT_EQ(captions[1], QStringLiteral("单号"));
    EXPECT_EQ(captions[3], kUndefined);
    EXPECT_EQ(captions[12], QStringLiteral("单位"));
    EXPECT_EQ(captions[kRemarksSlot], QStringLiteral("说明"));
    EXPECT_EQ(captions[kAddressSlot], kUndefined);
    // positionOfSlot maps the remarks slot to position 26 and the address slot to 21, the
    // positions the settings tests use for these lines.
    EXPECT_EQ(positionOfSlot(kRemarksSlot), 26);
    EXPECT_EQ(positionOfSlot(kAddressSlot), 21);
}

} // namespace qz
