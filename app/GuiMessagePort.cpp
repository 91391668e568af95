/*
 * Implements the message port with QMessageBox dialogs and the message list window. Every box goes
 * through showBox, which picks the owner (the given window, or else the active one), brings it
 * forward, and keeps the box on top. It also fits long text to the screen before running the box
 * modally. The ask methods map the button pressed to their result.
 */
#include "app/GuiMessagePort.h"

#include "app/ErrorMsgUnit.h"
#include "forms/WindowActivation.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace qz {

namespace {

QWidget* ownerWindow(WindowHandle owner)
{
    // With no handle, the active window is used; it may be null, which leaves the box without a
    // parent.
    QWidget* window = owner ? widgetOf(owner)->window() : QApplication::activeWindow();
    BringWindowForward(window);
    return window;
}

// A technical text can run to hundreds of lines, which would push the box's
// buttons off the screen: such a text scrolls inside the box instead.
void keepTextWithinScreen(QMessageBox& box)
{
    // Finds the text by Qt's internal label name; if that label, the grid or the screen is
    // missing, the box stays as Qt built it.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen)
        return;
    // The rest of the screen is left to the frame, the icon and the buttons.
    const QSize room = screen->availableGeometry().size() * 2 / 3;
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString& line : label->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // The widest line plus one average character, capped at the room's width.
    const int width = std::min(longest + metrics.averageCharWidth(), room.width());
    label->setWordWrap(true);
    // Text that fits at this width stays where it is, now word-wrapped.
    if (label->heightForWidth(width) <= room.height())
        return;
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("TextScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // replaceWidget hands back the layout item that held the label; deleting it frees only that
    // item, since the label moves into the scroll area next.
    delete grid->replaceWidget(label, scroll);
    scroll->setWidget(label);
    // The width adds the scroll bar's width, so the text keeps its computed width; the height
    // takes the full room.
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(), room.height());
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons, WindowHandle owner)
{
    QMessageBox box(icon, caption, text, buttons, ownerWindow(owner));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    keepTextWithinScreen(box);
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

bool GuiMessagePort::askOkCancel(const QString& caption, const QString& text)
{
    return showBox(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, {})
           == QMessageBox::Ok;
}

Answer GuiMessagePort::askYesNoCancel(const QString& caption, const QString& text)
{
    switch (showBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    {})) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel; // also the box closed by Escape or its frame
    }
}

void GuiMessagePort::showMessageList(const QStringList& lines, const QString& defaultFileName)
{
    // The form is owned by the current window and lives only for this call; nothing is shown when
    // the memo ends up with no lines.
    TErrorMsgForm form(ownerWindow({}));
    form.setLines(lines);
    form.setDefaultFileName(defaultFileName);
    form.showIfAnyLines();
}

} // namespace qz
