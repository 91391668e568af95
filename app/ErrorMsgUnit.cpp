/*
 * Builds the message-list dialog: a read-only memo, plus Save and Close buttons. setLines fills
 * the memo, and lines() reads it back through memoLines, so both showIfAnyLines and saving work on
 * what the memo holds. Save asks m_chooseFileName for a path. By default that runs the owned
 * SaveDialog, starting at the default file name; setFileNameChooser can replace this step.
 * saveMessageLines writes the lines only when a name comes back. The first showing centres the
 * window.
 */
#include "app/ErrorMsgUnit.h"
#include "forms/WindowActivation.h"

#include "common/MessageCaptions.h"
#include "app/MessageListFile.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

TErrorMsgForm::TErrorMsgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , Memo1(new QPlainTextEdit(this))
    , Button_Save(new QPushButton(QStringLiteral("保存"), this))
    , Button_Close(new QPushButton(QStringLiteral("关闭"), this))
    , SaveDialog(new QFileDialog(this))
{
    setWindowTitle(messageListCaption());

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Neither button becomes the default when focused, so pressing Enter in the memo area does not
    // save or close on its own.
    Button_Save->setAutoDefault(false);
    Button_Close->setAutoDefault(false);

    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setNameFilter(QStringLiteral("txt (*.txt)"));
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    connect(Button_Save, &QPushButton::clicked, this, &TErrorMsgForm::saveLines);
    connect(Button_Close, &QPushButton::clicked, this, &TErrorMsgForm::reject);

    // The default chooser ignores its form argument and runs SaveDialog; setFileNameChooser
    // replaces this lambda wholesale.
    m_chooseFileName = [this](TErrorMsgForm&, const QString& defaultFileName) {
        return chooseWithSaveDialog(defaultFileName);
    };

    resize(613, 396);
}

void TErrorMsgForm::setLines(const QStringList& lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TErrorMsgForm::lines() const
{
    return memoLines(Memo1->toPlainText());
}

int TErrorMsgForm::showIfAnyLines()
{
    // An empty memo shows nothing and reports Rejected, just as if the window had been closed.
    if (lines().isEmpty())
        return QDialog::Rejected;
    return exec();
}

void TErrorMsgForm::showEvent(QShowEvent* event)
{
    // Only now is the frame known, and only the first showing places the window.
    if (!m_centred) {
        qz::centreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}

void TErrorMsgForm::saveLines()
{
    const QString fileName = m_chooseFileName(*this, m_defaultFileName);
    // An empty name means the choice was cancelled, so nothing is written.
    if (!fileName.isEmpty())
        saveMessageLines(fileName, lines());
}

QString TErrorMsgForm::chooseWithSaveDialog(const QString& defaultFileName)
{
    SaveDialog->selectFile(defaultFileName);
    // A cancelled dialog or an empty selection both give an empty name, which saveLines treats as
    // a cancel.
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return {};
    return SaveDialog->selectedFiles().first();
}


} // namespace qz
