#include "app/GuiMessagePort.h"

#include "app/ErrorMsgUnit.h"
#include "forms/WindowActivation.h"

#include <QApplication>
#include <QMessageBox>

namespace qz {

namespace {

QWidget* ownerWindow(WindowHandle owner)
{
    QWidget* window = owner ? widgetOf(owner)->window() : QApplication::activeWindow();
    BringWindowForward(window);
    return window;
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons, WindowHandle owner)
{
    QMessageBox box(icon, caption, text, buttons, ownerWindow(owner));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void GuiMessagePort::showWarning(const QString& caption, const QString& text, WindowHandle owner)
{
    showBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
}

void GuiMessagePort::showError(const QString& caption, const QString& text)
{
    showBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, {});
}

bool GuiMessagePort::askQuestion(const QString& caption, const QString& text)
{
    return showBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, {})
           == QMessageBox::Yes;
}

void GuiMessagePort::showMessageList(const QStringList& lines, const QString& defaultFileName)
{
    TErrorMsgForm form(ownerWindow({}));
    form.setLines(lines);
    form.setDefaultFileName(defaultFileName);
    form.showIfAnyLines();
}

} // namespace qz
