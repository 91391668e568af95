// qingzhou-backup: the backup, restore and repair of the database for
// scheduled runs, without questions.

#include "app/BackupToolRun.h"
#include "app/ConsoleMessagePort.h"
#include "app/ToolSupport.h"
#include "data/AliasConfig.h"
#include "data/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Printed to standard error, with exit code 2, whenever the arguments do not name exactly one
// action with a non-empty target.
const char kUsage[] =
    "usage: qingzhou-backup [--alias NAME] (--backup FOLDER | --restore ARCHIVE | --repair FOLDER)\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qingzhou-backup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "--backup FOLDER writes an archive of the database folder into FOLDER and prints its path; "
        "--restore ARCHIVE restores the archive over the database; --repair FOLDER puts a safety copy into "
        "FOLDER, repairs the damaged tables and prints what could not be saved."));
    parser.addHelpOption();
    // When --alias is absent, value() gives kDefaultAlias.
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    const QCommandLineOption backupOption(QStringLiteral("backup"), QStringLiteral("Back up into this folder."),
                                          QStringLiteral("FOLDER"));
    const QCommandLineOption restoreOption(QStringLiteral("restore"), QStringLiteral("Restore this archive."),
                                           QStringLiteral("ARCHIVE"));
    const QCommandLineOption repairOption(QStringLiteral("repair"),
                                          QStringLiteral("Repair, with the safety copy in this folder."),
                                          QStringLiteral("FOLDER"));
    parser.addOptions({aliasOption, backupOption, restoreOption, repairOption});
    parser.process(app);

    qz::BackupToolRequest request;
    // Counts how many of the three actions were given. The last one set stays in request, but any
    // count other than one ends in the usage text.
    int actions = 0;
    for (const auto& [option, action] :
         {std::pair{&backupOption, qz::BackupToolRequest::Action::Backup},
          std::pair{&restoreOption, qz::BackupToolRequest::Action::Restore},
          std::pair{&repairOption, qz::BackupToolRequest::Action::Repair}}) {
        if (!parser.isSet(*option))
            continue;
        ++actions;
        request.action = action;
        request.target = parser.value(*option);
    }
    // Stray positional arguments, no action or several actions, or an empty target such as
    // --backup "", all give exit 2.
    if (!parser.positionalArguments().isEmpty() || actions != 1 || request.target.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const QString alias = parser.value(aliasOption);
    // An alias without a folder gives exit 3, before any message port or run-wide values are set.
    const QString directory = qz::AliasDirectory(alias);
    if (directory.isEmpty()) {
        std::fprintf(stderr, "qingzhou-backup: unknown alias %s\n", qPrintable(alias));
        return 3;
    }

    // From here on, the run's warnings, errors and questions go through the console port and
    // become lines on standard error.
    qz::ConsoleMessagePort messages(QStringLiteral("qingzhou-backup"));
    qz::ScopedMessagePort port(messages);
    qz::setToolRunWideValues(directory);

    return qz::runToolGuarded("qingzhou-backup", [&] {
        // Result lines go out through writeToolLine. The BackupToolExit value, 0 or 1, becomes the
        // exit code, and the pause point from the environment lets a test hold the run.
        return int(qz::runBackupTool(directory, request, qz::writeToolLine, qz::pausePointFromEnvironment()));
    });
}
