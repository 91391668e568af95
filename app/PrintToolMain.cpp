// qingzhou-print: prints the waybills of the listed records on one courier,
// to a PDF proof or onto the default printer, for offices printing from scripts.

#include "app/ConsoleMessagePort.h"
#include "app/PrintToolRun.h"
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
const char kUsage[] = "usage: qingzhou-print [--alias NAME] --courier NAME [--where CONDITION] (--pdf FILE | --printer)\n";

} // namespace

int main(int argc, char* argv[])
{
    // Pages are drawn without a screen: the program opens no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created only after the platform has been chosen, since the platform is read when the
    // application object is built.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("qingzhou-print"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints a waybill for each listed record on one courier: SELECT * FROM QZ_CLIENT_TABLE "
        "[WHERE CONDITION], in key order. --pdf writes a proof (600 dpi, a page per waybill, nothing "
        "marked); --printer sends them to the default printer, paced by its queue, and marks each "
        "record printed. Records already printed are passed over. One line per record, then a summary."));
    parser.addHelpOption();
    // When --alias is absent, the alias comes from kDefaultAlias.
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    const QCommandLineOption courierOption(QStringLiteral("courier"), QStringLiteral("The courier's name."),
                                           QStringLiteral("NAME"));
    const QCommandLineOption whereOption(QStringLiteral("where"),
                                         QStringLiteral("Condition on the records, in the program's dialect."),
                                         QStringLiteral("CONDITION"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Write a proof to this PDF file."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption printerOption(QStringLiteral("printer"),
                                           QStringLiteral("Print onto the default printer."));
    parser.addOptions({aliasOption, courierOption, whereOption, pdfOption, printerOption});
    // Handles --help and unknown options itself and ends the program on them.
    parser.process(app);
    // Exactly one target must be named. For example, "--pdf a.pdf --printer" makes toPdf equal to
    // isSet(printerOption), and so does giving neither.
    const bool toPdf = parser.isSet(pdfOption);
    // A courier name made only of spaces is refused here rather than reported later as an unknown
    // courier.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(courierOption)
        || parser.value(courierOption).trimmed().isEmpty() || toPdf == parser.isSet(printerOption)
        || (toPdf && parser.value(pdfOption).isEmpty())) {
        std::fputs(kUsage, stderr);
        // Codes 2 and 3 come before any run, so they never clash with the run's own codes 0, 1 and
        // 4.
        return 2;
    }

    const QString alias = parser.value(aliasOption);
    const QString directory = qz::AliasDirectory(alias);
    // An empty directory means the alias names no database.
    if (directory.isEmpty()) {
        std::fprintf(stderr, "qingzhou-print: unknown alias %s\n", qPrintable(alias));
        return 3;
    }

    qz::installFontSubstitutions();
    // The console port is set up before the run-wide values and the database are opened, so
    // messages shown from then on have somewhere to go.
    qz::ConsoleMessagePort messages(QStringLiteral("qingzhou-print"));
    qz::ScopedMessagePort port(messages);
    qz::setToolRunWideValues(directory);
    // Who prints: the records marked printed name this user.
    qz::runWide().CurrentUserName = qz::printToolUserName();

    qz::PrintToolRequest request;
    request.courierName = parser.value(courierOption);
    request.condition = parser.value(whereOption);
    // A relative path is resolved against the current folder, so the summary line names the full
    // path. An empty value means printer output.
    request.pdfFile = toPdf ? QDir::current().absoluteFilePath(parser.value(pdfOption)) : QString();
    request.databaseDirectory = directory;

    return qz::runToolGuarded("qingzhou-print", [&] {
        // The database stays open only for the lambda's body and is closed when opened goes out of
        // scope.
        const std::unique_ptr<qz::Database> opened = qz::openDatabase(directory);
        qz::Database& db = *opened;
        // A condition the engine refuses is told in its own words, not only
        // as the list's general failure.
        db.openRowStream(qz::printToolRecordSql(request.condition), {});
        // The run's PrintToolExit value becomes the program's exit code.
        return int(qz::runPrintTool(db, request, qz::writeToolLine));
    });
}
