// The message routines as core code uses them, seen through the recording port.

#include "support/QtPrinting.h"
#include "common/HeldMessages.h"
#include "common/MessageRoutines.h"
#include "common/RecordingMessagePort.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Warnings and both kinds of question carry this caption, and only error messages use kError.
const QString kWarning = QStringLiteral("提示信息");
const QString kError = QStringLiteral("错误信息");

// m_installed is declared after m_port, so the port exists before it is installed and is
// uninstalled before it is destroyed. Each test therefore records into a port of its own.
class MessageRoutines : public testing::Test {
protected:
    RecordingMessagePort m_port;
    ScopedMessagePort m_installed{m_port};
};

TEST_F(MessageRoutines, EachRoutineShowsItsKindWithItsCaption)
{
    // The handle wraps a local int's address only so it can be compared. Only ShowWarningMessageTo
    // passes an owner through, and the other routines record an empty handle.
    int window = 0;
    const WindowHandle owner(&window);

    ShowWarningMessage(QStringLiteral("请先选择快递公司"));
    ShowErrorMessage(QStringLiteral("打印机没有准备好"));
    ShowWarningMessageTo(owner, QStringLiteral("用户名称不能为空"));

    const QList<RecordedMessage> expected{
        {MessageKind::Warning, kWarning, QStringLiteral("请先选择快递公司"), {}, {}},
        {MessageKind::Error, kError, QStringLiteral("打印机没有准备好"), {}, {}},
        {MessageKind::Warning, kWarning, QStringLiteral("用户名称不能为空"), owner, {}},
    };
    EXPECT_EQ(m_port.messages(), expected);
}

TEST_F(MessageRoutines, QuestionEndsWithBlankAndQuestionMarkAndAnswersAsScripted)
{
    // Answers are consumed in queue order, one per question, and none remain once both questions
    // are asked. Each question's text reaches the port with " ?" appended.
    m_port.queueAnswers({true, false});

    EXPECT_TRUE(AskQuestion(QStringLiteral("是否备份数据")));
    EXPECT_FALSE(AskQuestion(QStringLiteral("是否删除该记录")));

    const QList<RecordedMessage> expected{
        {MessageKind::Question, kWarning, QStringLiteral("是否备份数据 ?"), {}, {}},
        {MessageKind::Question, kWarning, QStringLiteral("是否删除该记录 ?"), {}, {}},
    };
    EXPECT_EQ(m_port.messages(), expected);
    EXPECT_EQ(m_port.pendingAnswers(), 0);
}

// The three-way question keeps its text as given (it ends in its own words)
// and passes the script's answer through a held scope; a port without Cancel
// falls back on its Yes/No question.
TEST_F(MessageRoutines, YesNoCancelQuestionAnswersAsScripted)
{
    const QString text = QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”");
    // Three answers are queued because all three calls are asked at once, including the one inside
    // the HeldMessages scope below.
    m_port.queueAnswers({Answer::Yes, Answer::No, Answer::Cancel});
    EXPECT_EQ(AskYesNoCancel(text), Answer::Yes);
    EXPECT_EQ(AskYesNoCancel(text), Answer::No);
    {
        HeldMessages held;
        EXPECT_EQ(AskYesNoCancel(text), Answer::Cancel);
    }
    ASSERT_EQ(m_port.messages().size(), 3);
    for (const RecordedMessage& message : m_port.messages())
        EXPECT_EQ(message, (RecordedMessage{MessageKind::YesNoCancel, kWarning, text, {}, {}}));

    // This port overrides only these four members, so AskYesNoCancel falls back on askQuestion.
    // The text is passed unchanged, with no " ?", and true comes back as Answer::Yes.
    class YesNoOnly final : public MessagePort {
    public:
        void showWarning(const QString&, const QString&, WindowHandle) override {}
        void showError(const QString&, const QString&) override {}
        bool askQuestion(const QString&, const QString& asked) override
        {
            text = asked;
            return true;
        }
        void showMessageList(const QStringList&, const QString&) override {}
        QString text;
    } yesNoOnly;
    ScopedMessagePort installed(yesNoOnly);
    EXPECT_EQ(AskYesNoCancel(text), Answer::Yes);
    EXPECT_EQ(yesNoOnly.text, text);
}

TEST_F(MessageRoutines, MessageListGoesOutOnlyWithLines)
{
    // An empty list sends nothing. A non-empty list goes out as one message with its own caption,
    // lines joined by newlines and the file name kept.
    showMessageList({}, QStringLiteral("import.txt"));
    EXPECT_TRUE(m_port.messages().isEmpty());

    showMessageList({QStringLiteral("第2行: 收货人为空"), QStringLiteral("第5行: 日期错误")},
                    QStringLiteral("import.txt"));
    ASSERT_EQ(m_port.messages().size(), 1);
    const RecordedMessage& list = m_port.messages().first();
    EXPECT_EQ(list.kind, MessageKind::MessageList);
    EXPECT_EQ(list.caption, QStringLiteral("信息显示窗口"));
    EXPECT_EQ(list.text, QStringLiteral("第2行: 收货人为空\n第5行: 日期错误"));
    EXPECT_EQ(list.fileName, QStringLiteral("import.txt"));
}

// The recording port ends the process when a question finds its answer queue empty. The threadsafe
// style runs the death statement in a freshly started copy of the test binary.
TEST(RecordingMessagePortDeathTest, QuestionWithoutScriptedAnswerEndsTheTest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RecordingMessagePort port;
            ScopedMessagePort installed(port);
            AskQuestion(QStringLiteral("是否退出"));
        },
        "Question without a scripted answer");
}

// Each ScopedMessagePort puts back the port it replaced when it ends, so a message reaches only
// the innermost live port.
TEST(MessagePortInstallation, ScopedPortsNestAndPutThePreviousBack)
{
    RecordingMessagePort outer;
    RecordingMessagePort inner;
    {
        ScopedMessagePort installOuter(outer);
        {
            ScopedMessagePort installInner(inner);
            ShowWarningMessage(QStringLiteral("内"));
        }
        ShowWarningMessage(QStringLiteral("外"));
    }
    EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("内")});
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("外")});

    // With no port installed nobody can answer: the cautious answer, no crash.
    EXPECT_FALSE(AskQuestion(QStringLiteral("是否备份数据")));
    // After both scopes end, no port is installed and AskQuestion returned false. The outer port
    // still holds just its one text.
    EXPECT_TRUE(outer.texts() == QStringList{QStringLiteral("外")});
}

// Messages raised behind a progress window wait until it is gone; a
// question cannot wait and is asked at once.
TEST_F(MessageRoutines, HeldMessagesAreShownInOrderOnceReleasedAndQuestionsPassThrough)
{
    // One answer is queued because a question is asked at once even while other messages are held.
    m_port.queueAnswers({true});
    {
        HeldMessages held;
        ShowWarningMessage(QStringLiteral("数据库操作过程发生错误"));
        EXPECT_TRUE(AskQuestion(QStringLiteral("是否继续")));
        ShowErrorMessage(QStringLiteral("打印机没有准备好"));
        ASSERT_EQ(m_port.texts(), QStringList{QStringLiteral("是否继续 ?")});
        // release shows the held messages in the order they were raised. The second release, and
        // the end of the scope afterwards, must not show them again, which is why exactly three
        // texts follow.
        held.release();
        held.release();
    }
    EXPECT_EQ(m_port.texts(), (QStringList{QStringLiteral("是否继续 ?"), QStringLiteral("数据库操作过程发生错误"),
                                           QStringLiteral("打印机没有准备好")}));
    ShowWarningMessage(QStringLiteral("之后"));
    EXPECT_EQ(m_port.texts().last(), QStringLiteral("之后")) << "the previous port is back";
}

// The held scope shows its messages when it is destroyed during unwinding, so a warning raised
// before the throw still reaches the port.
TEST_F(MessageRoutines, HeldMessagesAreShownWhenTheWorkEndsInAnException)
{
    try {
        HeldMessages held;
        ShowWarningMessage(QStringLiteral("数据库操作过程发生错误"));
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(m_port.texts(), QStringList{QStringLiteral("数据库操作过程发生错误")});
}

} // namespace
} // namespace qz
