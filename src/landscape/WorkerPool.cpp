// A fixed set of threads that wait for one parallelFor at a time: the caller publishes the
// task, every thread (the caller too) takes indices from a shared counter until none are left,
// and the caller waits until each worker has finished its last one.
#include "landscape/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class Pool {
public:
    ~Pool() { stop(); }

    int threads() const
    {
        const int chosen = chosen_.load();
        return chosen > 0 ? chosen : std::max(1, int(std::thread::hardware_concurrency()));
    }

    void choose(int count)
    {
        const std::lock_guard running(run_);
        stop();
        chosen_ = std::max(count, 0);
    }

    void run(int count, const std::function<void(int)>& task)
    {
        std::unique_lock running(run_, std::try_to_lock);
        if (!running.owns_lock() || count <= 1 || threads() <= 1) {
            for (int i = 0; i < count; ++i)
                task(i);
            return;
        }
        start(threads() - 1);
        {
            const std::lock_guard lock(mutex_);
            task_ = &task;
            count_ = count;
            next_ = 0;
            busy_ = int(workers_.size());
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
        task_ = nullptr;
    }

private:
    // Takes indices of the current task until none are left.
    void work()
    {
        for (int i = next_++; i < count_; i = next_++)
            (*task_)(i);
    }

    void start(int workers)
    {
        if (int(workers_.size()) == workers)
            return;
        stop();
        quit_ = false;
        // The generation before the first task: a worker that starts late still sees it.
        const uint64_t current = generation_;
        for (int w = 0; w < workers; ++w)
            workers_.emplace_back([this, current] { serve(current); });
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
    }

    void serve(uint64_t seen)
    {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_)
                    return;
                seen = generation_;
            }
            work();
            const std::lock_guard lock(mutex_);
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    std::atomic<int> chosen_{0};
    std::mutex run_;  // held by the parallelFor that runs
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;
    uint64_t generation_ = 0;
    bool quit_ = false;
};

Pool& pool()
{
    static Pool shared;
    return shared;
}

}  // namespace

int workerThreads() { return pool().threads(); }

void setWorkerThreads(int count) { pool().choose(count); }

void parallelFor(int count, const std::function<void(int index)>& task) { pool().run(count, task); }
