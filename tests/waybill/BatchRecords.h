#pragma once

// Shipment records for batch printing tests: a fresh database, the record
// query as the main window builds it, a recording port and a fixed work date.

#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "records/ClientFieldLists.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace qz::test {

class BatchRecordsFixture : public ::testing::Test {
protected:
    BatchRecordsFixture()
        : m_scope(port)
    {
    }

    // One record per status, keyed R1, R2, … in that order.
    void addRecords(const QStringList& statuses)
    {
        for (int i = 0; i < statuses.size(); ++i)
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, STATUS) "
                                          "VALUES (:ID, :NAME, :STATUS)"),
                           {{QStringLiteral("ID"), QStringLiteral("R%1").arg(i + 1)},
                            {QStringLiteral("NAME"), QStringLiteral("收货人%1").arg(i + 1)},
                            {QStringLiteral("STATUS"), statuses.at(i)}});
    }

    TQZQuery& openRecords()
    {
        records = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        records->setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        records->setActiveStatus(true);
        const ClientRecordStatements statements = clientRecordStatements();
        records->setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
        records->setFormValues({QStringLiteral("202403"), QStringLiteral("20240305"), QStringLiteral("张三"),
                                QStringLiteral("2024-03-05")});
        records->OpenQuery();
        return *records;
    }

    QString currentId() const { return records->fieldText(QStringLiteral("CLIENT_RECORD_ID")); }

    // STATUS, VERIFY_NAME and VERIFY_DATE of every record, in key order.
    QList<QStringList> marks()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT CLIENT_RECORD_ID, STATUS, VERIFY_NAME, VERIFY_DATE "
                                             "FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<TQZQuery> records;

private:
    ScopedMessagePort m_scope;
};

} // namespace qz::test
