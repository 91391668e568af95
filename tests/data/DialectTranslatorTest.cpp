/*
 * Gives DialectTranslator a table of statements and the exact text it must produce, first for the
 * default target and then for the server target. Each parameterised case builds a fresh translator
 * and compares only the sql it returns, and the last test reads the parameter list, the named
 * tables and returnsRows from the same result. Together the cases fix which pieces are rewritten
 * (dates, named parameters, SUBSTRING, EXTRACT, LIKE, ORDER BY, empty literals and quoted names)
 * and which are left exactly as written, blanks included.
 */
#include "data/DialectTranslator.h"

#include <gtest/gtest.h>

namespace qz {

// statement is fed in; expected is the exact text it must become, compared character for
// character, so spacing matters.
struct TranslationCase {
    const char* statement;
    const char* expected;
};

class Translation : public testing::TestWithParam<TranslationCase> {};

// Uses the default-constructed translator, the target that applies when none is given.
TEST_P(Translation, RewritesOnlyWhatSqliteReadsDifferently)
{
    const DialectTranslator translator;
    EXPECT_EQ(translator.translate(QString::fromUtf8(GetParam().statement)).sql,
              QString::fromUtf8(GetParam().expected));
}

// Month/day/year literals become year-month-day only beside a date column, matched by side of a
// comparison, by position in an INSERT list or by SET assignment; text columns, LIKE patterns,
// function arguments and the impossible 02/30/2026 keep their text. A SELECT * on a single table
// without ORDER BY gains a fixed order, while joins, counts and statements that already order stay
// untouched. :NAME becomes ?, except inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Statements, Translation,
    testing::Values(
        // Date ranges of the date tree, literal after and before the column.
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/01/2026' AND CREATE_DATE <= '03/31/2026'",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '2026-03-01' AND CREATE_DATE <= '2026-03-31' ORDER BY CLIENT_RECORD_ID"},
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE STATUS = '未打单' AND ('03/07/2026' = CLIENT_ORDER_DATE)",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE STATUS = '未打单' AND ('2026-03-07' = CLIENT_ORDER_DATE) ORDER BY CLIENT_RECORD_ID"},
        // A date-looking text compared with a text column stays text.
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE TEXT_FIELD1 = '03/07/2026'",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE TEXT_FIELD1 = '03/07/2026' ORDER BY CLIENT_RECORD_ID"},
        // Values meet columns by their place in the INSERT.
        TranslationCase{"INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID,CLIENT_ORDER_DATE, TEXT_FIELD1)VALUES('1','3/7/2026','03/07/2026')",
                        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID,CLIENT_ORDER_DATE, TEXT_FIELD1)VALUES('1','2026-03-07','03/07/2026')"},
        TranslationCase{"INSERT INTO SYS_BACK_TABLE VALUES ('1', '12/31/2026', '12/31/2026', lower('12/31/2026'))",
                        "INSERT INTO SYS_BACK_TABLE VALUES ('1', '12/31/2026', '2026-12-31', lower('12/31/2026'))"},
        TranslationCase{"UPDATE SYS_USER_TABLE SET EDIT_DATE = '12/31/2026', NOTE = '12/31/2026'  WHERE USE_ID = 'G001'",
                        "UPDATE SYS_USER_TABLE SET EDIT_DATE = '2026-12-31', NOTE = '12/31/2026'  WHERE USE_ID = 'G001'"},
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE BETWEEN '01/01/2026' AND '12/31/2026' OR VERIFY_DATE IN ('03/07/2026', '02/30/2026')",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE BETWEEN '2026-01-01' AND '2026-12-31' OR VERIFY_DATE IN ('2026-03-07', '02/30/2026') ORDER BY CLIENT_RECORD_ID"},
        // The monthly counter statement, with its odd blanks kept.
        TranslationCase{"SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 10)) From QZ_CLIENT_TABLE WHERE SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202603'",
                        "SELECT MAX(substr(CLIENT_ORDER_ID , 7 , 10)) From QZ_CLIENT_TABLE WHERE substr(CLIENT_ORDER_ID , 1 , 6 )= '202603'"},
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE (10000 * EXTRACT(YEAR FROM DATE_FIELD1) +100 * EXTRACT(Month FROM DATE_FIELD1)) + extract(day FROM DATE_FIELD1) = 20260808",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE (10000 * CAST(strftime('%Y' , DATE_FIELD1) AS INTEGER) +100 * CAST(strftime('%m' , DATE_FIELD1) AS INTEGER)) + CAST(strftime('%d' , DATE_FIELD1) AS INTEGER) = 20260808 ORDER BY CLIENT_RECORD_ID"},
        // Quotes: a colon or a date inside a literal is neither parameter nor date.
        TranslationCase{"UPDATE QZ_CLIENT_TABLE SET TEXT_NOTE = 'it''s :X at 03/07/2026' WHERE CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID",
                        "UPDATE QZ_CLIENT_TABLE SET TEXT_NOTE = 'it''s :X at 03/07/2026' WHERE CLIENT_RECORD_ID = ?"},
        TranslationCase{"SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = :COMPOSE_ID",
                        "SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = ? ORDER BY COMPOSE_ID,PROGRAM_ID"},
        // Passed through as written.
        TranslationCase{"DELETE FROM SYS_RIGHT_TABLE WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))",
                        "DELETE FROM SYS_RIGHT_TABLE WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))"},
        TranslationCase{" INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID, DElETE_RIGHT) VALUES('G001', 1,2,'是')",
                        " INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID, DElETE_RIGHT) VALUES('G001', 1,2,'是')"},
        TranslationCase{"SELECT Count(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE '%03/07/2026%'",
                        "SELECT Count(*) FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME LIKE '%03/07/2026%'"},
        TranslationCase{"SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME",
                        "SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME"},
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE A, QZ_FAST_NAME_TABLE B WHERE A.FAST_NAME = B.FAST_NAME",
                        "SELECT * FROM QZ_CLIENT_TABLE A, QZ_FAST_NAME_TABLE B WHERE A.FAST_NAME = B.FAST_NAME"}));

// The same kind of cases for the server target, which writes its own forms.
class ServerTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(ServerTranslation, WritesWhatTheServerReadsDifferently)
{
    // Compared as std::string, so a failure prints both texts in full.
    const DialectTranslator translator(DialectTarget::Server);
    EXPECT_EQ(translator.translate(QString::fromUtf8(GetParam().statement)).sql.toStdString(), GetParam().expected);
}

// For the server, date literals gain DATE, LIKE becomes ILIKE, parameters become $1 onward,
// EXTRACT is cast to INTEGER, and every ORDER BY item, in subqueries too, gets NULLS LAST after
// DESC and NULLS FIRST otherwise. An empty literal for a date or money column becomes NULL,
// trailing blanks inside a literal go, a bare number against CLIENT_POSTCODE is quoted, and quotes
// are dropped from plain names but kept on "其它". ESCAPE '' follows ILIKE only where the pattern is
// the parameter alone.
INSTANTIATE_TEST_SUITE_P(
    Statements, ServerTranslation,
    testing::Values(
        TranslationCase{"SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/01/2026' AND CLIENT_NAME LIKE :NAME",
                        "SELECT * FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= DATE '2026-03-01' AND CLIENT_NAME ILIKE $1 ESCAPE '' ORDER BY CLIENT_RECORD_ID"},
        TranslationCase{"SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 10)) From QZ_CLIENT_TABLE WHERE SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202603'",
                        "SELECT MAX(substr(CLIENT_ORDER_ID , 7 , 10)) From QZ_CLIENT_TABLE WHERE substr(CLIENT_ORDER_ID , 1 , 6 )= '202603'"},
        TranslationCase{"SELECT EXTRACT(YEAR FROM DATE_FIELD1) FROM QZ_CLIENT_TABLE ORDER BY DATE_FIELD1 DESC, CLIENT_NAME",
                        "SELECT CAST(EXTRACT(YEAR FROM DATE_FIELD1) AS INTEGER) FROM QZ_CLIENT_TABLE ORDER BY DATE_FIELD1 DESC NULLS LAST, CLIENT_NAME NULLS FIRST"},
        TranslationCase{"UPDATE QZ_CLIENT_TABLE SET DATE_FIELD1 = '', FAST_MONEY = '', CLIENT_NAME = 'a  ' WHERE CLIENT_POSTCODE = 310000",
                        "UPDATE QZ_CLIENT_TABLE SET DATE_FIELD1 = NULL, FAST_MONEY = NULL, CLIENT_NAME = 'a' WHERE CLIENT_POSTCODE = '310000'"},
        TranslationCase{"SELECT \"CLIENT_NAME\", \"其它\" FROM \"QZ_CLIENT_TABLE\" WHERE CLIENT_NAME LIKE '%' || :N || '%' ORDER BY 1",
                        "SELECT CLIENT_NAME, \"其它\" FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME ILIKE '%' || $1 || '%' ORDER BY 1 NULLS FIRST"},
        TranslationCase{"SELECT * FROM SYS_USER_TABLE WHERE USE_ID IN (SELECT USE_ID FROM SYS_RIGHT_TABLE ORDER BY USE_ID) LIMIT 5",
                        "SELECT * FROM SYS_USER_TABLE WHERE USE_ID IN (SELECT USE_ID FROM SYS_RIGHT_TABLE ORDER BY USE_ID NULLS FIRST) LIMIT 5"}));

// Placeholders are listed in the order they appear, without the colon, and ':NOTE' inside quotes
// is not one of them; only the updated table is named, and an update returns no rows while select
// 1 does.
TEST(Translation, ListsParametersInPlaceholderOrderAndTheTablesNamed)
{
    const DialectTranslator translator;
    const TranslatedStatement t = translator.translate(QStringLiteral(
        "update QZ_FAST_NAME_TABLE set FAST_NAME = :FAST_NAME, NOTE = ':NOTE' where FAST_ID = :OLD_FAST_ID"));
    EXPECT_EQ(t.parameters, (QStringList{QStringLiteral("FAST_NAME"), QStringLiteral("OLD_FAST_ID")}));
    EXPECT_EQ(t.tables, QStringList{QStringLiteral("QZ_FAST_NAME_TABLE")});
    EXPECT_FALSE(t.returnsRows);
    EXPECT_TRUE(translator.translate(QStringLiteral("select 1")).returnsRows);
}

} // namespace qz
