#pragma once

#include "forms/FormButtons.h"

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace qz {

class TQZEdit;

// The folder chooser's window: the folders of this machine as one tree, the
// selected folder's full path below it. It keeps its place between showings;
// TOpenDirDialog owns it and decides caption and font.
class TDirOpenForm : public QDialog {
    Q_OBJECT

public:
    explicit TDirOpenForm(QWidget* parent = nullptr);
    ~TDirOpenForm() override;

    // Selects a folder in the tree and shows it, as if the person had gone there.
    void selectFolder(const QString& path);
    // The full path of the folder selected in the tree; empty when none is.
    QString selectedFolder() const;

    QLabel* Label1;
    TQZToolButton* SpeedButton1;
    // Stands where the drive and folder lists stood: one tree from "/".
    QTreeView* DirectoryListBox1;
    QLabel* Label2;
    TQZEdit* Edit1;
    TQZPushButton* button_ok;
    TQZPushButton* button_close;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelectedFolder();
    void goUp();
    void button_okClick();

    QFileSystemModel* m_folders;
    bool m_keepSelectionInSight = false;
};

} // namespace qz
