#pragma once

#include "forms/FormButtons.h"
#include "forms/QZBaseFormUnit.h"

#include <QSize>

#include <optional>

namespace qz {

class TQZEdit;

// "自定义纸张大小设置窗口": the width and height of a paper of the person's
// own size, in whole millimetres. Enter moves to the next box; "确定"
// takes both when they are given and within the sizes a paper may have.
class TSetPrintPaperForm : public TQZBaseForm {
    Q_OBJECT

public:
    TSetPrintPaperForm(Database& db, QSize currentMm, QWidget* parent = nullptr);

    TQZEdit* QZEdit1; // width
    TQZEdit* QZEdit2; // height
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

    // The size taken by "确定"; nothing after "关闭".
    std::optional<QSize> paperSizeMm() const { return m_size; }

    // Shows the window modally over parent; the size chosen, or nothing.
    static std::optional<QSize> ask(Database& db, QSize currentMm, QWidget* parent);

protected:
    void formShow() override;

private:
    TQZEdit* addSizeBox(const QString& name, int value);
    void Button_okClick();

    std::optional<QSize> m_size;
};

} // namespace qz
