// qingzhou-report: the listed records through one of the main window's report
// templates into a PDF file, for offices printing reports from scripts.

#include "app/ConsoleMessagePort.h"
#include "app/ReportToolRun.h"
#include "app/ToolSupport.h"
#include "common/FontSubstitutions.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/OpenDatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Printed to stderr when the arguments are refused, with exit code 2.
const char kUsage[] = "usage: qingzhou-report [--alias NAME] --template TITLE [--where CONDITION] --pdf FILE\n";

} // namespace

int main(int argc, char* argv[])
{
    // Pages are drawn without a screen: the program opens no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created only after the platform has been chosen, since the platform is read when the
    // application object is built.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qingzhou-report"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the records that SELECT * FROM QZ_CLIENT_TABLE [WHERE CONDITION] lists, in key order, through "
        "the main window's report template of that title into one PDF file, with the sender company and the "
        "setting 整页打印. Prints the number of pages."));
    parser.addHelpOption();
    // When --alias is absent, the alias comes from kDefaultAlias.
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    const QCommandLineOption templateOption(QStringLiteral("template"),
                                            QStringLiteral("The report template's title, case ignored."),
                                            QStringLiteral("TITLE"));
    const QCommandLineOption whereOption(QStringLiteral("where"),
                                         QStringLiteral("Condition on the records, in the program's dialect."),
                                         QStringLiteral("CONDITION"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."),
                                       QStringLiteral("FILE"));
    parser.addOptions({aliasOption, templateOption, whereOption, pdfOption});
    // Handles --help and unknown options itself and ends the program on them.
    parser.process(app);
    // --where is optional, but --template and --pdf must both be given with non-empty values.
    if (!parser.positionalArguments().isEmpty() || parser.value(templateOption).isEmpty()
        || parser.value(pdfOption).isEmpty()) {
        std::fputs(kUsage, stderr);
        // Codes 2 and 3 are returned before any run starts.
        return 2;
    }

    const QString alias = parser.value(aliasOption);
    // An empty directory means the alias names no database.
    const QString directory = qz::AliasDirectory(alias);
    if (directory.isEmpty()) {
        std::fprintf(stderr, "qingzhou-report: unknown alias %s\n", qPrintable(alias));
        return 3;
    }

    qz::installFontSubstitutions();
    // The console port is set up before the run-wide values and the database are opened, so
    // messages shown from then on have somewhere to go.
    qz::ConsoleMessagePort messages(QStringLiteral("qingzhou-report"));
    qz::ScopedMessagePort port(messages);
    qz::setToolRunWideValues(directory);

    qz::ReportToolRequest request;
    request.templateTitle = parser.value(templateOption);
    request.condition = parser.value(whereOption);
    // A relative path is resolved against the current folder.
    request.pdfFile = QDir::current().absoluteFilePath(parser.value(pdfOption));

    return qz::runToolGuarded("qingzhou-report", [&] {
        // The database stays open only for the lambda's body.
        const std::unique_ptr<qz::Database> opened = qz::openDatabase(directory);
        qz::Database& db = *opened;
        // A condition the engine refuses is told in its own words, not only
        // as the list's general failure.
        db.openRowStream(qz::reportToolRecordSql(request.condition), {});
        // The run's ReportToolExit value becomes the program's exit code.
        return int(qz::runReportTool(db, request, qz::writeToolLine));
    });
}
