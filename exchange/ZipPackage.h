#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

struct zip;
struct zip_file;

namespace qz {

class ZipPartDevice;

// A zip package opened for reading its parts as streams; every limit breach
// and every damage is raised as WorkbookDamage.
//
// A part may expand to at most 100 times its compressed size once past
// 10 MB, and all parts read together to at most 512 MB, counted on the bytes
// actually inflated (the sizes a file declares are not trusted).
class ZipPackage {
public:
    static constexpr qint64 kFreeExpansion = 10LL * 1024 * 1024;
    static constexpr qint64 kMaxRatio = 100;
    static constexpr qint64 kMaxTotal = 512LL * 1024 * 1024;

    explicit ZipPackage(const QString& path);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Whether a part of this name exists (names compared without case, as
    // package part names are).
    bool contains(const QString& name) const;
    // A sequential device over the inflated part; read it to its end, then
    // check failed(). Throws when the part is missing.
    std::unique_ptr<ZipPartDevice> openPart(const QString& name);

    qint64 inflatedTotal() const { return m_total; }

private:
    friend class ZipPartDevice;
    std::int64_t locate(const QString& name) const;

    zip* m_archive = nullptr;
    qint64 m_total = 0;
};

// The inflated bytes of one part. Reading stops at the first breach of a
// limit or a damaged stream; cause() then says why, so a parser that saw a
// premature end can report the real cause.
class ZipPartDevice : public QIODevice {
public:
    ZipPartDevice(ZipPackage& package, zip_file* file, qint64 compressedSize);
    ~ZipPartDevice() override;

    bool isSequential() const override { return true; }
    // Empty while nothing went wrong.
    const QString& cause() const { return m_cause; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool validUtf8(const char* data, qint64 size);

    ZipPackage& m_package;
    zip_file* m_file;
    qint64 m_compressed;
    qint64 m_inflated = 0;
    QString m_cause;
    // A UTF-8 sequence cut by the end of a read: bytes still expected.
    int m_pendingContinuation = 0;
    unsigned char m_nextLow = 0x80; // range of the next continuation byte
    unsigned char m_nextHigh = 0xBF;
};

} // namespace qz
