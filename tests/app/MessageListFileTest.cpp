// Message lists as lines and as saved text files.

#include "support/QtPrinting.h"
#include "app/MessageListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qz {
namespace {

// This uses EXPECT rather than ASSERT because it returns a value. If the file will not open, an
// empty array comes back and the caller's comparison fails.
QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A final newline adds no empty line, yet a text that is only a newline yields one empty line, and
// empty text yields none.
TEST(MessageListFile, MemoTextSplitsIntoLines)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("第1行"), {QStringLiteral("第1行")}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\n"), {QStringLiteral("a")}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(memoLines(c.text), c.lines);
    }
}

// Every line, blank ones included, ends with a newline. Each save replaces the whole file, and an
// empty list still leaves the file in place, empty.
TEST(MessageListFile, SavesOneUtf8LinePerLineAndReplacesTheFile)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("导入错误.txt"));

    saveMessageLines(fileName, {QStringLiteral("第2行: 收货人为空"), QString(), QStringLiteral("line 4")});
    EXPECT_EQ(contentsOf(fileName), QByteArray("第2行: 收货人为空\n\nline 4\n"));

    saveMessageLines(fileName, {QStringLiteral("只有一行")});
    EXPECT_EQ(contentsOf(fileName), QByteArray("只有一行\n"));

    saveMessageLines(fileName, {});
    EXPECT_EQ(contentsOf(fileName), QByteArray());
}

// The parent folder does not exist, so creation fails. The exception text must start with the
// quoted file name, and no file may be left behind.
TEST(MessageListFile, RaisesWhenTheFileCannotBeCreated)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("missing/list.txt"));
    try {
        saveMessageLines(fileName, {QStringLiteral("x")});
        FAIL() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file \"%1\"").arg(fileName)))
            << e.what();
    }
    EXPECT_FALSE(QFile::exists(fileName));
}

} // namespace
} // namespace qz
