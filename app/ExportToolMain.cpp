// qingzhou-export: writes the listed records into a workbook, numbered and in
// the main window's export columns, for offices exporting from scripts.

#include "app/ConsoleMessagePort.h"
#include "app/ExportToolRun.h"
#include "app/ToolSupport.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/SqlRoutines.h"
#include "data/OpenDatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

// Printed with exit code 2 whenever the arguments don't fit: exactly one of --out and --open is
// required.
const char kUsage[] = "usage: qingzhou-export [--alias NAME] [--where CONDITION] [--report NAME] (--out FILE | --open)\n";

// Only handing the file to the desktop needs the desktop; writing a file
// works without a screen.
bool asksToOpen(int argc, char* argv[])
{
    // Scans the raw arguments before QGuiApplication exists, because the platform has to be chosen
    // before the application is created; argv[0] is the program name and is skipped.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--open") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // A desktop counts as present when either display variable is non-empty.
    const bool hasDesktop = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // A QT_QPA_PLATFORM that is already set is left alone. Otherwise the offscreen platform is
    // used, unless --open is asked for on a desktop. Example: --out on a machine without a display
    // → offscreen; --open with DISPLAY set → the default platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !(asksToOpen(argc, argv) && hasDesktop))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qingzhou-export"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the records that SELECT * FROM QZ_CLIENT_TABLE [WHERE CONDITION] lists, numbered and in the "
        "main window's export columns, into a workbook: --out FILE, or --open for a new file in the temporary "
        "folder handed to the desktop's spreadsheet application. Prints the file's path and the number of "
        "records."));
    parser.addHelpOption();
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    const QCommandLineOption whereOption(QStringLiteral("where"),
                                         QStringLiteral("Condition on the records, in the program's dialect."),
                                         QStringLiteral("CONDITION"));
    const QCommandLineOption reportOption(QStringLiteral("report"),
                                          QStringLiteral("The report's name, naming the worksheet (default 快递记录)."),
                                          QStringLiteral("NAME"), QStringLiteral("快递记录"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Write the workbook to this file."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Write into the temporary folder and open the workbook."));
    parser.addOptions({aliasOption, whereOption, reportOption, outOption, openOption});
    // process handles --help and unknown options itself, ending the program before the checks
    // below.
    parser.process(app);
    const bool toFile = parser.isSet(outOption);
    // Refused cases: any positional argument, both or neither of --out and --open (toFile equals
    // the --open state), or --out with an empty value. Example: --out a.xlsx --open → true == true
    // → usage, exit 2.
    if (!parser.positionalArguments().isEmpty() || toFile == parser.isSet(openOption)
        || (toFile && parser.value(outOption).isEmpty())) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const QString alias = parser.value(aliasOption);
    // An empty directory means the alias is not configured; exit code 3 comes before any database
    // is opened.
    const QString directory = qz::AliasDirectory(alias);
    if (directory.isEmpty()) {
        std::fprintf(stderr, "qingzhou-export: unknown alias %s\n", qPrintable(alias));
        return 3;
    }

    qz::ConsoleMessagePort messages(QStringLiteral("qingzhou-export"));
    // port stays alive until main returns, so the console messages cover the whole guarded run
    // below.
    qz::ScopedMessagePort port(messages);
    qz::setToolRunWideValues(directory);
    qz::runWide().TempDirectory = qz::GetTempDirectory();

    qz::ExportToolRequest request;
    request.condition = parser.value(whereOption);
    request.reportName = parser.value(reportOption);
    // A relative --out path is resolved against the current directory here; an empty outFile makes
    // runExportTool write to the temporary folder and open the result.
    request.outFile = toFile ? QDir::current().absoluteFilePath(parser.value(outOption)) : QString();

    // The lambda returns the ExportToolExit value as an int.
    return qz::runToolGuarded("qingzhou-export", [&] {
        const std::unique_ptr<qz::Database> opened = qz::openDatabase(directory);
        qz::Database& db = *opened;
        // A condition the engine refuses is told in its own words, not only
        // as the list's general failure.
        db.openRowStream(qz::exportToolRecordSql(request.condition), {});
        // runExportTool builds the same SQL from request.condition again, so the condition checked
        // just above is exactly the one exported.
        return int(qz::runExportTool(db, request, qz::writeToolLine));
    });
}
