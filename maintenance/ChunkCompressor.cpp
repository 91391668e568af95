/*
 * Compresses and inflates the archive's chunks with zlib, and runs a pool that compresses chunks
 * in parallel while returning them in submission order. Jobs sit in one deque under one mutex;
 * each is claimed by exactly one thread, either a worker or the caller of takeNext, before it is
 * packed outside the lock. takeNext must only be called after a matching submit.
 */
#include "maintenance/ChunkCompressor.h"

#include "maintenance/BackupFormat.h"

#include <zlib.h>

#include <algorithm>

namespace qz::backup {

PackedChunk packChunk(const QByteArray& raw, int level)
{
    PackedChunk chunk;
    // The output buffer is only one chunk long. Compressed data that would not fit into it makes
    // compress2 return Z_BUF_ERROR.
    chunk.data.resize(kChunkSize);
    uLongf size = kChunkSize;
    const int rc = compress2(reinterpret_cast<Bytef*>(chunk.data.data()), &size,
                             reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), level);
    if (rc == Z_OK) {
        chunk.data.resize(qsizetype(size));
        return chunk;
    }
    // A full buffer means the chunk does not shrink: it is kept as it is.
    chunk.stored = true;
    chunk.data = raw;
    if (rc != Z_BUF_ERROR)
        chunk.zlibError = rc;
    return chunk;
}

InflateOutcome inflateChunk(const char* data, int size, QByteArray& out)
{
    // One byte of room beyond a chunk tells a stream that inflates too far.
    out.resize(kChunkSize + 1);
    uLongf produced = uLongf(out.size());
    uLong consumed = uLong(size);
    const int rc = uncompress2(reinterpret_cast<Bytef*>(out.data()), &produced,
                               reinterpret_cast<const Bytef*>(data), &consumed);
    if (rc == Z_BUF_ERROR && produced == uLongf(out.size()))
        return InflateOutcome::TooLong;
    // Z_OK with bytes left over means data trails the stream. Any other code means the stream is
    // broken or cut short.
    if (rc != Z_OK || consumed != uLong(size))
        return InflateOutcome::NotOneStream;
    if (produced > uLongf(kChunkSize))
        return InflateOutcome::TooLong;
    out.resize(qsizetype(produced));
    return InflateOutcome::Ok;
}

ChunkCompressor::ChunkCompressor(int threads, int level)
    : m_level(level)
{
    threads = std::max(1, threads);
    // Example: threads = 3 starts 2 workers, since the caller is the third thread, and sets the
    // window to 12 chunks.
    m_window = threads == 1 ? 1 : threads * 4;
    for (int i = 1; i < threads; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

ChunkCompressor::~ChunkCompressor()
{
    {
        std::lock_guard lock(m_mutex);
        // m_stopping is set under the lock so a worker cannot miss it between checking its wait
        // predicate and sleeping. Workers then return without touching jobs still queued.
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void ChunkCompressor::submit(QByteArray raw)
{
    auto job = std::make_shared<Job>();
    job->raw = std::move(raw);
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_workReady.notify_one();
}

int ChunkCompressor::inFlight() const
{
    std::lock_guard lock(m_mutex);
    return int(m_jobs.size());
}

PackedChunk ChunkCompressor::takeNext()
{
    std::unique_lock lock(m_mutex);
    // The front job is held by its own shared_ptr so it stays valid while the lock is released
    // below.
    const std::shared_ptr<Job> front = m_jobs.front();
    while (!front->done) {
        // Rather than wait for a worker, the caller packs the oldest chunk
        // nobody has started: the front one when it is free, else a later one.
        auto free = std::find_if(m_jobs.begin(), m_jobs.end(), [](const auto& j) { return !j->claimed; });
        if (free == m_jobs.end()) {
            // Every job is claimed and the front one is still running on a worker, so the caller
            // sleeps until a worker signals m_jobDone.
            m_jobDone.wait(lock, [&] { return front->done; });
            break;
        }
        const std::shared_ptr<Job> job = *free;
        job->claimed = true;
        lock.unlock();
        PackedChunk packed = packChunk(job->raw, m_level);
        lock.lock();
        job->packed = std::move(packed);
        job->done = true;
    }
    // The front job is only removed once done, so workers never see a popped job.
    m_jobs.pop_front();
    return std::move(front->packed);
}

void ChunkCompressor::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Job> job;
        m_workReady.wait(lock, [&] {
            if (m_stopping)
                return true;
            // The predicate claims the oldest unclaimed job while still holding the lock, so two
            // threads never pick the same one.
            auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [](const auto& j) { return !j->claimed; });
            if (it == m_jobs.end())
                return false;
            job = *it;
            return true;
        });
        if (m_stopping)
            return;
        job->claimed = true;
        lock.unlock();
        PackedChunk packed = packChunk(job->raw, m_level);
        lock.lock();
        job->packed = std::move(packed);
        job->done = true;
        m_jobDone.notify_all();
    }
}

} // namespace qz::backup
