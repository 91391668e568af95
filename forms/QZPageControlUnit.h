#pragma once

#include <QPointer>
#include <QTabWidget>

#include <array>
#include <functional>

namespace qz {

class TQZDataSource;
class TQZQuery;

// A page control that, once guarded, refuses to change the page while a
// record of its data sources is being added or edited, or while its master
// list is empty on the first page.
class TQZPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TQZPageControl(QWidget* parent = nullptr);

    static constexpr int kDataSourceCount = 7;
    // DataSource1 … DataSource7 are slots 1 … 7.
    void setDataSource(int slot, TQZDataSource* source);
    TQZDataSource* dataSource(int slot) const;
    TQZQuery* QyMaster = nullptr;
    // The form's own say once the guard let the change through.
    std::function<bool(int newIndex)> OnChanging;

    void GuardPageChange();
    // Runs the guard as a change to `index` would; true when it may happen.
    bool mayChangeTo(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QPointer<TQZDataSource>, kDataSourceCount> m_sources;
    bool m_guarded = false;
};

} // namespace qz
