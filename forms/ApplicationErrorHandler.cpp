/*
 * Turns an error captured as an exception_ptr into a warning, a technical box, both or nothing.
 * Handling rethrows it into a ladder of catch clauses. Engine errors are matched by their first
 * entry against a fixed table, and a match sets a flag that suppresses the generic box; the box
 * clears the flag after each call. HandleApplicationError builds a fresh Handling per error and
 * swallows anything raised while reporting.
 */
#include "forms/ApplicationErrorHandler.h"

#include "common/MessageRoutines.h"
#include "common/AppErrors.h"
#include "data/EngineError.h"

#include <QDebug>

#include <array>

namespace qz {

namespace {

// One known engine condition: the entry an error's first entry must match, and the warning shown
// for it.
struct KnownEngineError {
    EngineErrorEntry entry;
    QString warning;
};

// The engine conditions a user can understand; all four numbers must match.
const std::array<KnownEngineError, 6>& knownEngineErrors()
{
    // Built once, on first use, as a function-local static.
    static const std::array<KnownEngineError, 6> known{{
        {EngineErrors::tableInUse(), QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除")},
        {EngineErrors::databaseUnavailable(), QStringLiteral("数据库打开过程发生错误")},
        {EngineErrors::duplicateKey(), QStringLiteral("数据库主键重复")},
        {EngineErrors::lockedByOther(), QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")},
        {EngineErrors::valueTooWide(), QStringLiteral("数据太大,不能保存数据")},
        {EngineErrors::busy(), QStringLiteral("有未关闭的数据表")},
    }};
    return known;
}

QString technicalText(const EngineError& error)
{
    QString text = QStringLiteral("ErrorCode:");
    if (!error.entries().isEmpty()) {
        const EngineErrorEntry& first = error.entries().first();
        // Only the first entry is shown. Code 1, category 2, subcode 3 and native code 4 give
        // "ErrorCode: (1,2,3,4)", then a tab, the message and a carriage return. With no entries
        // the text is just "ErrorCode:" and a tab.
        text += QStringLiteral(" (%1,%2,%3,%4)")
                    .arg(first.code)
                    .arg(first.category)
                    .arg(first.subcode)
                    .arg(first.nativeCode);
        return text + QLatin1Char('\t') + first.message + QLatin1Char('\r');
    }
    return text + QLatin1Char('\t');
}

// One handling: the flag tells the generic box that a translation has
// already told the person what went wrong.
class Handling {
public:
    explicit Handling(const ErrorHandlerSettings& settings)
        : m_settings(settings)
    {
    }

    void dispatch(const std::exception_ptr& error)
    {
        // Reset on each dispatch, so a flag left from an earlier call cannot hide this error's
        // box.
        m_handled = false;
        // Most specific kinds first: an engine error is also a database error.
        try {
            std::rethrow_exception(error);
        } catch (const EngineError& e) {
            translateEngineError(e);
            // After a known condition the flag is set and this box is skipped; after an unknown
            // one, both the general warning and this box appear.
            genericBox(e.kindName(), technicalText(e));
        } catch (const DatabaseError& e) {
            genericBox(e.kindName(), e.text());
        } catch (const ConvertError& e) {
            translateConvertError(e);
        } catch (const RangeError& e) {
            genericBox(RangeError::kindName(), e.text());
        } catch (const SilentAbort&) {
            // The refusing operation has shown its own message.
        } catch (const std::exception& e) {
            genericBox(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
        } catch (...) {
            genericBox(QStringLiteral("Exception"), QStringLiteral("unknown error"));
        }
    }

private:
    void translateEngineError(const EngineError& error)
    {
        // With no entries there is nothing to match, and the technical box alone reports the
        // error.
        if (error.entries().isEmpty())
            return;
        const EngineErrorEntry& first = error.entries().first();
        for (const KnownEngineError& known : knownEngineErrors()) {
            if (first.matches(known.entry)) {
                ShowWarningMessage(known.warning);
                m_handled = true;
                return;
            }
        }
        // Unknown conditions get the technical box as well, for the support call.
        ShowWarningMessage(QStringLiteral("数据库操作错误"));
    }

    void translateConvertError(const ConvertError& error)
    {
        const QString& message = error.text();
        if (message.contains(QLatin1String("is not a valid date"))) {
            const QString separator(m_settings.dateSeparator);
            // The separator fills both %s placeholders; '/' gives YYYY/MM/DD in the hint.
            ShowWarningMessage(QStringLiteral("请按格式YYYY%sMM%sDD 输入日期").replace(QLatin1String("%s"), separator));
        } else if (message.contains(QLatin1String("Format '%d' invalid or incompatible with argument"))) {
            ShowWarningMessage(QStringLiteral("指定的格式与参数类型不匹配!"));
        } else {
            // Any other conversion message is shown as a warning word for word, with no generic
            // box after it.
            ShowWarningMessage(message);
        }
        m_handled = true;
    }

    void genericBox(const QString& kindName, const QString& message)
    {
        if (!m_handled)
            ShowErrorMessage(kindName + QLatin1Char(':') + message);
        // Cleared after every call, whether or not the box was shown.
        m_handled = false;
    }

    const ErrorHandlerSettings& m_settings;
    bool m_handled = false;
};

} // namespace

void HandleApplicationError(const std::exception_ptr& error, const ErrorHandlerSettings& settings) noexcept
{
    // A null exception_ptr reports nothing.
    if (!error)
        return;
    try {
        Handling(settings).dispatch(error);
    } catch (const std::exception& e) {
        // The port failed while reporting; the program must keep running.
        qCritical("Error while reporting an error: %s", e.what());
    } catch (...) {
        qCritical("Error while reporting an error");
    }
}

} // namespace qz
