#include "exchange/ExcelImportRun.h"

#include "common/AppErrors.h"
#include "common/MessagePort.h"
#include "data/QZQueryUnit.h"
#include "data/SaveBatch.h"
#include "exchange/SheetData.h"

namespace qz {

namespace {

const QString kRecordId = QStringLiteral("CLIENT_RECORD_ID");

// The next suffix of a record number; kept for the program's run.
int g_nextSuffix = 0;

// Takes what the record list would show the person while a row is saved,
// so it goes into the log instead of a box in the middle of the run.
class RowMessages final : public MessagePort {
public:
    QStringList texts;

    void showWarning(const QString&, const QString& text, WindowHandle) override { texts.append(text); }
    void showError(const QString&, const QString& text) override { texts.append(text); }
    bool askQuestion(const QString&, const QString&) override { return false; }
    void showMessageList(const QStringList& lines, const QString&) override { texts.append(lines); }
};

} // namespace

ExcelImportRun::ExcelImportRun(TQZQuery& records, const SheetData& sheet, QList<MappingPair> mapping)
    : m_records(records)
    , m_sheet(sheet)
{
    // A column fills the field of the first pair whose name matches its own,
    // blanks at either end aside; its value is read from that column.
    for (const QString& column : m_sheet.columnNames()) {
        QString target;
        for (const MappingPair& pair : mapping) {
            if (pair.excelName.trimmed() == column.trimmed()) {
                target = pair.fieldName;
                break;
            }
        }
        m_targets.append(target);
    }
}

QStringList ExcelImportRun::failureLines(const QString& rowName, const QStringList& messages)
{
    QStringList lines{QStringLiteral("快递记录:") + rowName,
                      QStringLiteral("该快递记录导入过程发生错误，没能导入到数据库中")};
    if (!messages.isEmpty())
        lines.append(messages.join(QStringLiteral("；")));
    lines.append(QString(50, QLatin1Char('-')));
    return lines;
}

QString ExcelImportRun::rowName(int row) const
{
    // The second column names a row; a sheet of one column has only the first.
    return m_sheet.text(row, m_sheet.columnCount() > 1 ? 1 : 0);
}

bool ExcelImportRun::importRow(int row, int suffix, QStringList& messages)
{
    RowMessages port;
    bool saved = false;
    {
        ScopedMessagePort scope(port);
        try {
            if (!m_records.isOpen())
                m_records.OpenQuery();
            if (m_records.AppendRecord()) {
                m_records.setFieldValue(kRecordId, m_records.fieldText(kRecordId) + QString::number(suffix));
                for (int column = 0; column < m_targets.size(); ++column) {
                    if (!m_targets.at(column).isEmpty())
                        m_records.setFieldValue(m_targets.at(column), m_sheet.text(row, column));
                }
                saved = m_records.SaveRecord();
            }
        } catch (const SilentAbort&) {
        } catch (const std::exception& error) {
            // An engine error or a column the list lacks ends this row only.
            port.texts.append(QString::fromLocal8Bit(error.what()));
        }
        if (!saved) {
            try {
                m_records.CancelRecord();
            } catch (...) {
            }
        }
    }
    messages = port.texts;
    return saved;
}

ImportResult ExcelImportRun::run(const std::function<void(int done, int total)>& progress)
{
    ImportResult result;
    const int total = m_sheet.rowCount();
    SaveBatch batch(m_records.database());
    // Rows saved since the last commit, undone together should it fail.
    QList<int> uncommitted;
    const auto commitFailed = [&] {
        for (const int row : std::as_const(uncommitted))
            result.log += failureLines(rowName(row), {QStringLiteral("数据保存过程发生错误")});
        result.imported -= int(uncommitted.size());
        result.failed += int(uncommitted.size());
        uncommitted.clear();
    };

    int& suffix = g_nextSuffix;
    for (int row = 0; row < total; ++row) {
        if (progress)
            progress(row, total);
        // Blank rows are passed over; the sheet ends at its last row holding a value.
        if (!m_sheet.rowHasValues(row))
            continue;
        QStringList messages;
        const bool saved = importRow(row, suffix, messages);
        suffix = (suffix + 1) % kSuffixCount;
        if (saved) {
            ++result.imported;
            uncommitted.append(row);
        } else {
            ++result.failed;
            result.log += failureLines(rowName(row), messages);
        }
        if (uncommitted.size() >= kCommitEvery) {
            if (!batch.commitSoFar())
                commitFailed();
            uncommitted.clear();
        }
    }
    if (!batch.finish())
        commitFailed();
    if (progress)
        progress(total, total);
    // The list shows what was stored, read afresh once.
    m_records.CloseQuery();
    m_records.OpenQuery();
    return result;
}

} // namespace qz
