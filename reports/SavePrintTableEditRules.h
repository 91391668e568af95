#pragma once

#include "data/QZQueryRules.h"
#include "reports/ReportTemplateStore.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class TQZQuery;

// What the template list window decides: its catalogue query, what its
// buttons may do when, what "确定" chooses and how a row leaves together
// with its content. Rows are addressed by PRINT_ID, so two templates of one
// title stay apart.
class SavePrintTableEditRules {
public:
    // The templates of the store's window and of one kind ("M" or "MD").
    SavePrintTableEditRules(const ReportTemplateStore& store, QString kind);

    const ReportTemplateStore& store() const { return *m_store; }
    const QString& kind() const { return m_kind; }

    // Readies the query over the catalogue: its statements, the window's rows
    // of the kind, PRINT_ID by the numbering rule and checked unique, and
    // PRINT_INDEX and PRINT_TYPE from this window whenever a row is added or
    // edited. The caller opens it.
    void setUpQuery(TQZQuery& query) const;
    // The grid shows the title only, as "报表名称".
    static TFieldsDataArray fieldRules();
    QVariantMap listParams() const;

    // Reopens the query on the window's rows of the kind, or on the whole
    // catalogue ("全部数据").
    void showWindowRows(TQZQuery& query) const;
    void showAllRows(TQZQuery& query) const;

    // "确定" may be pressed when adding may, never while a row is edited.
    static bool okEnabled(bool addEnabled, bool editing) { return addEnabled && !editing; }
    // The title box's text becomes the row's title before it is saved.
    static void takeTitle(TQZQuery& query, const QString& title);
    // The current row; none without one (the window then shows "必须选择一个记录").
    static std::optional<CatalogueEntry> currentEntry(const TQZQuery& query);

    // Deletes the current row after the question "请确认是否删除", with its
    // content: both go or neither does. True when they went.
    bool deleteCurrent(TQZQuery& query) const;

private:
    const ReportTemplateStore* m_store;
    QString m_kind;
};

// The title window's refusal of a title: "必须输入报表模板标题" for a blank
// one, empty when it may be taken.
QString templateTitleRefusal(const QString& title);

} // namespace qz
