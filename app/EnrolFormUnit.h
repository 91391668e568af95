#pragma once

#include "app/FirstRunSetup.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace qz {

class Database;
class TQZComboBox;
class TQZEdit;

// The first-run window: the sender company and the first user, who becomes
// the system user. Accepted means that user is signed in; anything else ends
// the program.
class TEnrolForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(Database& db, QWidget* owner = nullptr);
    ~TEnrolForm() override;

    TQZEdit* QZEdit1;  // 发件单位
    TQZEdit* QZEdit6;  // 默认发件人
    TQZEdit* QZEdit7;  // 发件邮编
    TQZEdit* QZEdit8;  // 发件电话
    TQZEdit* QZEdit9;  // 发件手机
    TQZEdit* QZEdit10; // 发件地址
    TQZEdit* QZEdit11; // 发件城市
    TQZEdit* QZEdit12; // 发件省份
    TQZComboBox* QZComboBox1; // 输入法, hidden
    TQZEdit* QZEdit4;  // 用户编号
    TQZEdit* QZEdit5;  // 用户姓名
    TQZEdit* QZEdit2;  // 口令
    TQZEdit* QZEdit3;  // 口令确认
    QLabel* HintLabel;
    QPushButton* Button_Ok;
    QPushButton* Button_Close;

    EnrolEntries entries() const;
    QWidget* box(EnrolBox which) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button_OkClick();

    Database& m_db;
};

} // namespace qz
