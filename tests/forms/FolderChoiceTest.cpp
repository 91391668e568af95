// The folder chooser's rules: the answer it gives its callers and the way up.

#include "forms/FolderChoice.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

struct Case {
    const char* shown;
    const char* expected;
};

TEST(FolderChoice, DirectoryIsTrimmedAndEndsInOneSlash)
{
    const Case cases[] = {
        {"/tmp/qz/backup", "/tmp/qz/backup/"},
        {"/tmp/qz/backup/", "/tmp/qz/backup/"},
        {"  /tmp/qz/备份  ", "/tmp/qz/备份/"},
        {"/", "/"},
        {" / ", "/"},
        // Nothing chosen must not turn into the root folder.
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenDirectory(QString::fromUtf8(c.shown)), QString::fromUtf8(c.expected)) << c.shown;
}

TEST(FolderChoice, UpOneLevelStopsAtTheRoot)
{
    const Case cases[] = {
        {"/home/user/backup", "/home/user"},
        {"/home/user/backup/", "/home/user"},
        {"/home", "/"},
        {"/", "/"},
        {"//", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderAbove(QString::fromUtf8(c.shown)), QString::fromUtf8(c.expected)) << c.shown;
}

TEST(FolderChoice, BlanksChooseNoFolder)
{
    EXPECT_FALSE(isFolderChosen(QString()));
    EXPECT_FALSE(isFolderChosen(QStringLiteral(" \t ")));
    EXPECT_TRUE(isFolderChosen(QStringLiteral("/")));
    EXPECT_TRUE(isFolderChosen(QStringLiteral(" /srv ")));
}

TEST(FolderChoice, FolderWithinAnother)
{
    struct Within {
        const char* folder;
        const char* ancestor;
        bool within;
    };
    const Within cases[] = {
        {"/srv/backup", "/srv/backup", true},
        {"/srv/backup/2026", "/srv", true},
        {"/srv/backup", "/", true},
        {"/", "/", true},
        // A sibling that merely starts with the same letters is not below it.
        {"/srv/backup2", "/srv/backup", false},
        {"/srv", "/srv/backup", false},
    };
    for (const Within& c : cases)
        EXPECT_EQ(isFolderWithin(QString::fromUtf8(c.folder), QString::fromUtf8(c.ancestor)), c.within)
            << c.folder << " in " << c.ancestor;
}

} // namespace
} // namespace qz
