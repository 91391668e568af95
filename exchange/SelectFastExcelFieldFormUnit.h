#pragma once

#include "exchange/ImportMapping.h"
#include "forms/FormButtons.h"

#include <QDialog>

class QLabel;

namespace qz {

class Database;
class TQZComboBox;
class TQZListBox;

// Which worksheet column fills which record field: the pairs chosen last
// time are offered again (those of fields that no longer exist dropped);
// "确定" stores the list in place of the old one.
class TSelectFastExcelFieldForm : public QDialog {
    Q_OBJECT

public:
    TSelectFastExcelFieldForm(Database& db, QList<ImportField> fields, const QStringList& columnNames,
                              QWidget* owner = nullptr);

    TQZComboBox* QZComboBox1; // worksheet columns
    TQZComboBox* QZComboBox2; // record fields
    TQZListBox* QZListBox1;
    TQZListBox* QZListBox2;
    TQZPushButton* Button_Right1;
    TQZPushButton* SpeedButton1;
    QLabel* Label_note;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

    // The pairs as they stand in the two lists.
    const QList<MappingPair>& pairs() const { return m_pairs; }

private:
    void addPair(const MappingPair& pair);
    void addClick();
    void deleteClick();
    void okClick();
    QString captionOf(const QString& fieldName) const;

    Database& m_db;
    QList<ImportField> m_fields;
    QList<MappingPair> m_pairs;
};

} // namespace qz
