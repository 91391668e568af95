/*
 * Seeds a test database with courier forms, layout rows, a sender company and client records, then
 * assembles what one waybill print needs. Each add method inserts one row through bound
 * parameters. openRecords builds the record list with an update statement that writes status,
 * verifier name and verifier date. sourceFor joins a courier's numbers with lookups into that
 * list's current row and into the company row, so openRecords must run before sourceFor. Shown
 * messages are collected in port through m_scope, and PDFs go to a temporary directory that
 * belongs to the fixture.
 */
#pragma once

// A delivered database with couriers, layout rows, the sender company and
// shipment records, and the record list the print window would hold.

#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"
#include "waybill/WaybillLayout.h"
#include "waybill/WaybillPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qz::test {

class WaybillFixture : public ::testing::Test {
protected:
    WaybillFixture()
        : m_scope(port)
    {
    }

    // Width and height are the form size in millimetres, and top and left shift every field.
    // Bottom is added to the page height only: 127 with bottom 5 gives a 132 mm page. A 0 × 0
    // courier prints at the standard 220 × 120.
    void addCourier(const QString& id, const QString& name, double width, double height, double top = 0,
                    double left = 0, double bottom = 0, const QString& isDefault = QStringLiteral("否"))
    {
        t.db().execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, "
                                      "FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, FAST_BOTTOM) "
                                      "VALUES (:id, :name, :def, :w, :h, :t, :l, :b)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                        {QStringLiteral("def"), isDefault}, {QStringLiteral("w"), width},
                        {QStringLiteral("h"), height}, {QStringLiteral("t"), top},
                        {QStringLiteral("l"), left}, {QStringLiteral("b"), bottom}});
    }

    void addLayoutRow(const QString& fastId, const QString& field, double left, double top, double chars = 25,
                      const QString& table = QStringLiteral("SYS_CLIENT_FIELD_TABLE"), int fontSize = 10)
    {
        // The counter is static, so it is shared by every fixture and test in the process. Ids
        // keep rising across tests and never repeat within a run: the first call writes L0001, the
        // next L0002.
        static int counter = 0;
        t.db().execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_PRINT_TABLE (FIELD_RECORD_ID, FAST_ID, FIELD_NAME, "
                                      "FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, FIELD_NAME_TOP, "
                                      "FIELD_FONT_NUMBER, FIELD_TABLE_NAME) "
                                      "VALUES (:id, :fast, :field, '仿宋_GB2312', :size, :left, :top, :chars, :table)"),
                       {{QStringLiteral("id"), QStringLiteral("L%1").arg(++counter, 4, 10, QLatin1Char('0'))},
                        {QStringLiteral("fast"), fastId}, {QStringLiteral("field"), field},
                        {QStringLiteral("size"), fontSize}, {QStringLiteral("left"), left},
                        {QStringLiteral("top"), top}, {QStringLiteral("chars"), chars},
                        {QStringLiteral("table"), table}});
    }

    // Pitch is stored in CLIENT_POSTCODE_WIDTH as the millimetre spacing between postcode digits.
    // The default status is the unprinted one that the printing tests check for.
    void addRecord(const QString& id, const QString& name, const QString& postcode = QString(),
                   double pitch = 0, const QString& status = QStringLiteral("未打单"),
                   const QString& address = QString(), const QString& fastName = QString())
    {
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_POSTCODE, "
                                      "CLIENT_POSTCODE_WIDTH, STATUS, CLIENT_ADD, FAST_NAME) "
                                      "VALUES (:id, :name, :pc, :pitch, :status, :addr, :fast)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                        {QStringLiteral("pc"), postcode}, {QStringLiteral("pitch"), pitch},
                        {QStringLiteral("status"), status}, {QStringLiteral("addr"), address},
                        {QStringLiteral("fast"), fastName}});
    }

    void addCompany(const QString& name, const QString& postcode, double pitch)
    {
        // COMPANY_ID is always the fixed '000001', so the company lookup sees a single sender.
        t.db().execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_POSTCODE, "
                                      "COMPANY_POSTCODE_WIDTH) VALUES ('000001', :name, :pc, :pitch)"),
                       {{QStringLiteral("name"), name}, {QStringLiteral("pc"), postcode},
                        {QStringLiteral("pitch"), pitch}});
    }

    // The record list, as the main window's query marks records printed.
    TQZQuery& openRecords()
    {
        // Replaces any earlier list and destroys the previous query.
        records = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        records->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
        // Only the middle statement is given, and it is keyed by OLD_CLIENT_RECORD_ID. A print
        // that is handed over writes the row's new status and verifier fields through it.
        records->setUpdateStatements(
            {},
            QStringLiteral("update QZ_CLIENT_TABLE set STATUS = :STATUS, VERIFY_NAME = :VERIFY_NAME, "
                           "VERIFY_DATE = :VERIFY_DATE where CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
            {});
        // The third and fourth values are what VERIFY_NAME and VERIFY_DATE hold after a
        // handed-over print, as the printing tests expect.
        records->setFormValues({QStringLiteral("202612"), QStringLiteral("20261213"), QStringLiteral("张三"),
                                QStringLiteral("2026-12-13")});
        // Callers still position the cursor themselves, for example with first().
        records->OpenQuery();
        return *records;
    }

    CourierNumbers courier(const QString& id)
    {
        // value(0) yields an empty list when no courier has this id, so every column then reads as
        // an empty string.
        const auto row = rowsOf(t.db(), QStringLiteral("SELECT FAST_ID, FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, "
                                                       "FAST_LEFT, FAST_BOTTOM FROM QZ_FAST_NAME_TABLE "
                                                       "WHERE FAST_ID = '%1'").arg(id))
                             .value(0);
        const QStringList names{QStringLiteral("FAST_ID"), QStringLiteral("FAST_NAME_WIDTH"),
                                QStringLiteral("FAST_NAME_HEIGHT"), QStringLiteral("FAST_TOP"),
                                QStringLiteral("FAST_LEFT"), QStringLiteral("FAST_BOTTOM")};
        // The lambda maps a column name to its position in the SELECT, so names must list the
        // columns in that same order. An unknown name gives index -1, and value(-1) returns an
        // empty string.
        return courierNumbersFrom([&](const QString& column) { return row.value(names.indexOf(column)); });
    }

    WaybillSource sourceFor(const QString& courierId)
    {
        // Re-reads the company on every call, so a company added after openRecords is still seen.
        company = readCompanyValues(t.db());
        WaybillSource source;
        source.courier = courier(courierId);
        // Dereferences records, so the list must already be open.
        source.values = {lookupInQuery(*records), lookupInRow(company)};
        return source;
    }

    // The file lies inside m_dir, which QTemporaryDir removes by default when the fixture is
    // destroyed.
    QString pdfPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    RecordingMessagePort port;
    TestDatabase t;
    std::unique_ptr<TQZQuery> records;
    QHash<QString, QString> company;

private:
    // Declared after port, so port is constructed before m_scope is built from it.
    ScopedMessagePort m_scope;
    QTemporaryDir m_dir;
};

} // namespace qz::test
