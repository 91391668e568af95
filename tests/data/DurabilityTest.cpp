/*
 * Starts a separate writer program on the test's data directory and collects the record ids it
 * prints once each INSERT has returned. After at least 300 lines it kills the writer with no
 * chance to close. It then reopens the database, requires every printed id to be stored, and
 * requires the integrity check to report "ok".
 */
#include "support/TestDatabase.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace qz {

TEST(Durability, EveryCommittedRecordSurvivesAKilledWriter)
{
    test::TestDatabase t;
    // Drops the test's own connection so that only the writer process works on the data directory
    // until the kill.
    t.closeConnection();

    QProcess writer;
    writer.start(QStringLiteral(QZ_DURABILITY_WRITER), {t.dataDirectory()});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray output;
    while (output.count('\n') < 300 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(5000);
        output += writer.readAllStandardOutput();
    }
    writer.kill(); // SIGKILL: no destructor, no checkpoint, no clean close
    writer.waitForFinished();
    output += writer.readAllStandardOutput();

    QStringList committed = QString::fromLatin1(output).split(QLatin1Char('\n'));
    // Splitting at '\n' leaves one last element after the final newline: empty if the output ended
    // cleanly, a partial id if the kill cut a line. Either way it is dropped.
    committed.removeLast(); // a line cut off by the kill is no promise
    ASSERT_GE(committed.size(), 300);

    SqliteDatabase db(t.dataDirectory());
    QSet<QString> stored;
    auto set = db.openQuery(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE"));
    for (bool row = !set->eof(); row; row = set->next())
        stored.insert(set->text(0));
    for (const QString& id : committed)
        ASSERT_TRUE(stored.contains(id)) << qPrintable(id);
    EXPECT_EQ(test::rowsOf(db, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
}

} // namespace qz
