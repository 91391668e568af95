// The record editor's layout from the field configuration: which control
// shows where, how wide, under which label, in which tab order.

#include "records/ClientFieldPlacement.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// Only name, caption, find type and position are filled, so these cases lay out by those four
// alone; the other fields stay empty or zero. Captions are read as UTF-8 because they are Chinese.
ClientFieldRow row(const char* name, const char* caption, const char* findType, int order)
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), QString(), 0, 0, QString::fromLatin1(findType),
            QString(), order};
}

// The fourteen rows a new installation starts with.
ClientFieldRows seededRows()
{
    // Positions 1 to 12 fill the first three rows of four cells each. Positions 13 to 20 (rows 4
    // and 5) stay empty, and the address and remarks sit at 21 and 22.
    return {row("CLIENT_ORDER_ID", "订单编号", "T", 1),    row("CLIENT_ORDER_DATE", "订单日期", "D", 2),
            row("CLIENT_NAME", "收件人", "T", 3),          row("TEXT_FIELD1", "收件单位", "T", 4),
            row("CLIENT_HANDSET_PHONE", "收件手机", "T", 5), row("CLIENT_PHONE", "收件电话", "T", 6),
            row("CLIENT_POSTCODE", "收件邮编", "T", 7),    row("TEXT_FIELD2", "收件省份", "DT", 8),
            row("TEXT_FIELD3", "收件城市", "T", 9),         row("FAST_NAME", "快递名称", "DT", 10),
            row("FAST_ID", "快递单号", "T", 11),            row("FAST_MONEY", "快递费用", "T", 12),
            row("CLIENT_ADD", "收件地址", "T", 21),         row("TEXT_NOTE", "备注", "T", 22)};
}

// What one control should be after layout; rect empty: not visible.
struct Expect {
    const char* control;
    QRect rect;
    int tabOrder = 0;
};

// What one label should show; nullptr caption: hidden.
struct LabelExpect {
    // Index into layout.labels. For ordinary fields it equals the position, while the address
    // label moves with the address, as the cases show.
    int number;
    const char* caption;
    QRect fieldRect; // the label stands left of this field
};

struct Case {
    const char* name;
    ClientFieldRows rows;
    QList<Expect> controls;
    QList<LabelExpect> labels;
    QStringList boundHidden; // bound to their column but out of view
};

// Checks a layout both ways. Each expected control must be visible and bound, with the given rect
// and tab order, and no other control may be visible. Labels are checked only for the numbers
// listed. Any bound control out of view must be named in boundHidden.
void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    const EditorLayout layout = planEditorLayout(c.rows);
    QStringList visible;
    for (const EditorControlPlace& place : layout.controls)
        if (place.visible)
            visible.append(place.controlName);
    QStringList expectedVisible;
    for (const Expect& e : c.controls) {
        SCOPED_TRACE(e.control);
        expectedVisible.append(QString::fromLatin1(e.control));
        const EditorControlPlace* place = layout.control(QString::fromLatin1(e.control));
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->bound);
        EXPECT_EQ(place->rect, e.rect);
        EXPECT_EQ(place->tabOrder, e.tabOrder);
    }
    // Sorting both lists compares them as sets: the order of layout.controls does not matter, but
    // an extra or missing visible control still fails.
    visible.sort();
    expectedVisible.sort();
    EXPECT_EQ(visible, expectedVisible);

    for (const LabelExpect& e : c.labels) {
        SCOPED_TRACE(QStringLiteral("Label%1").arg(e.number).toStdString());
        // The label vector is indexed directly by number, so every number listed must lie within
        // layout.labels.
        const EditorLabelPlace& label = layout.labels[std::size_t(e.number)];
        if (!e.caption) {
            EXPECT_FALSE(label.visible);
            continue;
        }
        EXPECT_TRUE(label.visible);
        EXPECT_EQ(label.caption, QString::fromUtf8(e.caption));
        // A label's place comes from the rect of its field's first cell, 135 wide, even when the
        // field spans the row. The seeded address is 738 wide, yet its label is checked against
        // {63, 70, 135, 20}.
        EXPECT_EQ(label.rect, labelRectFor(e.fieldRect));
    }
    for (const QString& name : c.boundHidden) {
        const EditorControlPlace* place = layout.control(name);
        ASSERT_NE(place, nullptr) << name.toStdString();
        EXPECT_TRUE(place->bound) << name.toStdString();
        EXPECT_FALSE(place->visible) << name.toStdString();
    }
    // Bound means: visible, or named as bound out of view.
    for (const EditorControlPlace& place : layout.controls)
        if (place.bound && !place.visible)
            EXPECT_TRUE(c.boundHidden.contains(place.controlName)) << place.controlName.toStdString();
}

} // namespace

// The cells form a grid of five rows of four. Columns start at x 63, 264, 465 and 666, each 135
// wide. Rows at y 10, 30, 50, 70 and 90 hold positions 1–4, 5–8, 9–12, 13–16 and 17–20. A field
// followed by empty positions in its row widens over them: CLIENT_NAME alone at 2 runs from 264 to
// 666 + 135 = 801, width 537, and a whole row is 801 − 63 = 738. The order-number box stays 135
// wide even with 2 to 4 empty.
TEST(EditorLayout, ConfigurationsGiveTheirControlsLabelsAndTabOrder)
{
    // When the rows after the last used one are free, the address moves up into the next row under
    // that row's first label (13 at y 70, 9 at y 50), and label 21 is hidden. The remarks follow
    // one line lower under label 22, with tab order 22 whether stored at 22 or 26. With row 5
    // used, they take y 110 and 130. A column given a kind not listed for it shows nothing. The
    // empty configuration falls back to the order number and remarks with default captions,
    // leaving the remarks at y 130.
    const Case cases[] = {
        {"seeded: the address closes up into row 4, the remarks into row 5",
         seededRows(),
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBComboEdit_CLIENT_ORDER_DATE", {264, 10, 135, 20}, 2},
          {"QZDBEdit_CLIENT_NAME", {465, 10, 135, 20}, 3},
          {"QZDBEdit_TEXT_FIELD1", {666, 10, 135, 20}, 4},
          {"QZDBEdit_CLIENT_HANDSET_PHONE", {63, 30, 135, 20}, 5},
          {"QZDBEdit_CLIENT_PHONE", {264, 30, 135, 20}, 6},
          {"QZDBEdit_CLIENT_POSTCODE", {465, 30, 135, 20}, 7},
          {"QZDBComboEdit_TEXT_FIELD2", {666, 30, 135, 20}, 8},
          {"QZDBEdit_TEXT_FIELD3", {63, 50, 135, 20}, 9},
          {"QZDBComboEdit_FAST_NAME", {264, 50, 135, 20}, 10},
          {"QZDBEdit_FAST_ID", {465, 50, 135, 20}, 11},
          {"QZDBEdit_FAST_MONEY", {666, 50, 135, 20}, 12},
          {"QZDBEdit_CLIENT_ADD", {63, 70, 738, 20}, 21},
          {"QZDBEdit_TEXT_NOTE", {63, 90, 738, 20}, 22}},
         {{1, "订单编号", {63, 10, 135, 20}},
          {8, "收件省份", {666, 30, 135, 20}},
          {13, "收件地址", {63, 70, 135, 20}},
          {14, nullptr, {}},
          {17, nullptr, {}},
          {21, nullptr, {}},
          {22, "备注", {63, 90, 135, 20}}},
         {}},
        {"a choice field at 9 spans the empty rest of row 3",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("CLIENT_NAME", "收件人", "T", 2),
          row("TEXT_FIELD3", "城市", "DT", 9), row("CLIENT_ADD", "地址", "T", 21), row("TEXT_NOTE", "备注", "T", 26)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBEdit_CLIENT_NAME", {264, 10, 537, 20}, 2},
          {"QZDBComboEdit_TEXT_FIELD3", {63, 50, 738, 20}, 9},
          {"QZDBEdit_CLIENT_ADD", {63, 70, 738, 20}, 21},
          {"QZDBEdit_TEXT_NOTE", {63, 90, 738, 20}, 22}},
         {{9, "城市", {63, 50, 135, 20}}, {5, nullptr, {}}, {13, "地址", {63, 70, 135, 20}}, {21, nullptr, {}},
          {22, "备注", {63, 90, 135, 20}}},
         {}},
        {"fields in rows 1 and 2 only: the address at 50, the remarks at 70",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("CLIENT_NAME", "收件人", "T", 3),
          row("FAST_MONEY", "费用", "T", 6), row("NUMBER_FIELD1", "件数", "T", 7), row("CLIENT_ADD", "地址", "T", 21),
          row("TEXT_NOTE", "备注", "T", 26)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBEdit_CLIENT_NAME", {465, 10, 336, 20}, 3},
          {"QZDBEdit_FAST_MONEY", {264, 30, 135, 20}, 6},
          {"QZDBEdit_NUMBER_FIELD1", {465, 30, 336, 20}, 7},
          {"QZDBEdit_CLIENT_ADD", {63, 50, 738, 20}, 21},
          {"QZDBEdit_TEXT_NOTE", {63, 70, 738, 20}, 22}},
         {{2, nullptr, {}}, {9, "地址", {63, 50, 135, 20}}, {21, nullptr, {}}, {22, "备注", {63, 70, 135, 20}}},
         {}},
        {"all five rows used: address and remarks keep their lines",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("DATE_FIELD2", "送达", "D", 20),
          row("CLIENT_ADD", "地址", "T", 21), row("TEXT_NOTE", "备注", "T", 26)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBComboEdit_DATE_FIELD2", {666, 90, 135, 20}, 20},
          {"QZDBEdit_CLIENT_ADD", {63, 110, 738, 20}, 21},
          {"QZDBEdit_TEXT_NOTE", {63, 130, 738, 20}, 22}},
         {{20, "送达", {666, 90, 135, 20}}, {21, "地址", {63, 110, 135, 20}}, {22, "备注", {63, 130, 135, 20}}},
         {}},
        {"no address: the remarks come up under the last row",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("CLIENT_NAME", "收件人", "T", 5), row("TEXT_NOTE", "说明", "T", 26)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBEdit_CLIENT_NAME", {63, 30, 738, 20}, 5},
          {"QZDBEdit_TEXT_NOTE", {63, 50, 738, 20}, 22}},
         {{21, nullptr, {}}, {22, "说明", {63, 50, 135, 20}}},
         {}},
        {"a kind not listed for its column shows nothing; rows at 1 or past 20 are bound out of view",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("FAST_MONEY", "费用", "DT", 2), row("CLIENT_NAME", "收件人", "D", 3),
          row("TEXT_FIELD4", "备用", "T", 24), row("DATE_FIELD1", "日期", "D", 1)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1}},
         {{2, nullptr, {}}, {3, nullptr, {}}, {22, nullptr, {}}},
         {QStringLiteral("QZDBEdit_TEXT_FIELD4"), QStringLiteral("QZDBComboEdit_DATE_FIELD1")}},
        {"position 2 empty: its label hides, position 3 spans 4",
         {row("CLIENT_ORDER_ID", "单号", "T", 1), row("TEXT_FIELD5", "型号", "T", 3), row("TEXT_FIELD6", "颜色", "T", 5),
          row("TEXT_FIELD7", "尺码", "T", 8)},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1},
          {"QZDBEdit_TEXT_FIELD5", {465, 10, 336, 20}, 3},
          {"QZDBEdit_TEXT_FIELD6", {63, 30, 537, 20}, 5},
          {"QZDBEdit_TEXT_FIELD7", {666, 30, 135, 20}, 8}},
         {{1, "单号", {63, 10, 135, 20}}, {2, nullptr, {}}, {4, nullptr, {}}, {6, nullptr, {}}, {21, nullptr, {}},
          {22, nullptr, {}}},
         {}},
        {"the empty configuration: order number and remarks with their own captions",
         {},
         {{"QZDBEdit_CLIENT_ORDER_ID", {63, 10, 135, 20}, 1}, {"QZDBEdit_TEXT_NOTE", {63, 130, 738, 20}, 22}},
         {{1, "订单编号", {63, 10, 135, 20}}, {2, nullptr, {}}, {21, nullptr, {}}, {22, "备注", {63, 130, 135, 20}}},
         {}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(EditorLayout, TheTabChainFollowsThePositionsWithAddressAndRemarksLast)
{
    // Stored out of order: the chain still follows the positions.
    const EditorLayout layout = planEditorLayout({row("TEXT_NOTE", "备注", "T", 26), row("FAST_ID", "单号", "T", 14),
                                                  row("CLIENT_ADD", "地址", "T", 21), row("CLIENT_ORDER_ID", "编号", "T", 1),
                                                  row("TEXT_FIELD2", "省份", "DT", 2)});
    // tabChain yields pointers into the layout's controls. The expected chain puts TEXT_FIELD2 at
    // 2 before FAST_ID at 14, with the address and remarks after both.
    QStringList chain;
    for (const EditorControlPlace* place : layout.tabChain())
        chain.append(place->controlName);
    EXPECT_EQ(chain, (QStringList{"QZDBEdit_CLIENT_ORDER_ID", "QZDBComboEdit_TEXT_FIELD2", "QZDBEdit_FAST_ID",
                                  "QZDBEdit_CLIENT_ADD", "QZDBEdit_TEXT_NOTE"}));
    // A text field chosen from a list leaves its edit box unbound.
    EXPECT_FALSE(layout.control(QStringLiteral("QZDBEdit_TEXT_FIELD2"))->bound);
}

TEST(EditorLayout, EveryColumnHasItsEditorControls)
{
    const QList<FieldControl> controls = editorFieldControls();
    // Of the 36 controls, 4 edit numbers, 4 dates and 11 choices; the remaining 17 are of other
    // kinds.
    EXPECT_EQ(controls.size(), 36);
    int numbers = 0, dates = 0, choices = 0;
    for (const FieldControl& c : controls) {
        numbers += c.kind == FieldControlKind::NumberEdit;
        dates += c.kind == FieldControlKind::DateEdit;
        choices += c.kind == FieldControlKind::ChoiceEdit;
    }
    EXPECT_EQ(numbers, 4);
    EXPECT_EQ(dates, 4);
    EXPECT_EQ(choices, 11);
}

} // namespace qz
