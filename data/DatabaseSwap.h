#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace qz {

// A restore or a repair never writes over the live files of a database folder
// while it works: it builds the new files in a staging folder inside it and
// then swaps them in. A run killed at any moment leaves either the old or the
// wholly new database, and the engine puts things straight before any program
// opens the folder again.

// The folder inside the database folder where a restore or repair stages its files.
QString stagingDirectoryOf(const QString& databaseDirectory);

// Moves the staged files over the live ones as one swap (list written first, replaced files and the
// database's -wal/-shm/-journal moved aside, staged files moved in, the database file last by one
// rename, list and old files removed). On failure everything is put back and false is answered
// with the reason in *failure. Either way the staging folder is gone afterwards. Live files the
// staging folder does not hold stay as they are.
bool swapInStagedFiles(const QString& databaseDirectory, QString* failure);

// Finishes (database swapped in) or undoes a swap a killed run left, and removes a left staging
// folder. The engine calls it before it opens a database folder. A folder another live process
// is staging or swapping in is left to it (a swap under way is waited for, a few seconds at most).
void recoverInterruptedSwap(const QString& databaseDirectory);

// Whether any other connection has the database of this folder open.
bool databaseInUse(const QString& databaseDirectory);

// Held from the start of the staging to the end of the swap, so that no other
// program's start takes the staging folder for a killed run's leftovers. It
// first puts straight what a killed run left and empties the staging folder.
class StagingLock {
public:
    explicit StagingLock(const QString& databaseDirectory);
    ~StagingLock();
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

    // False when another live process stages or swaps in this folder.
    bool isHeld() const;

    struct Held;

private:
    std::unique_ptr<Held> m_held;
};

// Called after every step of a swap that changed the disk, with the step's
// number from 1. Lets tests stop a run at a chosen point as a kill would;
// empty by default.
void setSwapStepObserver(std::function<void(int step)> observer);

} // namespace qz
