#pragma once

#include <QObject>
#include <QVariant>

namespace qz {

// Every control carries a Tag number that the framework and the data source
// read for its look, navigation and locking. It is kept as the dynamic
// property "Tag" so that plain Qt widgets (buttons, labels, panels) carry one
// as well as the system's own controls.
inline int widgetTag(const QObject* object)
{
    return object ? object->property("Tag").toInt() : 0;
}

inline void setWidgetTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

} // namespace qz
