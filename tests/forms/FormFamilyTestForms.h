/*
 * Builds one small descendant of each form family over its own T_ITEM table, so tests can drive
 * the forms without a real schema. createItemTable makes the table, and prepareItemQuery gives a
 * form's query the table name, the modify statement and the ITEM_ID insert rule from
 * itemInsertRules. addNameBox then binds an ITEM_NAME box to the form's data source inside one of
 * its panels. Each constructor runs these helpers after the base constructor, because Query, DS
 * and the panels come from the base.
 */
#pragma once

// Small forms of each family over a table of their own, T_ITEM (ITEM_ID
// numbered "0001", "0002" …, ITEM_NAME), as a descendant would write them.

#include "forms/QZAppFormUnit.h"
#include "forms/QZAppPopFormUnit.h"
#include "forms/QZAppPopShowFormUnit.h"
#include "forms/QZBasePopEditShowFormUnit.h"
#include "forms/QZDFormUnit.h"
#include "forms/QZEditUnit.h"
#include "data/Database.h"
#include "data/QZQueryUnit.h"

#include <QFrame>
#include <QVBoxLayout>

namespace qz::test {

// Only ITEM_NAME is set. The row is matched by the OLD_ITEM_ID parameter, so ITEM_ID itself is
// never rewritten by this statement.
inline const QString kItemModifySql =
    QStringLiteral("UPDATE T_ITEM SET ITEM_NAME = :ITEM_NAME WHERE ITEM_ID = :OLD_ITEM_ID");

inline void createItemTable(Database& db)
{
    // ITEM_ID is the primary key, so inserting a number that already exists fails in the database.
    db.execute(QStringLiteral("CREATE TABLE T_ITEM (ITEM_ID VARCHAR(10) PRIMARY KEY, ITEM_NAME VARCHAR(20))"));
}

inline TInsertDataArray itemInsertRules()
{
    // One rule, for ITEM_ID only. Its width of 4 matches the four-digit numbers "0001", "0002".
    TInsertData id;
    id.fieldName = QStringLiteral("ITEM_ID");
    id.caption = QStringLiteral("编号");
    id.width = 4;
    id.kind = QStringLiteral("C");
    return {id};
}

inline void prepareItemQuery(TQZQuery& query, TInsertDataArray& rules)
{
    query.setTableName(QStringLiteral("T_ITEM"));
    // Only the middle statement is given; the first and third are left empty.
    query.setUpdateStatements({}, kItemModifySql, {});
    query.SetInsertRules(rules);
}

// An input box for ITEM_NAME in a panel of the form.
inline TQZDBEdit* addNameBox(QFrame* panel, TQZDataSource* ds)
{
    // The box is parented to the panel, so the panel's widget tree deletes it.
    auto* box = new TQZDBEdit(panel);
    box->setObjectName(QStringLiteral("QZDBEdit_ITEM_NAME"));
    box->setDataSource(ds);
    box->setDataField(QStringLiteral("ITEM_NAME"));
    // A layout is made only when the panel has none, so a second box on the same panel is appended
    // to the existing layout.
    if (!panel->layout())
        new QVBoxLayout(panel);
    panel->layout()->addWidget(box);
    return box;
}

// The one-record editor over a query its creator owns.
class ItemEditForm : public TQZBasePopEditShowForm {
public:
    ItemEditForm(Database& db, TQZQuery* query)
        : TQZBasePopEditShowForm(db)
    {
        // The query must already be set when the box is bound to DS below, and it must outlive the
        // form.
        setDataSet(query);
        nameBox = addNameBox(Panel1, DS);
    }
    TQZDBEdit* nameBox;
};

class ItemListForm : public TQZAppPopForm {
public:
    explicit ItemListForm(Database& db)
        : TQZAppPopForm(db)
    {
        // m_rules is a member of this class, so it is initialized before this body runs and is
        // already filled when passed here.
        prepareItemQuery(*Query, m_rules);
        nameBox = addNameBox(Panel3, DS);
    }
    TQZDBEdit* nameBox;

private:
    TInsertDataArray m_rules = itemInsertRules();
};

class ItemToolForm : public TQZDForm {
public:
    explicit ItemToolForm(Database& db)
        : TQZDForm(db)
    {
        prepareItemQuery(*Query, m_rules);
        nameBox = addNameBox(Panel1, DS);
        // The four record-navigation buttons are shown explicitly so tests can press them.
        for (TQZToolButton* b : {button_First, button_Prior, button_next, button_Last})
            b->show();
    }
    TQZDBEdit* nameBox;

private:
    TInsertDataArray m_rules = itemInsertRules();
};

// A tool-bar window whose descendant handles only add.
class PlainToolForm : public TQZAppForm {
public:
    explicit PlainToolForm(Database& db)
        : TQZAppForm(db)
    {
        // The handler only counts clicks, so a test can read from added how many times add was
        // pressed.
        button_add->OnClick = [this] { ++added; };
    }
    int added = 0;
};

class ItemShowForm : public TQZAppPopShowForm {
public:
    explicit ItemShowForm(Database& db)
        : TQZAppPopShowForm(db)
    {
        // Ordering by ITEM_ID lists the records in their numbering order.
        Query->setSql(QStringLiteral("SELECT * FROM T_ITEM ORDER BY ITEM_ID"));
        Button_ok->show();
    }
};

} // namespace qz::test
