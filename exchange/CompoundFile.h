#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace qz {

// The container of legacy Office files: a little file system of fixed-size
// sectors, with a table of sector chains (FAT), a second one for streams
// small enough to live in 64-byte pieces (mini-FAT), and a directory of
// named streams.
//
// Every offset, sector number and length read from the file is checked
// against the file, and every chain is walked at most once per sector, so a
// damaged container throws WorkbookDamage (the damage cause) instead of
// reading outside the file or going round a loop.
class CompoundFile {
public:
    // `file` must outlive the object and the streams it gives.
    explicit CompoundFile(QByteArrayView file);

    // The stream of that name among the top-level entries (names compare
    // without regard to case, as the container defines); null when none.
    // A stream in consecutive sectors refers to `file` instead of copying it.
    QByteArray stream(QStringView name) const;

private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    void readHeader();
    void readFat();
    void readDirectory();
    void readMiniStream();
    std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                     std::size_t limit) const;
    QByteArrayView sector(std::uint32_t index) const;
    QByteArray streamBytes(const Entry& entry) const;
    int topLevelEntry(QStringView name) const;

    QByteArrayView m_file;
    int m_sectorShift = 9;
    int m_miniShift = 6;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_sectorCount = 0; // whole or partial sectors the file holds
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    QByteArray m_miniStream;
};

} // namespace qz
