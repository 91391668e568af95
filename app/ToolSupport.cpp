/*
 * Provides what the database command-line tools share. writeToolLine and writeEngineError write
 * their output. setToolRunWideValues fills the run-wide date and folder values that the shared
 * code reads. runToolGuarded wraps a tool's body so that each known failure type becomes exit code
 * 1 with a message on standard error, printed after the tool name, except for a silent abort.
 */
#include "app/ToolSupport.h"

#include "common/AppErrors.h"
#include "common/RunWideValues.h"
#include "common/WorkDate.h"
#include "data/DatabaseError.h"
#include "data/EngineError.h"

#include <QDir>

#include <cstdio>

namespace qz {

void writeToolLine(const QString& text)
{
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // The flush lets a script reading through a pipe see each line as soon as it is written.
    std::fflush(stdout);
}

void writeEngineError(const EngineError& e)
{
    for (const EngineErrorEntry& entry : e.entries())
        std::fprintf(stderr, "%d %d %d %d\t%s\n", entry.code, entry.category, entry.subcode, entry.nativeCode,
                     entry.message.toUtf8().constData());
}

void setToolRunWideValues(const QString& databaseDirectory)
{
    setDateConventions();
    RefreshWorkDate();
    RunWideValues& values = runWide();
    values.DatabaseDirectory = databaseDirectory;
    // The root is the parent of the database folder: "/srv/qz/data" gives "/srv/qz".
    values.RootDirectory = QDir::cleanPath(databaseDirectory + QStringLiteral("/.."));
}

// Returns body's own code when it finishes. Only the four caught types become 1; any other
// exception passes through.
int runToolGuarded(const char* tool, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const EngineError& e) {
        writeEngineError(e);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.text().toUtf8().constData());
    } catch (const SilentAbort&) {
        // its message was shown
    } catch (const MessageError& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.text().toUtf8().constData());
    }
    return 1;
}

} // namespace qz
