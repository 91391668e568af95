#pragma once

#include "forms/QZControlWidget.h"
#include "forms/QZDBBinding.h"
#include "forms/QZInputBox.h"
#include "forms/LookupListSource.h"
#include "data/SqlRoutines.h"

#include <QListWidget>

namespace qz {

class TQZDataSource;

// The system's list box: focus colour; the input method is left as it is on
// entering and remembered on leaving.
class TQZListBox : public QZControlWidget<QListWidget>, public ComboListTarget {
    Q_OBJECT

public:
    explicit TQZListBox(QWidget* parent = nullptr);

    QZInputBox& inputBox() { return m_input; }
    quint32 ColorOnFocus() const { return m_input.ColorOnFocus; }
    void setColorOnFocus(quint32 bgr) { m_input.setColorOnFocus(bgr); }
    bool FocusColorChange() const { return m_input.FocusColorChange; }
    void setFocusColorChange(bool on) { m_input.FocusColorChange = on; }

    // QZControl: the text is the selected item's.
    Kind kind() const override { return Kind::Input; }
    QString text() const override;
    void setText(const QString& text) override;
    void setReadOnly(bool readOnly) override;
    void setColor(quint32 bgr) override { m_input.setColor(bgr); }
    void setFocusColor(quint32 bgr) override { m_input.setColorOnFocus(bgr); }

    void replaceItems(const QStringList& items) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QZInputBox m_input;
};

// The data-aware lookup list: selects the item that equals the field and
// writes the chosen item into it while the record is edited. With a list
// source it lists the source's rows, follows its current record and moves
// it to the entry the person chooses.
class TQZDBLookupListBox : public TQZListBox, public QZDataAware {
    Q_OBJECT

public:
    explicit TQZDBLookupListBox(QWidget* parent = nullptr);

    QString fieldName() const override { return DataField(); }

    void setListSource(TQZQuery* query, const QString& keyField, const QString& listField);
    // With a list source the box chooses records instead of editing one: a
    // data source's browse state never locks it.
    void setReadOnly(bool readOnly) override;
    LookupListSource& listSource() { return m_list; }

signals:
    // The person chose the entry of this row (the source has moved there).
    void chosen(int row);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillFromSource();
    void followSource(int row);
    void rowPicked(int row);

    LookupListSource m_list;
    bool m_following = false;
};

} // namespace qz
