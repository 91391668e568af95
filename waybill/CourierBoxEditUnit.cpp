/*
 * Builds the millimetre boxes that several windows share. addCourierBoxEdit makes one captioned
 * combo edit, attaches an EntryWatch so focusing it clears the group's filling flag, and forwards
 * each text change together with the box kind. addCourierBoxRow places all five in one row.
 * fillCourierBoxRow writes values through group.fill, which sets the filling flag first. The text
 * changes this fill causes therefore reach the callback while the flag is still set, until the
 * person enters a box.
 */
#include "waybill/CourierBoxEditUnit.h"

#include "forms/QZCaptionEditUnit.h"

#include <QEvent>
#include <QLabel>

namespace qz {

namespace {

// Clears the group's filling flag when the person enters the box.
class EntryWatch : public QObject {
public:
    // Parented to the box, so the watch is destroyed with it and no pointer to it needs to be
    // kept.
    EntryWatch(CourierBoxGroup& group, QObject* box)
        : QObject(box)
        , m_group(group)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only FocusIn counts, whether the person tabs or clicks into the box.
        if (event->type() == QEvent::FocusIn)
            m_group.personEntered();
        // The event is not consumed, so the box still receives its focus.
        return QObject::eventFilter(watched, event);
    }

private:
    CourierBoxGroup& m_group;
};

} // namespace

TQZLComboEdit* addCourierBoxEdit(QWidget* parent, const QString& name, const QString& caption, CourierBox box,
                                 CourierBoxGroup& group, QRect captionRect, QRect boxRect,
                                 std::function<void(CourierBox, const QString&)> changed)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(captionRect);
    auto* edit = new TQZLComboEdit(parent);
    edit->setObjectName(name);
    edit->setButtonCaption(QStringLiteral("毫米"));
    edit->setButtonWidth(32);
    // Height and width take whole numbers; offsets take decimals.
    edit->setEditType(isSizeBox(box) ? TEditTypes::etInteger : TEditTypes::etFloat);
    edit->setMaxByteLength(4);
    edit->setGeometry(boxRect);
    label->setBuddy(edit);
    new EntryWatch(group, edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [box, changed = std::move(changed)](const QString& text) { changed(box, text); });
    return edit;
}

TQZLComboEdit* CourierBoxRow::edit(CourierBox box) const
{
    // Each of the five enum values has its own pointer; nullptr comes back only for a value
    // outside the enum.
    switch (box) {
    case CourierBox::Height: return height;
    case CourierBox::Width: return width;
    case CourierBox::Top: return top;
    case CourierBox::Left: return left;
    case CourierBox::Bottom: return bottom;
    }
    return nullptr;
}

CourierBoxRow addCourierBoxRow(QWidget* parent, CourierBoxGroup& group, int top,
                               const std::function<void(CourierBox, const QString&)>& changed)
{
    // Size captions are 20 px wide and offset captions 44 px. Each box begins 2 px after its
    // caption and is 96 by 26 px. For example, Top at x 272 puts its box at 318, ending at 414, 10
    // px before Left at 424.
    const auto add = [&](const char* name, const QString& caption, CourierBox box, int x) {
        const int captionWidth = isSizeBox(box) ? 20 : 44;
        return addCourierBoxEdit(parent, QString::fromLatin1(name), caption, box, group,
                                 QRect(x, top + 2, captionWidth, 24), QRect(x + captionWidth + 2, top, 96, 26), changed);
    };
    CourierBoxRow row;
    row.height = add("QZLComboEdit1", QStringLiteral("高"), CourierBox::Height, 12);
    row.width = add("QZLComboEdit2", QStringLiteral("宽"), CourierBox::Width, 142);
    row.top = add("QZLComboEdit3", QStringLiteral("上边距"), CourierBox::Top, 272);
    row.left = add("QZLComboEdit4", QStringLiteral("左边距"), CourierBox::Left, 424);
    row.bottom = add("QZLComboEdit5", QStringLiteral("下边距"), CourierBox::Bottom, 576);
    return row;
}

void fillCourierBoxRow(CourierBoxGroup& group, const CourierBoxRow& row, std::initializer_list<CourierBox> boxes)
{
    // Each setText fires textChanged, which reaches the row's callback while the group's filling
    // flag is set.
    group.fill(boxes, [&row](CourierBox box, const QString& text) { row.edit(box)->setText(text); });
}

} // namespace qz
