#pragma once

#include "forms/WidgetTag.h"
#include "data/QZControl.h"

#include <QWidget>

namespace qz {

// The part of the data source's control interface that every widget answers
// alike: name, Tag, enabling, tab stop and focus. Each control adds its text,
// colour and read-only handling.
template <class Base>
class QZControlWidget : public Base, public QZControl {
public:
    using Base::Base;

    QString name() const override { return Base::objectName(); }
    int tag() const override { return widgetTag(this); }
    bool isEnabled() const override { return Base::isEnabled(); }
    void setEnabled(bool enabled) override { Base::setEnabled(enabled); }
    void setTabStop(bool tabStop) override { Base::setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
    void setFocus() override { Base::setFocus(Qt::OtherFocusReason); }
    void setButtonEnabled(bool) override {}
};

} // namespace qz
