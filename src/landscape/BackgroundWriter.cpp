/*
 * Runs file writes on one worker thread, which the first `write` starts. The caller's methods and
 * `run` share `job_`, `hasJob_`, `writing_`, `spare_`, `error_` and `finished_` under `mutex_`,
 * and `changed_` wakes each side after any of these change. `write` replaces a pending job. `run`
 * takes the job, writes it without the lock, then returns its buffer as the spare and records the
 * result.
 */
#include "landscape/BackgroundWriter.h"

#include "landscape/SafeWrite.h"

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Clearing the pending job makes `run` return at its next wait instead of starting that
        // job.
        hasJob_ = false;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWriter::write(std::string path, std::vector<uint8_t> bytes)
{
    {
        std::lock_guard lock(mutex_);
        job_ = Job{std::move(path), std::move(bytes)};
        hasJob_ = true;
        // The thread starts under the lock, so two concurrent first writes cannot each start one.
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void BackgroundWriter::cancel()
{
    std::unique_lock lock(mutex_);
    hasJob_ = false;
    job_ = Job{};
    // A write already running is not stopped; it still reaches the disk, and this waits for it to
    // end.
    changed_.wait(lock, [this] { return !writing_; });
    // Cleared after the wait, so the buffer of the write that just ended is dropped too.
    spare_ = std::vector<uint8_t>();
}

void BackgroundWriter::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasJob_ && !writing_; });
}

std::string BackgroundWriter::takeError()
{
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::string());
}

std::vector<uint8_t> BackgroundWriter::takeSpare()
{
    std::lock_guard lock(mutex_);
    return std::exchange(spare_, std::vector<uint8_t>());
}

uint64_t BackgroundWriter::finishedWrites() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

void BackgroundWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate also catches a notify sent before this wait began.
        changed_.wait(lock, [this] { return stopping_ || hasJob_; });
        if (stopping_)
            return;
        Job job = std::move(job_);
        hasJob_ = false;
        writing_ = true;
        // The lock is released during the disk write, so `write` and the other methods do not
        // block on it.
        lock.unlock();

        const WritePart part{job.bytes.data(), job.bytes.size()};
        std::string error;
        const bool written = writeFileAtomically(job.path, {&part, 1}, error);

        lock.lock();
        spare_ = std::move(job.bytes);
        writing_ = false;
        // On success the error is cleared, so `takeError` reports only the latest write.
        error_ = written ? std::string() : error;
        ++finished_;
        changed_.notify_all();
    }
}
