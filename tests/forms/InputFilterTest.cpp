/*
 * Checks, without any widget, the plain functions behind the input boxes. These cover
 * blue-green-red colour numbers, the decision for each typed key by edit type, the maximum set
 * when a box is entered, and GB byte counting. The remaining checks are the characters a data
 * field accepts and the input method policy for each family of box.
 */
#include "common/ColorValue.h"
#include "forms/InputFilter.h"
#include "forms/InputMethodLayer.h"

#include <gtest/gtest.h>

namespace qz {

TEST(ColorValue, ReadsNumbersWrittenBlueGreenRed)
{
    // Each number is written blue-green-red and must convert both ways. 16776960 is 0xFFFF00,
    // which reads as aqua; 255 is red.
    const struct {
        quint32 bgr;
        const char* name;
    } cases[] = {
        {16776960, "#00ffff"}, // ColorOnFocus: aqua, not the yellow of 0xFFFF00 read as RGB
        {12615680, "#0080c0"}, // SelectColor: a blue
        {255, "#ff0000"},
        {0x00F1FAFE, "#fefaf1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorFromBgr(c.bgr).name(), QLatin1String(c.name)) << c.bgr;
        EXPECT_EQ(bgrFromColor(colorFromBgr(c.bgr)), c.bgr);
    }
}

namespace {

using Action = TypedKeyDecision::Action;

// The box's text and selection before the key, the key itself, and the expected decision with the
// maximum length afterwards.
struct TypedCase {
    TEditTypes type;
    const char* text;
    int selStart;
    int selLength;
    char key;
    Action action;
    int maxLength; // afterwards
};

} // namespace

TEST(InputFilter, DecidesTypedCharactersByEditType)
{
    const TEditTypes I = TEditTypes::etInteger, F = TEditTypes::etFloat, D = TEditTypes::etDate;
    // A selection that covers the whole text from the start lets any key through, because it
    // replaces the text. A selection that does not start at 0 is filtered. Dates are filtered
    // whatever is selected, and a float comma is replaced by a dot.
    const TypedCase cases[] = {
        {I, "12", 2, 0, '3', Action::Accept, 0},
        {I, "12", 2, 0, 'a', Action::Refuse, 0},
        {I, "12", 2, 0, ' ', Action::Refuse, 0},
        {I, "", 0, 0, '-', Action::Accept, 11},   // a sign makes room for ten digits
        {I, "-1", 2, 0, '-', Action::Refuse, 11},  // a second "-"
        {I, "-1", 2, 0, '2', Action::Accept, 11},
        {I, "12", 0, 2, 'a', Action::Accept, 0},   // all selected from the start: replaced
        {I, "123", 1, 2, 'a', Action::Refuse, 0},  // selection not at the start: filtered
        {I, "12", 2, 0, '$', Action::Refuse, 0},
        {F, "1", 1, 0, '.', Action::Accept, 0},
        {F, "1", 1, 0, ',', Action::Replace, 0},
        {F, "1.5", 3, 0, '.', Action::Refuse, 0},
        {F, "1.5", 3, 0, ',', Action::Refuse, 0},
        {F, "-1", 2, 0, '-', Action::Refuse, 0},
        {F, "1", 1, 0, 'e', Action::Refuse, 0},
        {D, "2004", 4, 0, '-', Action::Accept, 0},
        {D, "2004", 4, 0, '/', Action::Accept, 0},
        {D, "2004", 0, 4, 'x', Action::Refuse, 0}, // dates filter whatever is selected
        {TEditTypes::etString, "", 0, 0, 'x', Action::Accept, 0},
    };
    for (const TypedCase& c : cases) {
        const TypedKeyDecision d
            = decideTypedChar(c.type, {QString::fromLatin1(c.text), c.selStart, c.selLength, 0}, QLatin1Char(c.key));
        EXPECT_EQ(d.action, c.action) << c.text << " + " << c.key;
        EXPECT_EQ(d.maxLength, c.maxLength) << c.text << " + " << c.key;
        // Only a Replace decision carries a replacement character.
        if (d.action == Action::Replace)
            EXPECT_EQ(d.replacement, QLatin1Char('.'));
    }
}

TEST(InputFilter, ReplacesTheSeparatorByTheOneGiven)
{
    // The last argument chooses the separator, so a typed dot is replaced by a comma.
    const TypedKeyDecision d = decideTypedChar(TEditTypes::etFloat, {QStringLiteral("3"), 1, 0, 0}, QLatin1Char('.'),
                                               QLatin1Char(','));
    EXPECT_EQ(d.action, Action::Replace);
    EXPECT_EQ(d.replacement, QLatin1Char(','));
}

TEST(InputFilter, SetsMaximumsOnEnteringAndCountsGbBytes)
{
    // Floats get 16 unless a maximum is already given, as with 8. Dates always get 10, even over
    // 30. Integers get no limit on entering.
    EXPECT_EQ(maxLengthOnEnter(TEditTypes::etFloat, 0), 16);
    EXPECT_EQ(maxLengthOnEnter(TEditTypes::etFloat, 8), 8);
    EXPECT_EQ(maxLengthOnEnter(TEditTypes::etDate, 0), 10);
    EXPECT_EQ(maxLengthOnEnter(TEditTypes::etDate, 30), 10);
    EXPECT_EQ(maxLengthOnEnter(TEditTypes::etInteger, 0), 0);

    // Bytes are counted as GB: 张三丰 is 6 and fits, while a张三丰 is 7 and does not. A maximum of 0
    // means no limit.
    EXPECT_TRUE(fitsMaxLength(QStringLiteral("张三丰"), 6));
    EXPECT_FALSE(fitsMaxLength(QStringLiteral("a张三丰"), 6));
    EXPECT_TRUE(fitsMaxLength(QStringLiteral("任意长的文字都可以"), 0));

    ByteLimitValidator limit;
    limit.setMaxBytes(4);
    // The program's text, at 8 bytes, is already over the 4-byte maximum.
    QString current = QStringLiteral("张三李四"); // set by the program, over the maximum
    limit.setCurrentText([&current] { return current; });
    int pos = 0;
    QString shorter = QStringLiteral("张三李");
    // A shorter text is still acceptable, so deleting works, while anything longer is refused.
    EXPECT_EQ(limit.validate(shorter, pos), QValidator::Acceptable) << "an over-long text may still shrink";
    QString longer = QStringLiteral("张三李四a");
    EXPECT_EQ(limit.validate(longer, pos), QValidator::Invalid);
}

TEST(InputFilter, DataFieldsRefuseWhatTheyCannotHold)
{
    EXPECT_TRUE(fieldAcceptsChar(ColumnKind::Number, QLatin1Char('7')));
    EXPECT_FALSE(fieldAcceptsChar(ColumnKind::Number, QLatin1Char('x')));
    // A date field refuses 年, while a text field takes it.
    EXPECT_FALSE(fieldAcceptsChar(ColumnKind::Date, QChar(0x5E74))); // 年
    EXPECT_TRUE(fieldAcceptsChar(ColumnKind::Text, QChar(0x5E74)));
}

TEST(InputMethodPolicy, FollowsTheKindOfBox)
{
    const TEditTypes S = TEditTypes::etString, I = TEditTypes::etInteger;
    // A string edit switches to the user's input method and an integer or date edit turns it off.
    // Combo boxes and caption edits leave it unchanged, and lookup combos switch even for
    // integers.
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::Edit, S), ImeOnEnter::UserIme);
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::Edit, I), ImeOnEnter::Off);
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::Edit, TEditTypes::etDate), ImeOnEnter::Off);
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::ComboBox, I), ImeOnEnter::Unchanged);
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::CaptionEdit, S), ImeOnEnter::Unchanged);
    EXPECT_EQ(imeOnEnter(ImeBoxFamily::LookupCombo, I), ImeOnEnter::UserIme);
    // Leaving a string edit or a list box stores the current input method; leaving an integer edit
    // or a caption edit does not.
    EXPECT_TRUE(remembersImeOnExit(ImeBoxFamily::Edit, S));
    EXPECT_FALSE(remembersImeOnExit(ImeBoxFamily::Edit, I));
    EXPECT_FALSE(remembersImeOnExit(ImeBoxFamily::CaptionEdit, S));
    EXPECT_TRUE(remembersImeOnExit(ImeBoxFamily::ListBox, I));
}

} // namespace qz
