#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace qz {

// The component that sets the input method of its form's controls. Of its
// settings only the input-method operation acts; the others are kept for
// the forms that fill them.
class TQZSetForm : public QObject {
    Q_OBJECT

public:
    explicit TQZSetForm(QWidget* form);

    int ScreenWidth = 0;
    quint32 EditColor = 0;
    quint32 ColorOnFocus = 0;
    QString DataBaseName;

    // Text boxes, lists and lookups get `name`; number and date boxes and
    // grids get none; controls tagged 100 keep theirs.
    void ApplyInputMethod(const QString& name);

private:
    QWidget* m_form;
};

// The input-method name a control was given; grids and plain widgets carry
// it as the dynamic property "ImeName".
QString inputMethodNameOf(const QWidget* control);

} // namespace qz
