#pragma once

#include "common/MessagePort.h"
#include "exchange/PrintFieldList.h"
#include "reports/ListReportTemplate.h"
#include "reports/ReportTemplateStore.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qz {

// The report designer apart from its window: the template being edited,
// whether it changed since it was last loaded or saved, and where it
// belongs (nowhere yet, a catalogue row, a file). Every storage step shows
// its own messages; what the person chose (the store, a file, a title)
// comes in as an argument, so a test drives it without a screen.
class ReportDesigner : public QObject {
    Q_OBJECT

public:
    enum class Home { None, Catalogue, File };
    enum class SaveResult { Saved, Failed, NeedsSaveAs };

    // kind: PRINT_TYPE of a template saved into the catalogue.
    ReportDesigner(ReportTemplateStore& store, QString kind, PrintFieldList fields, QObject* parent = nullptr);

    ReportTemplateStore& store() const { return *m_store; }
    const PrintFieldList& fields() const { return m_fields; }
    const QString& kind() const { return m_kind; }

    const ListReportTemplate& report() const { return m_report; }
    bool isChanged() const { return m_changed; }
    Home home() const { return m_home; }
    const CatalogueEntry& catalogueEntry() const { return m_entry; }
    const QString& filePath() const { return m_filePath; }
    // The catalogue title or the file name without extension; empty for a
    // template that belongs nowhere yet.
    QString name() const;

    // --- editing; each marks the template changed
    // Adds the field from the print field list, headed by its caption, at the
    // end; -1 (nothing added) for a field the list does not hold.
    int addColumn(const QString& fieldName);
    void removeColumn(int column);
    // Swaps the column with its neighbour; false at the edge.
    bool moveColumn(int column, int step);
    void setColumnCaption(int column, const QString& caption);
    void setColumnWidth(int column, double widthMm);
    void setColumnAlign(int column, ReportColumn::Align align);
    void setColumnSum(int column, bool sum);
    void setTitleText(const QString& text);
    void setTitleSize(double points);
    void setHeader(const QString& text);
    void setFooter(const QString& text);
    void setFontSize(double points);
    void setRuled(bool ruled);
    void setTotal(bool total);
    // A standard paper by its QPageSize key, as the printer set-up returns it.
    void setStandardPaper(const QString& key, QPageLayout::Orientation orientation, const QMarginsF& marginsMm);
    // A paper of the person's own size, portrait; margins shrink when they
    // would leave too little of a small sheet. False (nothing changed)
    // outside the allowed sizes.
    bool setCustomPaper(int widthMm, int heightMm);

    // --- storage steps
    // Whether the catalogue can be opened; otherwise shows why.
    bool checkCatalogueOpen() const;
    // Loads the chosen catalogue template (nothing: the list window was
    // closed). On failure the designer keeps what it held.
    bool openFromCatalogue(const std::optional<CatalogueEntry>& entry);
    // Loads a template file; its name is the file name without extension.
    bool openFromFile(const QString& path);
    // Whether a template can be saved into the catalogue (a store, and room
    // for a new row when it has none); otherwise shows why.
    bool checkCatalogueSave() const;
    // Saves into the catalogue under the title (nothing: the title window was
    // cancelled): the template's own row when it has one, else a new row,
    // then the content under the row's PRINT_ID. A row saved without its
    // content stays, and the template keeps belonging to it.
    bool saveAsToCatalogue(const std::optional<QString>& title);
    // Writes the template to the file, replacing it whole or not at all.
    bool saveAsToFile(const QString& path);
    // Writes the template back where it belongs; NeedsSaveAs when it belongs
    // nowhere, so the window asks where as "另存为(&S)" does.
    SaveResult save();
    // Before closing: nothing to ask while unchanged; otherwise the closing
    // question. Yes saves (saveAs when the template belongs nowhere, true
    // when it saved) and closes only on success, No closes, Cancel stays.
    bool mayClose(const std::function<bool()>& saveAs);

    static QString closingQuestionText();

signals:
    // The template's content changed (an edit or a load).
    void contentChanged();
    // A different template was loaded: editors show it anew.
    void templateReplaced();
    // The name, home or changed flag changed: the caption follows.
    void statusChanged();

private:
    ReportColumn* column(int index);
    void edited();
    template <class T>
    void change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        edited();
    }
    void setClean();
    bool loadBytes(const QByteArray& bytes);
    bool hasCatalogueRow() const;
    std::optional<QString> saveCatalogueRow(const QString& title);

    ReportTemplateStore* m_store;
    QString m_kind;
    PrintFieldList m_fields;
    ListReportTemplate m_report;
    bool m_changed = false;
    Home m_home = Home::None;
    CatalogueEntry m_entry;
    QString m_filePath;
};

// Custom paper sizes in whole millimetres; a smaller or larger sheet is no
// paper a printer takes.
constexpr int kMinPaperMm = 10;
constexpr int kMaxPaperMm = 2000;

// The custom paper window's check of its two boxes: the message for the
// first box that is empty or out of range, or nothing when both are fine.
struct PaperSizeProblem {
    int box; // 0 width, 1 height
    QString message;
};
std::optional<PaperSizeProblem> checkCustomPaperSize(const QString& widthText, const QString& heightText);

} // namespace qz
