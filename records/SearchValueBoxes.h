#pragma once

#include "forms/QZComboEditUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "records/SearchConditions.h"

#include <QObject>

#include <functional>

class QLabel;

namespace qz {

// The value box of date and choose-input columns. For a date column its
// button, and Enter, open the date picker; otherwise the value is typed.
class SearchDateEdit : public TQZComboEdit {
    Q_OBJECT

public:
    explicit SearchDateEdit(QWidget* parent = nullptr);

    void setPicksDate(bool picks) { m_picksDate = picks; }
    bool picksDate() const { return m_picksDate; }

    // Enter acts as the button while there is a picker to open; otherwise
    // it moves on like in every other box.
    Q_INVOKABLE bool handleEnterKey();

    // Opens the picker and writes a chosen date as yyyy-mm-dd.
    void pickDate();

private:
    bool m_picksDate = false;
};

// The look the owner of a search window gives its value boxes.
struct SearchBoxLook {
    quint32 color = 0;          // the boxes' own colour
    quint32 colorOnFocus = 0;   // while a box has the focus
    QString imeName;
};

// What a search component gives its window before each showing.
struct SearchWindowSetup {
    QString caption;          // put before "查找窗口"
    SearchBoxLook look;
    quint32 formColor = 0;    // the window's colour; 0 keeps the style's
    int fieldIndex = -1;      // -1: the box stays as it is
    int connectionIndex = -1;
    bool allDataOffered = false;
};

// The settings both search components publish to their owners, in the
// run-wide colours until the owner changes them.
struct SearchDialogSettings {
    SearchDialogSettings();

    QString Caption;      // put before "查找窗口" in the window's caption
    QString AllDataSQL;   // when set, the window offers "全部数据"
    int FieldIndex = -1;  // the column chosen on showing; -1 none
    int ConnectionIndex = -1;
    quint32 Color;        // the window's colour
    quint32 ColorOnFocus; // value boxes with the focus
    quint32 ColorNotOnFocus;
    QString ImeName;

    SearchWindowSetup windowSetup() const;
};

// Caption and colour of a search window.
void applySearchWindowLook(QWidget* window, const SearchWindowSetup& setup);

// The field, relation and value boxes both search windows share: choosing a
// column sets up the value box and the relations, Enter moves on, and the
// typed condition is built from what they hold.
class SearchBoxes : public QObject {
    Q_OBJECT

public:
    SearchBoxes(QWidget* form, const SearchSession& session);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TQZComboBox* ComboBox1;    // field
    TQZComboBox* ComboBox2;    // relation
    TQZEdit* TextEdit;         // value typed as text or number
    SearchDateEdit* DateEdit;  // date, or choose-input text
    TQZComboBox* ComboBox3;    // value from the column's choice list

    // The columns and relations of the session, nothing chosen.
    void fill();
    // Selects a column and relation by index (-1 leaves the box as it is).
    void selectField(int index);
    void selectRelation(int index);
    bool hasField() const { return ComboBox1->currentIndex() >= 0; }

    const TFieldsData* currentField() const;
    const TFindConnectTypeName* currentRelation() const;
    QString valueText() const;
    SearchExpressionResult build() const;

    void clearEditors();
    void focus(SearchControl control);
    void applyLook(const SearchBoxLook& look);

    // The value box now shown.
    QWidget* valueBox() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldChanged();
    void showRelations(const TFindConnectNamearray& offered);

    QWidget* m_form;
    const SearchSession& m_session;
    TFindConnectNamearray m_offered;
};

} // namespace qz
