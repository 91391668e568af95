#include "waybill/CourierBoxEditUnit.h"

#include "forms/QZCaptionEditUnit.h"

#include <QEvent>
#include <QLabel>

namespace qz {

namespace {

// Clears the group's filling flag when the person enters the box.
class EntryWatch : public QObject {
public:
    EntryWatch(CourierBoxGroup& group, QObject* box)
        : QObject(box)
        , m_group(group)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_group.personEntered();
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
    edit->setEditType(isSizeBox(box) ? TEditTypes::etInteger : TEditTypes::etFloat);
    edit->setMaxByteLength(4);
    edit->setGeometry(boxRect);
    label->setBuddy(edit);
    new EntryWatch(group, edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [box, changed = std::move(changed)](const QString& text) { changed(box, text); });
    return edit;
}

} // namespace qz
