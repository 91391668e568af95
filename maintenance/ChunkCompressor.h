#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qz::backup {

// One chunk as it goes into the archive: a zlib stream, or the bytes as they
// are when zlib cannot shrink them into a chunk-sized buffer.
struct PackedChunk {
    QByteArray data;
    bool stored = false;
    // zlib's answer when it failed for another reason than a full buffer.
    int zlibError = 0;
};

PackedChunk packChunk(const QByteArray& raw, int level);

enum class InflateOutcome { Ok, NotOneStream, TooLong };
// Inflates one chunk's zlib stream of exactly `size` bytes into `out`
// (resized to what it held). The stream must end exactly at `size` and hold
// at most one chunk.
InflateOutcome inflateChunk(const char* data, int size, QByteArray& out);

// Compresses chunks on worker threads and hands them back in the order they
// came in, so the archive is the same whatever the number of threads. The
// caller compresses too while it waits; one thread means no worker at all.
class ChunkCompressor {
public:
    ChunkCompressor(int threads, int level);
    ~ChunkCompressor();
    ChunkCompressor(const ChunkCompressor&) = delete;
    ChunkCompressor& operator=(const ChunkCompressor&) = delete;

    void submit(QByteArray raw);
    // The oldest chunk not yet taken; waits for it.
    PackedChunk takeNext();
    int inFlight() const;
    // How many chunks to keep in flight to keep every thread busy.
    int window() const { return m_window; }

private:
    struct Job {
        QByteArray raw;
        PackedChunk packed;
        bool claimed = false;
        bool done = false;
    };

    void workerLoop();

    const int m_level;
    int m_window = 1;
    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace qz::backup
