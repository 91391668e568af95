// What the program-wide handler shows for each kind of error.

#include "support/QtPrinting.h"
#include "forms/ApplicationErrorHandler.h"
#include "common/DateConversion.h"
#include "common/RecordingMessagePort.h"
#include "common/AppErrors.h"
#include "data/EngineError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qz {
namespace {

// These are the titles of the warning and error boxes, and the generic warning shown ahead of an
// engine error that is not recognised.
const QString kWarning = QStringLiteral("提示信息");
const QString kError = QStringLiteral("错误信息");
const QString kUnknownEngineWarning = QStringLiteral("数据库操作错误");

// The last two fields are left empty, and they take part in the comparison too.
RecordedMessage warning(const QString& text)
{
    return {MessageKind::Warning, kWarning, text, {}, {}};
}

RecordedMessage error(const QString& text)
{
    return {MessageKind::Error, kError, text, {}, {}};
}

// m_port is declared before m_installed, so it is built first and destroyed last; the port is
// uninstalled before it goes away.
class ApplicationErrorHandler : public testing::Test {
protected:
    // The port is cleared first so each call returns only its own messages. Any value can be
    // passed, even an int, since it travels as an exception_ptr.
    template <typename E>
    QList<RecordedMessage> handle(const E& e, const ErrorHandlerSettings& settings = {})
    {
        m_port.clear();
        HandleApplicationError(std::make_exception_ptr(e), settings);
        return m_port.messages();
    }

    RecordingMessagePort m_port;
    ScopedMessagePort m_installed{m_port};
};

struct EngineCase {
    int code;
    int category;
    int subcode;
    int nativeCode;
    const char16_t* warning; // nullptr: not one the person is told about in words
};

// A case is translated only when all four numbers match. Any other set gives the generic warning
// and then a technical error, e.g. (10029,39,45,7) gives "EDBEngineError:ErrorCode:
// (10029,39,45,7)\tUNIQUE constraint failed\r".
TEST_F(ApplicationErrorHandler, RecognisesExactlyTheSixEngineConditions)
{
    const EngineCase cases[] = {
        {9734, 38, 6, 0, u"其它的数据库表中存在对该纪录的引用,纪录不能删除"},
        {10770, 42, 18, 0, u"数据库打开过程发生错误"},
        {9729, 38, 1, 0, u"数据库主键重复"},
        {10763, 42, 11, 0, u"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
        {10029, 39, 45, 0, u"数据太大,不能保存数据"},
        {10243, 40, 3, 0, u"有未关闭的数据表"},
        // Near misses: one of the four numbers differs.
        {10029, 39, 45, 7, nullptr},
        {9730, 38, 1, 0, nullptr},
        {9729, 37, 1, 0, nullptr},
        {9729, 38, 2, 0, nullptr},
        {9985, 39, 1, 0, nullptr},
        {0, 0, 0, 19, nullptr},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.category << "/" << c.subcode << "/" << c.nativeCode);
        // Every case carries the same message, so only the numbers can decide the outcome.
        const QString message = QStringLiteral("UNIQUE constraint failed");
        const EngineError e(EngineErrorEntry{c.code, c.category, c.subcode, c.nativeCode, message});
        if (c.warning) {
            EXPECT_EQ(handle(e), QList{warning(QString::fromUtf16(c.warning))});
        } else {
            const QString technical = QStringLiteral("EDBEngineError:ErrorCode: (%1,%2,%3,%4)\t%5\r")
                                          .arg(c.code)
                                          .arg(c.category)
                                          .arg(c.subcode)
                                          .arg(c.nativeCode)
                                          .arg(message);
            EXPECT_EQ(handle(e), (QList{warning(kUnknownEngineWarning), error(technical)}));
        }
    }
}

// With no entries there is no warning, and the technical text has neither numbers nor the trailing
// "\r".
TEST_F(ApplicationErrorHandler, EngineErrorWithoutEntriesShowsOnlyTheTechnicalBox)
{
    EXPECT_EQ(handle(EngineError(QList<EngineErrorEntry>{})),
              QList{error(QStringLiteral("EDBEngineError:ErrorCode:\t"))});
}

// Only the first entry is used. A second entry adds no message, and it is left out of the
// technical text.
TEST_F(ApplicationErrorHandler, OnlyTheFirstEntryIsTranslated)
{
    const EngineErrorEntry unknown{11013, 43, 5, 0, QStringLiteral("disk I/O error")};
    EXPECT_EQ(handle(EngineError({EngineErrors::duplicateKey(QStringLiteral("dup")), unknown})),
              QList{warning(QStringLiteral("数据库主键重复"))});
    EXPECT_EQ(handle(EngineError({unknown, EngineErrors::duplicateKey(QStringLiteral("dup"))})),
              (QList{warning(kUnknownEngineWarning),
                     error(QStringLiteral("EDBEngineError:ErrorCode: (11013,43,5,0)\tdisk I/O error\r"))}));
}

// Repeating the name ORDER_NO with another AUTO_ID, and storing a value of 81 characters, are
// reported by the real engine with two of the recognised number sets.
TEST_F(ApplicationErrorHandler, ErrorsOfTheRealEngineReachThePersonAsWarnings)
{
    test::TestDatabase database;
    const QString insert = QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('%1', '%2')");
    database.db().execute(insert.arg(QStringLiteral("ORDER_NO"), QStringLiteral("1")));

    // ADD_FAILURE is used because FAIL() cannot be used in a lambda that returns a list. If no
    // error is raised, the list comes back empty and the comparison fails as well.
    const auto handleStatement = [&](const QString& statement) {
        m_port.clear();
        try {
            database.db().execute(statement);
            ADD_FAILURE() << "no error from " << statement.toStdString();
        } catch (...) {
            HandleApplicationError(std::current_exception());
        }
        return m_port.messages();
    };
    EXPECT_EQ(handleStatement(insert.arg(QStringLiteral("ORDER_NO"), QStringLiteral("2"))),
              QList{warning(QStringLiteral("数据库主键重复"))});
    EXPECT_EQ(handleStatement(insert.arg(QStringLiteral("WIDE"), QString(81, QLatin1Char('x')))),
              QList{warning(QStringLiteral("数据太大,不能保存数据"))});
}

// Known kinds are shown with their name prefix, other standard exceptions as "Exception:", and a
// value that is no exception as "Exception:unknown error".
TEST_F(ApplicationErrorHandler, OtherErrorsShowTheirKindNameAndMessage)
{
    EXPECT_EQ(handle(DatabaseError(QStringLiteral("Field 'FAST_NAME' not found"))),
              QList{error(QStringLiteral("EDatabaseError:Field 'FAST_NAME' not found"))});
    EXPECT_EQ(handle(RangeError(QStringLiteral("List index out of bounds (5)"))),
              QList{error(QStringLiteral("ERangeError:List index out of bounds (5)"))});
    EXPECT_EQ(handle(std::runtime_error("打印机不存在")), QList{error(QStringLiteral("Exception:打印机不存在"))});
    EXPECT_EQ(handle(42), QList{error(QStringLiteral("Exception:unknown error"))});
}

TEST_F(ApplicationErrorHandler, SilentAbortShowsNothing)
{
    EXPECT_TRUE(handle(SilentAbort()).isEmpty());
}

// Date messages are answered with the separator from the settings, not the one in the text. The
// format message is translated, and any other conversion message is shown unchanged as a warning.
TEST_F(ApplicationErrorHandler, ConversionErrorsBecomeOneWarning)
{
    struct Case {
        const char* message;
        QChar separator;
        const char16_t* warning;
    };
    const Case cases[] = {
        {"'2026/13/45' is not a valid date", u'-', u"请按格式YYYY-MM-DD 输入日期"},
        {"'2026-13-45' is not a valid date", u'/', u"请按格式YYYY/MM/DD 输入日期"},
        {"Format '%d' invalid or incompatible with argument", u'-', u"指定的格式与参数类型不匹配!"},
        {"'12a' is not a valid integer value", u'-', u"'12a' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(handle(ConvertError(QString::fromUtf8(c.message)), {c.separator}),
                  QList{warning(QString::fromUtf16(c.warning))});
    }
}

// Month 13 makes textToDate throw, and the handler turns that into the hyphen form of the date
// warning.
TEST_F(ApplicationErrorHandler, MistypedDateShowsTheDateFormatWarning)
{
    try {
        textToDate(QStringLiteral("2026/13/45"), QLatin1Char('-'), 2026);
        FAIL() << "2026/13/45 was read as a date";
    } catch (...) {
        HandleApplicationError(std::current_exception(), {QLatin1Char('-')});
    }
    EXPECT_EQ(m_port.messages(), QList{warning(QStringLiteral("请按格式YYYY-MM-DD 输入日期"))});
}

// A translated warning leaves nothing behind that would hide the following error.
TEST_F(ApplicationErrorHandler, ATranslatedErrorDoesNotSilenceTheNextOne)
{
    HandleApplicationError(std::make_exception_ptr(EngineError(EngineErrors::duplicateKey())));
    HandleApplicationError(std::make_exception_ptr(RangeError(QStringLiteral("Grid index out of range"))));
    EXPECT_EQ(m_port.messages(), (QList{warning(QStringLiteral("数据库主键重复")),
                                        error(QStringLiteral("ERangeError:Grid index out of range"))}));
}

// A port that fails while showing: the handler must still return.
class FailingPort final : public MessagePort {
public:
    // Even the silent-abort signal, thrown from inside showing, must not leave the handler.
    void showWarning(const QString&, const QString&, WindowHandle) override { throw SilentAbort(); }
    void showError(const QString&, const QString&) override { throw std::runtime_error("no screen"); }
    bool askQuestion(const QString&, const QString&) override { throw std::runtime_error("no screen"); }
    void showMessageList(const QStringList&, const QString&) override {}
};

// (1,0,1,0) is not a recognised set, so the warning box is shown first and throws. The second call
// fails in showError instead.
TEST(ApplicationErrorHandlerFailure, NeverRaisesEvenWhenShowingFails)
{
    FailingPort port;
    ScopedMessagePort installed(port);
    // noexcept: an escaping exception would end the test program here.
    HandleApplicationError(std::make_exception_ptr(EngineError(EngineErrorEntry{1, 0, 1, 0, {}})));
    HandleApplicationError(std::make_exception_ptr(RangeError(QStringLiteral("x"))));
    SUCCEED();
}

} // namespace
} // namespace qz
