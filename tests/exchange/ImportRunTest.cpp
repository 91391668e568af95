// The import run and its stored mapping against a fresh database: rows
// stored with the record list's rules, blank rows passed over, failing rows
// logged by name while the others of their batch stay, and the mapping
// replaced all or nothing.

#include "../data/ClientRules.h"
#include "../data/QZQueryTestSupport.h"

#include "data/SqlRoutines.h"
#include "exchange/ExcelImportRun.h"
#include "exchange/ImportMapping.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::test;

namespace {

// The fixture opens a client-table query with the modify SQL and the rules' insert and check
// rules, as the record list uses them, so imports go through those rules.
class ImportRun : public QueryFixture {
protected:
    ImportRun()
        : rules(formValues(), true, true)
    {
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        records->setUpdateStatements({}, clientModifySql(), {});
        records->SetInsertRules(rules.inserts);
        records->SetCheckRules(rules.checks);
        records->OpenQuery();
    }

    // A sheet read from comma separated lines, as the import window opens it.
    SheetData sheet(const QStringList& lines)
    {
        // Each call writes its own numbered file (sheet1.csv, sheet2.csv and so on), so sheets
        // within one test never overwrite each other.
        const QString path = m_dir.filePath(QStringLiteral("sheet%1.csv").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines are joined with CRLF and written as UTF-8.
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        file.close();
        Workbook book = openWorkbook(path);
        EXPECT_TRUE(book.isOpen()) << book.error.toStdString();
        // The sheet is moved out of the workbook, which is discarded.
        return std::move(book.sheet);
    }

    QList<QStringList> stored(const QString& columns)
    {
        // Rows are ordered by record id, which follows import order.
        return rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    }

    ClientRules rules;
    std::unique_ptr<TQZQuery> records;
    // Three sheet headers mapped to fields. Sheet columns absent here, such as 编号 and 备注, are not
    // imported.
    const QList<MappingPair> nameAndPhone{{QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")},
                                          {QStringLiteral("电话"), QStringLiteral("CLIENT_PHONE")},
                                          {QStringLiteral("日期"), QStringLiteral("DATE_FIELD1")}};

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_F(ImportRun, RowsAreStoredWithTheListsRulesAndNumberedSuffixes)
{
    const SheetData rowsRead = sheet({QStringLiteral("编号,姓名,电话,日期,备注"),
                                      QStringLiteral("1,张三,13800138000,2026-12-13,不导入"),
                                      QStringLiteral(",,,,"),
                                      QStringLiteral("2,李四,010-6500,,")});
    ExcelImportRun run(*records, rowsRead, nameAndPhone);
    QList<int> steps;
    // total is 3 because the blank row counts too. done is reported from 0 up to 3, once before
    // the first row.
    const ImportResult result = run.run([&](int done, int total) {
        steps.append(done);
        EXPECT_EQ(total, 3);
    });
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(result.log.isEmpty()) << result.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3}));
    const QList<QStringList> imported = stored(QStringLiteral("CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, "
                                                              "CLIENT_PHONE, DATE_FIELD1, CREATE_NAME, TEXT_NOTE"));
    ASSERT_EQ(imported.size(), 2);
    // The rule's time stamp followed by the suffix, one up for each data row.
    const QString stamp = QStringLiteral("240305102030");
    ASSERT_TRUE(imported.at(0).at(0).startsWith(stamp));
    const int first = imported.at(0).at(0).mid(stamp.size()).toInt();
    // The blank row between the two records does not count, so the suffixes differ by exactly 1.
    EXPECT_EQ(imported.at(1).at(0), stamp + QString::number(first + 1));
    EXPECT_EQ(imported.at(0).mid(1), (QStringList{QStringLiteral("2024030001"), QStringLiteral("张三"),
                                                  QStringLiteral("13800138000"), QStringLiteral("2026-12-13"),
                                                  QStringLiteral("张三"), QString()}));
    // The order numbers come from the insert rules in sequence, and CREATE_NAME is filled by them.
    // TEXT_NOTE stays empty because 备注 is not mapped.
    EXPECT_EQ(imported.at(1).mid(1), (QStringList{QStringLiteral("2024030002"), QStringLiteral("李四"),
                                                  QStringLiteral("010-6500"), QString(), QStringLiteral("张三"),
                                                  QString()}));
    // The query was read again after the run, so it shows both stored records.
    EXPECT_EQ(records->recordCount(), 2) << "the list was read afresh";
    EXPECT_TRUE(port.texts().isEmpty());
}

TEST_F(ImportRun, TwoImportsWithinOneSecondNumberTheirRecordsApart)
{
    // The clock stands still: both runs stamp their records alike.
    const SheetData first = sheet({QStringLiteral("编号,姓名"), QStringLiteral("1,甲"), QStringLiteral("2,乙")});
    const SheetData second = sheet({QStringLiteral("编号,姓名"), QStringLiteral("3,丙"), QStringLiteral("4,丁")});
    const QList<MappingPair> name{{QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")}};
    // Four records from two runs must end up with four distinct ids, so the second run's suffixes
    // do not repeat the first's.
    EXPECT_EQ(ExcelImportRun(*records, first, name).run().imported, 2);
    const ImportResult again = ExcelImportRun(*records, second, name).run();
    EXPECT_EQ(again.imported, 2) << again.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT CLIENT_RECORD_ID) FROM QZ_CLIENT_TABLE")),
              QList<QStringList>{{QStringLiteral("4")}});
}

TEST_F(ImportRun, AFailingRowIsLoggedByItsSecondColumnAndTheOthersOfItsBatchStay)
{
    // Row 2 has a date that is not a date, and row 3 has a 300-character name. Both are expected
    // to fail while rows 1 and 4 are stored.
    const SheetData rowsRead = sheet({QStringLiteral("编号,姓名,电话,日期"), QStringLiteral("1,张三,1,2026-12-13"),
                                      QStringLiteral("2,李四,2,不是日期"), QStringLiteral("3,") + QString(300, QChar(u'长')) + QStringLiteral(",3,"),
                                      QStringLiteral("4,赵六,4,")});
    const ImportResult result = ExcelImportRun(*records, rowsRead, nameAndPhone).run();
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.failed, 2);
    // Each failure logs four lines: the record's name from the second sheet column, a fixed text,
    // the list's own message and 50 dashes. Two failures give 8 lines.
    ASSERT_EQ(result.log.size(), 8) << result.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.log.at(0), QStringLiteral("快递记录:李四"));
    EXPECT_EQ(result.log.at(1), QStringLiteral("该快递记录导入过程发生错误，没能导入到数据库中"));
    EXPECT_FALSE(result.log.at(2).isEmpty()) << "the list's own message";
    EXPECT_EQ(result.log.at(3), QString(50, QLatin1Char('-')));
    EXPECT_TRUE(result.log.at(4).startsWith(QStringLiteral("快递记录:长长")));
    EXPECT_EQ(stored(QStringLiteral("CLIENT_NAME")),
              (QList<QStringList>{{QStringLiteral("张三")}, {QStringLiteral("赵六")}}));
    // Failures go to the log only; no message is shown to the person during the run.
    EXPECT_TRUE(port.texts().isEmpty()) << "no box in the middle of the run: " << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ImportRun, ADuplicateOrderNumberIsLoggedAndAOneColumnSheetNamesRowsByItsOnlyColumn)
{
    // Dropping the last insert rule keeps the sheet's order numbers as typed, so a duplicate can
    // occur.
    rules.inserts.removeLast(); // typed order numbers
    records->SetInsertRules(rules.inserts);
    const SheetData rowsRead = sheet({QStringLiteral("订单"), QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("A2")});
    const ImportResult result =
        ExcelImportRun(*records, rowsRead, {{QStringLiteral(" 订单 "), QStringLiteral("CLIENT_ORDER_ID")}}).run();
    EXPECT_EQ(result.imported, 2);
    // The second "A1" is refused. With one column, that column's value names the row in the log.
    EXPECT_EQ(result.log, ExcelImportRun::failureLines(QStringLiteral("A1"), {QStringLiteral("订单编号重复")}));
    EXPECT_EQ(stored(QStringLiteral("CLIENT_ORDER_ID")),
              (QList<QStringList>{{QStringLiteral("A1")}, {QStringLiteral("A2")}}));
}

TEST_F(ImportRun, ManyRowsAreCommittedInBatchesAndScatteredBlankRowsDropNoDataRow)
{
    QStringList lines{QStringLiteral("编号,姓名")};
    for (int i = 0; i < 130; ++i)
        lines.append(i % 4 == 1 ? QStringLiteral(",") : QStringLiteral("%1,客户%1").arg(i));
    for (int i = 0; i < 70; ++i)
        lines.append(QStringLiteral(","));
    lines.append(QStringLiteral("last,最后一位"));
    const ImportResult result =
        ExcelImportRun(*records, sheet(lines), {{QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")}}).run();
    // Traced: the loop has 33 blank rows (i = 1, 5, … 129), leaving 97 data rows, and the final
    // row adds one. The expression gives 130 - 32 - 1 + 1 = 98.
    EXPECT_EQ(result.imported, 130 - 130 / 4 - (130 % 4 > 1 ? 1 : 0) + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")),
              QList<QStringList>{{QString::number(result.imported)}});
    const QList<QStringList> ids = rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE "
                                                       "CLIENT_NAME IN ('客户0', '最后一位') ORDER BY CLIENT_NAME"));
    ASSERT_EQ(ids.size(), 2);
    // 客户0 is the 1st data row and 最后一位 the 98th. Their suffixes differ by 97, so blank rows,
    // including the 70 in a row, do not count.
    EXPECT_EQ(ids.at(0).at(0).mid(12).toInt() + 97, ids.at(1).at(0).mid(12).toInt())
        << "the suffix counts every data row";
    // No transaction is left open after the last batch.
    EXPECT_FALSE(t.db().inTransaction());
}

TEST_F(ImportRun, TheMappingIsOfferedWithoutStalePairsAndReplacedAllOrNothing)
{
    t.db().execute(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
                                  "VALUES ('CLIENT_NAME', '收件人', 2), ('CLIENT_PHONE', '收件电话', 1)"));
    // Fields come ordered by FIELD_ORDER, so the phone field (order 1) is first.
    const QList<ImportField> fields = importFields(t.db());
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.first().caption, QStringLiteral("收件电话"));
    ASSERT_TRUE(saveMapping(t.db(), {{QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")},
                                     {QStringLiteral("旧列"), QStringLiteral("NO_SUCH_FIELD")}}));
    // The stored pair pointing at NO_SUCH_FIELD is not offered, because no import field has that
    // name.
    const QList<MappingPair> offered = offeredMapping(loadMapping(t.db()), fields);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first().excelName, QStringLiteral("姓名"));

    // A sheet column already paired is refused first, whatever field it is paired with.
    EXPECT_EQ(refusePair(offered, QStringLiteral("姓名"), QStringLiteral("CLIENT_PHONE")), PairRefusal::ExcelColumnTaken);
    EXPECT_EQ(refusePair(offered, QStringLiteral("电话"), QStringLiteral("CLIENT_NAME")), PairRefusal::RecordFieldTaken);
    EXPECT_EQ(refusePair(offered, QStringLiteral("电话"), QStringLiteral("CLIENT_PHONE")), PairRefusal::None);
    EXPECT_EQ(pairRefusalText(PairRefusal::RecordFieldTaken), QStringLiteral("已有此项学生导入字段"));

    // A header longer than the column can hold: the old mapping stays.
    EXPECT_FALSE(saveMapping(t.db(), {{QStringLiteral("电话"), QStringLiteral("CLIENT_PHONE")},
                                      {QString(40, QLatin1Char('x')), QStringLiteral("CLIENT_ADD")}}));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    EXPECT_EQ(loadMapping(t.db()).size(), 2);
    port.clear();
    // An empty mapping is refused with its own message, not the save error.
    EXPECT_FALSE(saveMapping(t.db(), {}));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有设置要导入的字段")});
}

} // namespace
