/*
 * The folder chooser window. A QFileSystemModel from "/" listing directories and drives backs a
 * one-column tree. The tree's selection, not its cursor, fills the read-only path box, and OK
 * checks that box. selectFolder expands the ancestors, makes the folder current and raises
 * m_keepSelectionInSight, so each background directoryLoaded re-centres it. eventFilter lowers the
 * flag on any press, wheel or key in tree, viewport or scroll bar. The window opens at the home
 * folder and keeps its place between showings.
 */
#include "forms/OpenDirFormUnit.h"

#include "forms/WindowActivation.h"
#include "common/MessageRoutines.h"
#include "forms/FolderChoice.h"
#include "forms/QZEditUnit.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace qz {

// Every child is parented to the dialog, which owns them.
TDirOpenForm::TDirOpenForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(QStringLiteral("目录搜寻"), this))
    , SpeedButton1(new TQZToolButton(QStringLiteral("SpeedButton1"), QString(), this))
    , DirectoryListBox1(new QTreeView(this))
    , Label2(new QLabel(QStringLiteral("目录名称"), this))
    , Edit1(new TQZEdit(this))
    , button_ok(new TQZPushButton(QStringLiteral("button_ok"), QStringLiteral("确定"), this))
    , button_close(new TQZPushButton(QStringLiteral("button_close"), QStringLiteral("取消"), this))
    , m_folders(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("DirOpenForm"));
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));

    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    SpeedButton1->setToolTip(QStringLiteral("向上一级"));
    SpeedButton1->setAutoRaise(true);
    // No focus, so Tab goes tree, OK, Cancel as set below.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->OnClick = [this] { goUp(); };

    // Hidden folders stay out of the way as they do in the desktop's own chooser.
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    DirectoryListBox1->setModel(m_folders);
    DirectoryListBox1->setHeaderHidden(true);
    // Only column 0, the name, is shown; size, type and date are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    DirectoryListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DirectoryListBox1->setMinimumSize(400, 320);

    // The path changes only through the tree.
    Edit1->setReadOnly(true);
    Edit1->setTabStop(false);

    auto* lookIn = new QHBoxLayout;
    lookIn->addWidget(Label1);
    lookIn->addStretch();
    lookIn->addWidget(SpeedButton1);
    auto* name = new QHBoxLayout;
    name->addWidget(Label2);
    name->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_ok);
    buttons->addWidget(button_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lookIn);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addLayout(name);
    layout->addLayout(buttons);
    setTabOrder(DirectoryListBox1, button_ok);
    setTabOrder(button_ok, button_close);

    // The selection, not the cursor: taking the selection away (Ctrl with a
    // click or the space bar) leaves no folder chosen, and the path says so.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TDirOpenForm::showSelectedFolder);
    // A click on the row already selected changes no selection, so clicked refreshes the path as
    // well.
    connect(DirectoryListBox1, &QAbstractItemView::clicked, this, &TDirOpenForm::showSelectedFolder);
    // Folders are read in the background, and each folder read on the way to
    // the selected one pushes it down the list: keep it in sight until the
    // person scrolls or clicks in the tree.
    DirectoryListBox1->installEventFilter(this);
    // Mouse and wheel reach the viewport, drags the scroll bar and keys the tree, so all three are
    // watched.
    DirectoryListBox1->viewport()->installEventFilter(this);
    DirectoryListBox1->verticalScrollBar()->installEventFilter(this);
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QModelIndex current = DirectoryListBox1->currentIndex();
        // Re-centres only while the flag holds and isFolderWithin relates the loaded directory to
        // the current folder's path.
        if (m_keepSelectionInSight && current.isValid() && isFolderWithin(m_folders->filePath(current), loaded))
            DirectoryListBox1->scrollTo(current, QAbstractItemView::PositionAtCenter);
    });
    button_ok->OnClick = [this] { button_okClick(); };
    button_close->OnClick = [this] { reject(); };

    selectFolder(QDir::homePath());
}

TDirOpenForm::~TDirOpenForm() = default;

void TDirOpenForm::selectFolder(const QString& path)
{
    // cleanPath turns "/a/b/../c/" into "/a/c". A path the model does not know leaves tree and
    // path as they were.
    const QModelIndex folder = m_folders->index(QDir::cleanPath(path));
    if (!folder.isValid())
        return;
    // Each ancestor is expanded so the row can be seen. In SingleSelection, setCurrentIndex also
    // selects it.
    for (QModelIndex above = folder.parent(); above.isValid(); above = above.parent())
        DirectoryListBox1->expand(above);
    DirectoryListBox1->setCurrentIndex(folder);
    m_keepSelectionInSight = true;
    DirectoryListBox1->scrollTo(folder, QAbstractItemView::PositionAtCenter);
    // Called directly, since reselecting the same folder emits no selectionChanged.
    showSelectedFolder();
}

QString TDirOpenForm::selectedFolder() const
{
    const QModelIndexList selected = DirectoryListBox1->selectionModel()->selectedRows();
    // Single selection: the first row is the only one. Empty after deselecting.
    return selected.isEmpty() ? QString() : m_folders->filePath(selected.first());
}

void TDirOpenForm::showSelectedFolder()
{
    Edit1->setText(QDir::toNativeSeparators(selectedFolder()));
}

void TDirOpenForm::goUp()
{
    const QModelIndex current = DirectoryListBox1->currentIndex();
    // Goes by the current index, so Up still works after the selection is taken away.
    if (current.isValid())
        selectFolder(folderAbove(m_folders->filePath(current)));
}

bool TDirOpenForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // The flag is lowered and the event passed on to the base filter.
        m_keepSelectionInSight = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TDirOpenForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore by the window system keeps the person's scroll position.
    if (event->spontaneous())
        return; // shown again by the window system, not opened
    // The path is refreshed and the tree takes the focus for the keys.
    showSelectedFolder();
    DirectoryListBox1->setFocus();
    // The tree knows its final height (and the rows theirs, in the font just
    // set) only once the window is laid out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const QModelIndex current = DirectoryListBox1->currentIndex(); current.isValid())
                DirectoryListBox1->scrollTo(current, QAbstractItemView::PositionAtCenter);
        },
        Qt::QueuedConnection);
    centreOnScreen(this);
}

void TDirOpenForm::button_okClick()
{
    // Edit1 is empty when nothing is selected. The warning leaves the window open.
    if (!isFolderChosen(Edit1->text())) {
        ShowWarningMessage(QStringLiteral("必须选择一个目录"));
        return;
    }
    accept();
}

} // namespace qz
