// The installation's settings store over registry.ini.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/RegistryStore.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qz {

namespace {

// The section of registry.ini that holds the store's values. A first read creates this section
// even when nothing has been written yet.
const QString kKey = QStringLiteral("SOFTWARE\\DODOVODIZU");

} // namespace

class RegistryStore : public testing::Test {
protected:
    void SetUp() override
    {
        // The previous value is saved so TearDown can restore it. Each test then starts from a
        // config folder inside the temporary directory that does not exist yet.
        m_previous = qgetenv("QZ_CONFIG_DIR");
        useFolder(dir.filePath(QStringLiteral("config")));
    }
    void TearDown() override { qputenv("QZ_CONFIG_DIR", m_previous); }

    void useFolder(const QString& folder)
    {
        // Keeps configFolder in step with the environment value, so file() names the same file the
        // store uses.
        configFolder = folder;
        qputenv("QZ_CONFIG_DIR", folder.toUtf8());
    }
    QString file() const { return QDir(configFolder).filePath(QStringLiteral("registry.ini")); }

    QTemporaryDir dir;
    QString configFolder;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};

private:
    QByteArray m_previous;
};

TEST_F(RegistryStore, IntegersAreTextsThatReadAsWholeNumbers)
{
    // Only whole-number texts, the negative one included, come back from the integer read; 12.5,
    // letters and the empty text give an empty result. The plain text read returns every stored
    // text unchanged.
    const struct {
        const char* stored;
        const char* asInteger;
    } cases[] = {
        {"abc", ""}, {"255", "255"}, {"16776960", "16776960"}, {"-1", "-1"}, {"12.5", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        WriteRegistryText(QStringLiteral("QZfastColor"), QString::fromUtf8(c.stored));
        EXPECT_EQ(ReadRegistryText(QStringLiteral("QZfastColor")), QString::fromUtf8(c.stored));
        EXPECT_EQ(ReadRegistryInteger(QStringLiteral("QZfastColor")), QString::fromUtf8(c.asInteger)) << c.stored;
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(RegistryStore, AReadCreatesTheMissingKeyAndAnEmptyWriteKeepsTheValue)
{
    // No file exists before the first read; the read returns empty but creates both the file and
    // the section.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(ReadRegistryText(QStringLiteral("ZUDevaRira")), QString());
    ASSERT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(IniFile::load(file()).containsSection(kKey));

    WriteRegistryText(QStringLiteral("DIdoziZudo"), QStringLiteral("五笔"));
    // Writing an empty text stores an empty value and keeps the key.
    WriteRegistryText(QStringLiteral("DIdoziZudo"), QString());
    const IniFile ini = IniFile::load(file());
    EXPECT_TRUE(ini.contains(kKey, QStringLiteral("DIdoziZudo"))) << "an empty value, not a deletion";
    EXPECT_EQ(ini.value(kKey, QStringLiteral("DIdoziZudo")), QString());
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(RegistryStore, AStoreThatCannotBeWrittenWarnsOncePerCallAndGivesTheDefault)
{
    // A folder that cannot be made: its parent is a file.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The config folder cannot be created because its parent is a plain file.
    useFolder(dir.filePath(QStringLiteral("blocker/config")));

    EXPECT_EQ(ReadRegistryText(QStringLiteral("DIdoziZudo")), QString());
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().kind, MessageKind::Warning);
    EXPECT_EQ(port.messages().first().caption, QStringLiteral("提示信息"));
    EXPECT_EQ(port.messages().first().text, QStringLiteral("注册表打开错误"));

    // Each call warns on its own: a text read, an integer read and a write give three messages,
    // and both reads return empty.
    EXPECT_EQ(ReadRegistryInteger(QStringLiteral("QZfastColor")), QString());
    WriteRegistryText(QStringLiteral("ZUDevaRira"), QStringLiteral("/backup"));
    EXPECT_EQ(port.texts(), QStringList(3, QStringLiteral("注册表打开错误")));
}

TEST_F(RegistryStore, AReadOnlyFolderIsNoticedEvenWhenTheKeyExists)
{
    // Permission bits do not stop root, so the refused writes could not be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    WriteRegistryText(QStringLiteral("QZfastColor"), QStringLiteral("255"));
    // The folder is made read-only after a value was written. Both the integer read and the write
    // are then refused, even though the key exists.
    ASSERT_TRUE(QFile::setPermissions(configFolder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(ReadRegistryInteger(QStringLiteral("QZfastColor")), QString());
    WriteRegistryText(QStringLiteral("QZfastColor"), QStringLiteral("0"));
    EXPECT_EQ(port.texts(), QStringList(2, QStringLiteral("注册表打开错误")));
    // With write permission restored, the earlier value 255 reads back, so the refused write of 0
    // changed nothing.
    QFile::setPermissions(configFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadRegistryText(QStringLiteral("QZfastColor")), QStringLiteral("255"));
}

} // namespace qz
