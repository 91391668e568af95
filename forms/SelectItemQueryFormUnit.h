#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace qz {

// A group of radio buttons without caption whose options the caller fills;
// the selected option counts from 0, -1 for none.
class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroupBox(QWidget* parent = nullptr);

    void addItem(const QString& text);
    void setItems(const QStringList& texts);
    QStringList items() const;
    qsizetype count() const { return m_buttons.size(); }
    QRadioButton* button(qsizetype index) const { return m_buttons.value(index); }

    int itemIndex() const;
    // An index outside the options leaves the selection as it is.
    void setItemIndex(int index);

private:
    QVBoxLayout* m_layout;
    QList<QRadioButton*> m_buttons;
};

// The choice window: the caller fills RadioGroup, may select an option and
// set the caption, shows it modally and reads ItemNumber after OK. Escape
// presses Button_ok.
class TSelectItemQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget* parent = nullptr);

    RadioGroupBox* RadioGroup;
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    // The chosen option counted from 1; 0 until OK chose one.
    int ItemNumber = 0;

    // The option area's height for a number of options.
    static int radioGroupHeight(qsizetype options);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button_okClick();
};

// Two options in the choice window: 1 or 2 for the one chosen, 0 when the
// window closed without OK.
int ChooseOne(const QString& first, const QString& second, const QString& caption);
// As ChooseOne with the option selected first (from 0); an index the window
// cannot select is ignored.
int ChooseOneFrom(int index, const QString& first, const QString& second, const QString& caption);

} // namespace qz
