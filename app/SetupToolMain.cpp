// qingzhou-setup: what an installer does. Creates, when missing, the
// configuration folder, the alias and the delivered database.

#include "data/AliasConfig.h"
#include "data/Database.h"
#include "data/DatabaseSetup.h"
#include "data/EngineError.h"
#include "data/ServerSchema.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Exits with 2 on a usage error (a stray argument, or --server together with --root), 1 when
// set-up throws a DatabaseError, and 0 otherwise. Other exception types are not caught here.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qingzhou-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates the alias and the delivered database when they are missing; "
                       "an existing database is never touched."));
    parser.addHelpOption();
    // The alias defaults to kDefaultAlias. --root has no parser default, so without it
    // parser.value gives an empty string to setUpInstallation.
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias to create (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Root folder; the database goes to ROOT/data (default %1).")
                                            .arg(qz::defaultRootDirectory()),
                                        QStringLiteral("DIR"));
    const QCommandLineOption serverOption(
        QStringLiteral("server"),
        QStringLiteral("A database server instead of a folder: postgresql://HOST[:PORT]/DBNAME?user=NAME; the "
                       "schema is made there when the database is empty."),
        QStringLiteral("URI"));
    parser.addOption(aliasOption);
    parser.addOption(rootOption);
    parser.addOption(serverOption);
    parser.process(app);
    // The tool takes no positional arguments at all; the first one found is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "qingzhou-setup: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    if (parser.isSet(serverOption) && parser.isSet(rootOption)) {
        std::fprintf(stderr, "qingzhou-setup: --server and --root exclude each other\n");
        return 2;
    }

    try {
        // --server picks the server set-up with the URI as given; otherwise the folder set-up gets
        // the root, which may be empty.
        const qz::InstallationResult result =
            parser.isSet(serverOption)
                ? qz::setUpServerInstallation(parser.value(aliasOption), parser.value(serverOption))
                : qz::setUpInstallation(parser.value(aliasOption), parser.value(rootOption));
        // An alias note is a remark only: it goes to standard error, but the run still ends with
        // 0.
        if (!result.aliasNote.isEmpty())
            std::fprintf(stderr, "qingzhou-setup: %s\n", qPrintable(result.aliasNote));
        // With the default alias this prints, for example, "alias razoVavu: <folder> (created)",
        // then a second line saying whether the database was created or left untouched.
        std::printf("alias %s: %s (%s)\n", qPrintable(parser.value(aliasOption)),
                    qPrintable(result.databaseDirectory), result.aliasCreated ? "created" : "present");
        std::printf("database: %s\n", result.databaseCreated ? "created" : "present, left as it is");
        return 0;
    } catch (const qz::DatabaseError& e) {
        std::fprintf(stderr, "qingzhou-setup: %s\n", qPrintable(e.text()));
        return 1;
    }
}
