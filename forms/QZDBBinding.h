#pragma once

#include "forms/QZDataLink.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qz {

// The data-aware side of a box: shows the field, writes typed text into it
// while the record is edited, restores it on Esc and reports a value the
// field cannot take when the box is left.
class QZDBBinding : public QObject {
    Q_OBJECT

public:
    struct Box {
        std::function<QString()> text;
        std::function<void(const QString&)> show;
        std::function<void()> selectAll;
    };

    QZDBBinding(QWidget* widget, Box box);

    QZDataLink& link() { return m_link; }
    const QZDataLink& link() const { return m_link; }

    // Keys of the data link: true when the key was dealt with here.
    bool filterKey(QKeyEvent* event);
    // The box's text changed by typing: the field follows at once, so that a
    // save pressed without leaving the box sees it.
    void textEdited();
    void enter();
    // Writes the text into the field; a value the field refuses is reported
    // and the focus goes back to the box. False when it was refused.
    bool leave();

private:
    void showField();

    QPointer<QWidget> m_widget;
    Box m_box;
    QZDataLink m_link;
    QString m_resetText;
    bool m_showing = false;
};

// What every data-aware box offers of its binding: the data source and the
// field it shows. A box derives from its widget class first, then from this.
class QZDataAware {
public:
    void setDataSource(TQZDataSource* source) { m_binding.link().setDataSource(source); }
    TQZDataSource* DataSource() const { return m_binding.link().dataSource(); }
    void setDataField(const QString& field) { m_binding.link().setDataField(field); }
    QString DataField() const { return m_binding.link().dataField(); }

protected:
    QZDataAware(QWidget* widget, QZDBBinding::Box box)
        : m_binding(widget, std::move(box))
    {
    }
    ~QZDataAware() = default;

    QZDBBinding m_binding;
};

} // namespace qz
