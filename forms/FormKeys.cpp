/*
 * Maps function keys to a form family's button roles and gives each role its caption per family.
 * buttonForKey handles F3 and F12 for every family first, then shuts out BaseForm and AppPopShow
 * before the editing keys F5 to F11. buttonCaption picks tool-bar captions or bracketed
 * push-button captions, and a role with no key in a family also gets no caption there.
 */
#include "forms/FormKeys.h"

#include <Qt>

namespace qz {

std::optional<FormButton> buttonForKey(FormFamily family, int key, bool editing)
{
    switch (key) {
    case Qt::Key_F3:
        // For these three families F3 means OK whatever the editing state.
        if (family == FormFamily::BasePopEditShow || family == FormFamily::AppPop || family == FormFamily::AppPopShow)
            return FormButton::Ok;
        // Choosing a value while it is being typed would take the old one.
        if (family == FormFamily::SelectEdit && !editing)
            return FormButton::Ok;
        return std::nullopt;
    case Qt::Key_F12:
        // F12 closes every family except BaseForm.
        return family == FormFamily::BaseForm ? std::nullopt : std::optional(FormButton::Close);
    default:
        break;
    }
    // These two families have only the F3 and F12 handling above; for example, AppPopShow with F5
    // answers nullopt.
    if (family == FormFamily::BaseForm || family == FormFamily::AppPopShow)
        return std::nullopt;
    switch (key) {
    case Qt::Key_F5:
        return FormButton::Add;
    case Qt::Key_F6:
        return FormButton::Edit;
    case Qt::Key_F7:
        return FormButton::Delete;
    case Qt::Key_F8:
        return FormButton::Save;
    case Qt::Key_F9:
        return FormButton::Cancel;
    case Qt::Key_F10:
        // Find exists only in these three families; BasePopEditShow with F10 answers nullopt, and
        // its Find caption is empty.
        if (family == FormFamily::AppPop || family == FormFamily::AppForm || family == FormFamily::DForm)
            return FormButton::Find;
        return std::nullopt;
    case Qt::Key_F11:
        if (family == FormFamily::SelectEdit)
            return std::nullopt;
        // Print reaches every remaining family except SelectEdit.
        return FormButton::Print;
    default:
        return std::nullopt;
    }
}

namespace {

// The tool bar's captions: large buttons with the key under the word.
QString toolBarCaption(FormButton button)
{
    switch (button) {
    case FormButton::Add:
        return QStringLiteral("增加F5");
    case FormButton::Edit:
        return QStringLiteral("编辑F6");
    case FormButton::Delete:
        return QStringLiteral("删除F7");
    case FormButton::Save:
        return QStringLiteral("保存F8");
    case FormButton::Cancel:
        return QStringLiteral("取消F9");
    case FormButton::Find:
        return QStringLiteral("查找F10");
    case FormButton::Print:
        return QStringLiteral("打印F11");
    case FormButton::Close:
        return QStringLiteral("关闭F12");
    case FormButton::Ok:
        // The tool bars have no OK button, so it has no caption.
        return {};
    }
    return {};
}

QString pushButtonCaption(FormButton button)
{
    switch (button) {
    case FormButton::Ok:
        return QStringLiteral("确定[F3]");
    case FormButton::Add:
        return QStringLiteral("增加[F5]");
    case FormButton::Edit:
        return QStringLiteral("编辑[F6]");
    case FormButton::Delete:
        return QStringLiteral("删除[F7]");
    case FormButton::Save:
        return QStringLiteral("保存[F8]");
    case FormButton::Cancel:
        return QStringLiteral("取消[F9]");
    case FormButton::Find:
        return QStringLiteral("查找[F10]");
    case FormButton::Print:
        return QStringLiteral("打印[F11]");
    case FormButton::Close:
        return QStringLiteral("关闭[F12]");
    }
    return {};
}

} // namespace

QString buttonCaption(FormFamily family, FormButton button)
{
    switch (family) {
    case FormFamily::BaseForm:
        // BaseForm gets no captions, matching its lack of function keys.
        return {};
    case FormFamily::AppForm:
    case FormFamily::DForm:
        return toolBarCaption(button);
    case FormFamily::AppPopShow:
        // Only OK and Close, the roles F3 and F12 give this family.
        return button == FormButton::Ok || button == FormButton::Close ? pushButtonCaption(button) : QString();
    case FormFamily::AppPop:
        // The list's add button reads "new".
        return button == FormButton::Add ? QStringLiteral("新增[F5]") : pushButtonCaption(button);
    case FormFamily::BasePopEditShow:
        return button == FormButton::Find ? QString() : pushButtonCaption(button);
    case FormFamily::SelectEdit:
        // No Find or Print captions, the same two roles for which buttonForKey gives SelectEdit no
        // key.
        return button == FormButton::Find || button == FormButton::Print ? QString() : pushButtonCaption(button);
    }
    return {};
}

} // namespace qz
