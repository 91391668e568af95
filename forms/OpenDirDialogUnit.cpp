/*
 * Wraps a TDirOpenForm created once and kept for the component's life. Each Execute sets title and
 * font, then shows it modally; Directory passes the edit's text through chosenDirectory.
 */
#include "forms/OpenDirDialogUnit.h"

#include "forms/FolderChoice.h"
#include "forms/OpenDirFormUnit.h"
#include "forms/QZEditUnit.h"

#include <QFont>

namespace qz {

TOpenDirDialog::TOpenDirDialog(QObject* owner)
    : QObject(owner)
    , m_form(std::make_unique<TDirOpenForm>())
{
}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    m_form->setWindowTitle(DialogType == TDialogType::Save ? QStringLiteral("选择要存放的目录")
                                                           : QStringLiteral("选择要保存的目录"));
    m_form->setFont(Language == TLanguage::BIG5 ? QFont(QStringLiteral("新細明體"), 11)
                                                : QFont(QStringLiteral("宋体"), 9));
    // Accepted comes only through button_okClick, after its check.
    return m_form->exec() == QDialog::Accepted;
}

QString TOpenDirDialog::Directory() const
{
    return chosenDirectory(m_form->Edit1->text());
}

} // namespace qz
