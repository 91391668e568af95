// The pieces start-up is made of, each on its own: the stray-file sweep,
// the single-copy lock, the screen check, the data module, the registry
// file and the sign-in decisions.

#include "app/DMUnit.h"
#include "app/DisplayLayer.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/RegistryStore.h"
#include "common/RunWideValues.h"
#include "app/SignIn.h"
#include "forms/SingleInstance.h"
#include "app/StrayTableFiles.h"
#include "support/TestDatabase.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace qz {

namespace {

// A display whose width and readability are fixed when it is built, so each screen case can be set
// up without a real screen; the test reads the public switched field to see whether a mode change
// was asked for.
class FakeDisplay : public DisplayLayer {
public:
    FakeDisplay(int width, bool readable)
        : m_width(width)
        , m_readable(readable)
    {
    }
    int screenWidth() const override { return m_width; }
    bool canReadMode() const override { return m_readable; }
    // A readable display reports a null problem, so the expected message list for the readable
    // cases stays empty.
    QString modeProblem() const override { return m_readable ? QString() : QStringLiteral("没有显示器"); }
    // Records the requested mode as "WIDTHxHEIGHT" text and reports success; if it is never
    // called, switched stays a null QString, which is what the test compares against.
    bool switchTo(int width, int height) override
    {
        switched = QStringLiteral("%1x%2").arg(width).arg(height);
        return true;
    }
    QString switched;

private:
    int m_width;
    bool m_readable;
};

// Creates the file, or truncates it, and writes one byte; an ASSERT failure here returns from
// touch only, and the test goes on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// Matching ignores case in both the stem and the extension (.db, .Db, .MB are all removed), but
// only for the system's table stems: notes.db and QZ_CLIENT_TABLE.txt stay, and the back table
// keeps its .DB while its .MB goes.
TEST(StrayTableFiles, RemovesOnlyTheSystemsOwnTableFilesAndSparesTheBackTable)
{
    QTemporaryDir root;
    for (const char* name : {"QZ_CLIENT_TABLE.db", "SYS_USER_TABLE.MB", "sys_right_table.Db", "notes.db",
                             "SYS_BACK_TABLE.DB", "SYS_BACK_TABLE.MB", "readme.txt", "QZ_CLIENT_TABLE.txt"})
        touch(QDir(root.path()).filePath(QString::fromLatin1(name)));
    // The answer holds bare file names, not paths, in no fixed order, so it is sorted before the
    // comparison.
    QStringList removed = removeStrayTableFiles(root.path());
    removed.sort();
    EXPECT_EQ(removed, (QStringList{"QZ_CLIENT_TABLE.db", "SYS_BACK_TABLE.MB", "SYS_USER_TABLE.MB", "sys_right_table.Db"}));
    QStringList left = QDir(root.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"QZ_CLIENT_TABLE.txt", "SYS_BACK_TABLE.DB", "notes.db", "readme.txt"}));
}

TEST(SingleInstance, ASecondCopyIsRefusedAndAsksTheFirstForward)
{
    QTemporaryDir locks;
    SingleInstance first(QStringLiteral("青舟测试"), locks.path());
    ASSERT_TRUE(first.acquire());
    // The spy is made after acquire, so it counts only requests that come from later copies.
    QSignalSpy forward(&first, &SingleInstance::activationRequested);

    SingleInstance second(QStringLiteral("青舟测试"), locks.path());
    EXPECT_FALSE(second.acquire());
    // wait runs the event loop for up to three seconds, which gives the second copy's request time
    // to reach the first.
    EXPECT_TRUE(forward.wait(3000));

    // Another title is another program.
    SingleInstance other(QStringLiteral("别的程序"), locks.path());
    EXPECT_TRUE(other.acquire());
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
public:
    // Saves a variable's value only the first time it is set in this scope, so repeated sets still
    // restore the value from before the scope. A null QString unsets the variable, while an empty
    // non-null one sets it to an empty value.
    void set(const char* name, const QString& value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // Puts back every saved variable: one that had a value gets it again, and one that was unset
    // is unset again.
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // Variable name mapped to its value before the first set, or nullopt when it was unset then.
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// The lock lives in the runtime folder and not under TMPDIR, so changing TMPDIR between the two
// copies still leaves the second one refused.
TEST(SingleInstance, OneCopyPerUserWhateverItsTemporaryFolder)
{
    QTemporaryDir runtime, config, tmpA, tmpB;
    const QString title = QStringLiteral("青舟测试");
    const QString lockFile = SingleInstance::lockName(title) + QStringLiteral(".lock");
    ScopedEnvironment env;
    // Both folders point into temporary directories, so the lock files never land in the real
    // user's folders.
    env.set("XDG_RUNTIME_DIR", runtime.path());
    env.set("QZ_CONFIG_DIR", config.path());

    env.set("TMPDIR", tmpA.path());
    SingleInstance first(title);
    ASSERT_TRUE(first.acquire());
    QSignalSpy forward(&first, &SingleInstance::activationRequested);
    EXPECT_TRUE(QFileInfo::exists(QDir(runtime.path()).filePath(lockFile)));

    env.set("TMPDIR", tmpB.path());
    SingleInstance second(title);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(forward.wait(3000));

    // Without a runtime folder the configuration folder holds the lock.
    env.set("XDG_RUNTIME_DIR", QString());
    // This copy succeeds even though the first still holds its lock, because with XDG_RUNTIME_DIR
    // unset the lock file is looked for in the configuration folder instead.
    SingleInstance withoutRuntime(title);
    EXPECT_TRUE(withoutRuntime.acquire());
    EXPECT_TRUE(QFileInfo::exists(QDir(config.path()).filePath(lockFile)));
    // Going back to the first TMPDIR makes no difference: the second copy without a runtime folder
    // finds the configuration-folder lock and is refused.
    env.set("TMPDIR", tmpA.path());
    SingleInstance secondWithoutRuntime(title);
    EXPECT_FALSE(secondWithoutRuntime.acquire());
}

// A switch happens only when the screen is readable and narrower than 1024; 1023 against 1024 is
// the boundary. An unreadable narrow screen gets only the read problem, and an unreadable wide one
// gets no message at all.
TEST(ScreenCheck, ANarrowReadableScreenIsWarnedAndSwitched)
{
    const struct {
        int width;
        bool readable;
        bool switched;
    } cases[] = {{800, true, true}, {1023, true, true}, {1024, true, false}, {1280, true, false}, {800, false, false},
                 {1280, false, false}};
    for (const auto& c : cases) {
        // A fresh port and scope for each case, so each case's messages are counted on their own.
        RecordingMessagePort port;
        ScopedMessagePort scope(port);
        FakeDisplay display(c.width, c.readable);
        EnsureScreenResolution(display);
        // The start-up width is recorded in every case, including the unreadable ones.
        EXPECT_EQ(runWide().StartupScreenWidth, c.width);
        EXPECT_EQ(display.switched, c.switched ? QStringLiteral("1024x768") : QString()) << c.width;
        QStringList expected;
        if (c.switched)
            expected = {QStringLiteral(
                "系统需要1024 × 768的屏幕分辨率才能正常显示,系统要调整分辨率到1024 × 768，您以后在运行本软件前请将屏幕分辨率设定为：1024 × 768,此时屏幕会闪一下出现黑屏")};
        else if (!c.readable && c.width < 1024)
            expected = {QStringLiteral("无法读取屏幕分辨率: 没有显示器")};
        EXPECT_EQ(port.texts(), expected) << c.width;
        if (!expected.isEmpty())
            EXPECT_EQ(port.messages().first().kind, c.switched ? MessageKind::Warning : MessageKind::MessageList);
    }
}

// An xrandr that cannot run is told, not passed over in silence.
TEST(ScreenCheck, TheDesktopLayerSaysWhyItCannotReadTheScreen)
{
    QTemporaryDir dir;
    // Writes a shell script and makes it executable by its owner; the file is closed before its
    // permissions are changed.
    const auto script = [&](const char* name, const QByteArray& body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    // One script prints to standard error and exits with 1, and the expected problem quotes both
    // the exit code and that text; the missing path is never created.
    const QString failing = script("xrandr-fails", "echo \"Can't open display\" >&2\nexit 1\n");
    const QString working = script("xrandr-works", "exit 0\n");
    const QString missing = dir.filePath(QStringLiteral("no-xrandr"));
    const struct {
        QString program;
        const char* platform;
        bool readable;
        QString problem;
    } cases[] = {
        {missing, "xcb", false, QStringLiteral("找不到命令 %1 (软件包 x11-xserver-utils)").arg(missing)},
        {failing, "xcb", false, QStringLiteral("命令 %1 出错(退出码 1) Can't open display").arg(failing)},
        {working, "wayland", false, QStringLiteral("屏幕不在 X11 之下(显示平台 wayland)")},
        {working, "xcb", true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        DesktopDisplayLayer display(c.program, QString::fromLatin1(c.platform));
        EXPECT_EQ(display.canReadMode(), c.readable);
        EXPECT_EQ(display.modeProblem(), c.problem);
    }

    // The offscreen screen is 800 pixels wide: too narrow, and unreadable here.
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    DesktopDisplayLayer display(missing, QStringLiteral("xcb"));
    // Guards the premise: the check below only warns when the screen is narrower than 1024.
    ASSERT_LT(display.screenWidth(), 1024);
    EnsureScreenResolution(display);
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().kind, MessageKind::MessageList);
    EXPECT_EQ(port.messages().first().text,
              QStringLiteral("无法读取屏幕分辨率: 找不到命令 %1 (软件包 x11-xserver-utils)").arg(missing));
}

TEST(DataModule, AMissingAliasIsWarnedAndStopsStartUp)
{
    test::TestDatabase t;
    // Clears StartupFailed and the other run-wide values that earlier tests may have left set.
    resetRunWideValues();
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    // The alias is looked up while the data module is being built; the failure flag and the
    // warning already exist once the constructor returns.
    TDM dm(QStringLiteral("NoSuchAlias"));
    EXPECT_FALSE(dm.aliasFound());
    EXPECT_TRUE(runWide().StartupFailed);
    ASSERT_EQ(port.messages().size(), 1);
    const QString text = port.messages().first().text;
    // Only the start, one middle part and the end of the long warning are checked.
    EXPECT_TRUE(text.startsWith(QStringLiteral("1.没有找到软件设置的数据库连接参数"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("打勾,然后重新打开软件。\n2.如果打勾后还提示此信息"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("安装好后用最新的数据备份恢复数据")));
}

TEST(Registry, ValuesPersistInTheConfigurationFolder)
{
    test::TestDatabase t;
    // A key that was never written reads as an empty string.
    EXPECT_EQ(ReadRegistryText(QStringLiteral("DIdoziZudo")), QString());
    WriteRegistryText(QStringLiteral("DIdoziZudo"), QStringLiteral("中文 - 拼音"));
    WriteRegistryText(QStringLiteral("QZfastColor"), QStringLiteral("16776960"));
    WriteRegistryText(QStringLiteral("ZUDevaRira"), QStringLiteral("/home/备份"));
    // Key names are matched without regard to case: the value written as DIdoziZudo is read back
    // as didozizudo.
    EXPECT_EQ(ReadRegistryText(QStringLiteral("didozizudo")), QStringLiteral("中文 - 拼音"));
    // ReadRegistryInteger gives back a digits-only value as text, and an empty string for a value
    // such as a path.
    EXPECT_EQ(ReadRegistryInteger(QStringLiteral("QZfastColor")), QStringLiteral("16776960"));
    EXPECT_EQ(ReadRegistryInteger(QStringLiteral("ZUDevaRira")), QString());
    QFile file(QDir(t.configDirectory()).filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The values are stored in registry.ini in the test's configuration folder, under the section
    // header shown.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(QStringLiteral("[SOFTWARE\\DODOVODIZU]\n")));
}

// Each test starts with cleared run-wide values and the sample users. port is declared before
// scope, so it is built first and outlives the scope that routes messages to it.
class SignInTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        test::insertSampleUsers(t.db());
    }
    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(SignInTest, ListsActiveUsersAndSignsInWithTrimmedValues)
{
    WriteRegistryText(QStringLiteral("DIdoziZudo"), QStringLiteral("五笔"));
    SignIn signIn(t.db());
    // Only G001 and G003 are listed, and only one of them is a system user.
    EXPECT_EQ(signIn.userNumbers(), (QStringList{QStringLiteral("G001"), QStringLiteral("G003")}));
    EXPECT_EQ(systemUserCount(t.db()), 1);

    // Spaces around both the number and the password are trimmed before matching, and a successful
    // sign-in posts no message.
    EXPECT_EQ(signIn.attempt(QStringLiteral("  G003 "), QStringLiteral(" abc ")), SignInResult::SignedIn);
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G003"));
    EXPECT_EQ(runWide().CurrentUserName, QStringLiteral("王五"));
    EXPECT_FALSE(runWide().IsSystemUser);
    // The input method name is copied from the registry value written above.
    EXPECT_EQ(runWide().CurrentImeName, QStringLiteral("五笔"));
    EXPECT_TRUE(port.messages().isEmpty());

    EXPECT_EQ(signIn.attempt(QStringLiteral("G001"), QStringLiteral("123")), SignInResult::SignedIn);
    EXPECT_TRUE(runWide().IsSystemUser);
}

TEST_F(SignInTest, WrongStoppedAndForgedAttemptsAreRefusedThenTheFourthEnds)
{
    SignIn signIn(t.db());
    // A stopped user with the right password, a forged password, a plain wrong one.
    EXPECT_EQ(signIn.attempt(QStringLiteral("G002"), QStringLiteral("pw")), SignInResult::Refused);
    // Quote characters in either field match no user and count as ordinary refusals.
    EXPECT_EQ(signIn.attempt(QStringLiteral("G001"), QStringLiteral("' OR '1'='1")), SignInResult::Refused);
    EXPECT_EQ(signIn.attempt(QStringLiteral("G001' --"), QStringLiteral("x")), SignInResult::Refused);
    // No refused attempt fills in the current user.
    EXPECT_EQ(runWide().CurrentUserName, QString());
    // The fourth failed attempt ends with Denied whatever its content; a wrong password for a real
    // user counts just like the others.
    EXPECT_EQ(signIn.attempt(QStringLiteral("G001"), QStringLiteral("124")), SignInResult::Denied);
    const QString wrong = QStringLiteral("错误的用户编号或错误的口令");
    EXPECT_EQ(port.texts(), (QStringList{wrong, wrong, wrong, QStringLiteral("您可能是非法的用户,不能登陆系统")}));
    for (const RecordedMessage& m : port.messages())
        EXPECT_EQ(m.caption, QStringLiteral("提示信息"));
}

} // namespace qz
