#pragma once

#include <QWidget>

#include <initializer_list>

namespace qz {

// Sets the Tab key's path through a window in the order given.
inline void setTabChain(std::initializer_list<QWidget*> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* control : chain) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace qz
