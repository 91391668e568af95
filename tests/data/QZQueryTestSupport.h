/*
 * Sets up a gtest fixture for query tests. Each test gets its own database and the recording
 * message port, bound for the fixture's lifetime through a scope member. It also installs a clock
 * through setClock that returns the fixture's now field and counts every read. Tests build a query
 * with clientQuery, seed rows with addClient and read results back with rows.
 */
#pragma once

#include "common/RecordingMessagePort.h"
#include "common/Clock.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz::test {

// A fresh database, the recording port and a clock that stands still at
// 2024-03-05 10:20:30 unless a test moves it.
class QueryFixture : public ::testing::Test {
protected:
    QueryFixture()
        : m_scope(port)
    {
        // The lambda reads now when it is called, not when it is set, so a test that moves now or
        // checks clockReads sees the change on the next read.
        setClock([this] {
            ++clockReads;
            return now;
        });
    }
    // Clearing the clock keeps later code from calling a lambda that captured this destroyed
    // fixture.
    ~QueryFixture() override { setClock({}); }

    static QueryFormValues formValues()
    {
        return {QStringLiteral("202403"), QStringLiteral("20240305"), QStringLiteral("张三"), QStringLiteral("2024-03-05")};
    }

    // A query over the record table with its update statements.
    std::unique_ptr<TQZQuery> clientQuery(const QString& sql = {})
    {
        auto query = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        query->setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        if (!sql.isEmpty())
            query->setSql(sql);
        // The SQL binds the new CLIENT_NAME and finds the row through the :OLD_CLIENT_RECORD_ID
        // parameter; the other two statement arguments stay empty.
        query->setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE\nset\n  CLIENT_NAME = :CLIENT_NAME\nwhere\n"
                                                      "  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                                   {});
        query->setFormValues(formValues());
        return query;
    }

    // The defaults insert an empty order id and a FAST_MONEY of 0.
    void addClient(const QString& id, const QString& name, const QString& orderId = {},
                   const QString& status = QStringLiteral("未打单"), double money = 0)
    {
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, "
                                      "STATUS, FAST_MONEY) VALUES (:CLIENT_RECORD_ID, :CLIENT_ORDER_ID, :CLIENT_NAME, "
                                      ":STATUS, :FAST_MONEY)"),
                       {{QStringLiteral("CLIENT_RECORD_ID"), id},
                        {QStringLiteral("CLIENT_ORDER_ID"), orderId},
                        {QStringLiteral("CLIENT_NAME"), name},
                        {QStringLiteral("STATUS"), status},
                        {QStringLiteral("FAST_MONEY"), money}});
    }

    QList<QStringList> rows(const QString& sql) { return rowsOf(t.db(), sql); }

    TestDatabase t;
    RecordingMessagePort port;
    QDateTime now{QDate(2024, 3, 5), QTime(10, 20, 30)};
    int clockReads = 0;

private:
    // Members are built in declaration order, so port exists before m_scope binds to it and
    // outlives it on destruction.
    ScopedMessagePort m_scope;
};

} // namespace qz::test
