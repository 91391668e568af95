// Errors that escape an event handler end in the program-wide handler, and
// the program goes on.

#include "support/QtPrinting.h"
#include "app/QZApplication.h"
#include "common/RecordingMessagePort.h"
#include "common/AppErrors.h"
#include "data/EngineError.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

// A fixture with one shown button whose click calls whatever m_onClick holds at that moment, so
// each check can swap the thrown error without connecting again.
class EventErrors : public testing::Test {
protected:
    EventErrors()
    {
        m_button.show();
        QObject::connect(&m_button, &QPushButton::clicked, [this] { m_onClick(); });
    }
    // Clears the application's error-handler settings, so a date separator set by one test does
    // not reach the next.
    ~EventErrors() override { application()->setErrorHandlerSettings({}); }

    // Returns null when the running application is not a QZApplication, which the first test
    // asserts against before anything else.
    static QZApplication* application() { return qobject_cast<QZApplication*>(QCoreApplication::instance()); }

    QStringList clickRaising(std::function<void()> raise)
    {
        // Cleared before the click, so the returned texts are only what the handler reported for
        // this one click.
        m_port.clear();
        m_onClick = std::move(raise);
        QTest::mouseClick(&m_button, Qt::LeftButton);
        return m_port.texts();
    }

    RecordingMessagePort m_port;
    // Declared after m_port: members are built in declaration order and destroyed in reverse, so
    // the port exists for as long as it is installed.
    ScopedMessagePort m_installed{m_port};
    QPushButton m_button{QStringLiteral("保存")};
    std::function<void()> m_onClick;
};

TEST_F(EventErrors, ErrorsFromAClickAreTranslatedAndTheProgramGoesOn)
{
    ASSERT_NE(application(), nullptr);

    EXPECT_EQ(clickRaising([] { throw EngineError(EngineErrors::duplicateKey(QStringLiteral("dup"))); }),
              QStringList{QStringLiteral("数据库主键重复")});
    // A SilentAbort reaches the handler but shows no message at all.
    EXPECT_EQ(clickRaising([] { throw SilentAbort(); }), QStringList{});
    EXPECT_EQ(clickRaising([] { throw RangeError(QStringLiteral("List index out of bounds (3)")); }),
              QStringList{QStringLiteral("ERangeError:List index out of bounds (3)")});

    // A plain click after three thrown errors still runs its handler once, which shows the event
    // loop went on.
    int clicks = 0;
    clickRaising([&] { ++clicks; });
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_port.messages().isEmpty());
}

TEST_F(EventErrors, DateWarningUsesTheApplicationsDateSeparator)
{
    application()->setErrorHandlerSettings({QLatin1Char('/')});
    // Once the separator '/' is set in the handler settings, a ConvertError about an invalid date
    // becomes a date-format warning that uses that separator; the fixture's destructor clears the
    // setting again afterwards.
    EXPECT_EQ(clickRaising([] { throw ConvertError(QStringLiteral("'2026-13-45' is not a valid date")); }),
              QStringList{QStringLiteral("请按格式YYYY/MM/DD 输入日期")});
}

TEST_F(EventErrors, ErrorsFromTimersAreHandledToo)
{
    bool later = false;
    // The 0 ms timer throws, and the 5 ms timer sets the flag only if the loop survived that
    // throw; the message gets the "Exception:" prefix.
    QTimer::singleShot(0, [] { throw std::runtime_error("打印队列不可用"); });
    QTimer::singleShot(5, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }));
    EXPECT_EQ(m_port.texts(), QStringList{QStringLiteral("Exception:打印队列不可用")});
}

} // namespace
} // namespace qz
