#pragma once

#include "forms/QZControlWidget.h"
#include "forms/QZDBBinding.h"
#include "forms/QZInputBox.h"
#include "forms/LookupListSource.h"
#include "data/SqlRoutines.h"

#include <QComboBox>

#include <memory>

namespace qz {

class TQZDataSource;

// The system's combo box: editable by default (a drop-down list only when
// set so); focus colour, typed filter by EditType, a maximum in GB2312 bytes;
// the user's input method for text, numbers and dates leave it unchanged.
class TQZComboBox : public QZControlWidget<QComboBox>, public ComboListTarget {
    Q_OBJECT

public:
    explicit TQZComboBox(QWidget* parent = nullptr);
    ~TQZComboBox() override;

    QZInputBox& inputBox() { return *m_input; }
    TEditTypes EditType() const { return m_input->EditType; }
    void setEditType(TEditTypes type) { m_input->EditType = type; }
    quint32 ColorOnFocus() const { return m_input->ColorOnFocus; }
    void setColorOnFocus(quint32 bgr) { m_input->setColorOnFocus(bgr); }
    bool FocusColorChange() const { return m_input->FocusColorChange; }
    void setFocusColorChange(bool on) { m_input->FocusColorChange = on; }
    int maxByteLength() const { return m_input->maxByteLength(); }
    void setMaxByteLength(int bytes);
    // A drop-down list only: the text can only be chosen, not typed.
    void setDropDownList(bool listOnly);

    // QZControl
    Kind kind() const override { return Kind::Input; }
    QString text() const override { return currentText(); }
    void setText(const QString& text) override;
    void setReadOnly(bool readOnly) override;
    void setColor(quint32 bgr) override { m_input->setColor(bgr); }
    void setFocusColor(quint32 bgr) override { m_input->setColorOnFocus(bgr); }

    // ComboListTarget
    void replaceItems(const QStringList& items) override;

protected:
    TQZComboBox(QWidget* parent, ImeBoxFamily family, bool filtered);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys before the filter: the data-aware boxes take theirs here.
    virtual bool preFilterKey(QKeyEvent*) { return false; }

private:
    void rebuildInputBox();

    ImeBoxFamily m_family;
    bool m_filtered;
    std::unique_ptr<QZInputBox> m_input;
    bool m_readOnly = false;
};

// The data-aware combo box.
class TQZDBComboBox : public TQZComboBox, public QZDataAware {
    Q_OBJECT

public:
    explicit TQZDBComboBox(QWidget* parent = nullptr);

    QString fieldName() const override { return DataField(); }

protected:
    TQZDBComboBox(QWidget* parent, ImeBoxFamily family, bool filtered);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool preFilterKey(QKeyEvent* event) override { return m_binding.filterKey(event); }
};

// The data-aware lookup combo: no typed filter, always the user's input
// method. With a list source it lists the source's rows, follows its
// current record and moves it to the entry the person chooses.
class TQZDBLookupComboBox : public TQZDBComboBox {
    Q_OBJECT

public:
    explicit TQZDBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(TQZQuery* query, const QString& keyField, const QString& listField);
    // With a list source the box chooses records instead of editing one: a
    // data source's browse state never locks it.
    void setReadOnly(bool readOnly) override;
    LookupListSource& listSource() { return m_list; }

signals:
    // The person chose the entry of this row (the source has moved there).
    void chosen(int row);

private:
    void fillFromSource();
    void followSource(int row);
    void rowPicked(int row);

    LookupListSource m_list;
    bool m_following = false;
};

} // namespace qz
