#include "simulation/WorkerPool.h"

#include "os/Processors.h"

#include <algorithm>
#include <mutex>

namespace orvel {

int WorkerPool::HardwareThreads() {
    // More threads than the processors this process may run on would only take turns.
    return os::AllowedProcessors();
}

WorkerPool::WorkerPool(int threads) {
    const int n = threads > 0 ? threads : HardwareThreads();
    threads_.reserve(static_cast<std::size_t>(n - 1));
    for (int w = 1; w < n; ++w) threads_.emplace_back([this, w] { WorkerLoop(w); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(lock_);
        stop_ = true;
    }
    lock_.NotifyAll(kWake);
    for (auto& t : threads_) t.join();
}

void WorkerPool::Run(int workers, Task task, void* context) {
    workers = std::clamp(workers, 1, Size());
    if (workers > 1) {
        {
            std::lock_guard lock(lock_);
            task_ = task;
            context_ = context;
            workers_ = workers;
            pending_ = workers - 1;
            ++generation_;
        }
        lock_.NotifyAll(kWake);
    }
    task(context, 0);
    if (workers > 1) {
        std::lock_guard lock(lock_);
        while (pending_ != 0) lock_.Wait(kDone);
    }
}

void WorkerPool::WorkerLoop(int worker) {
    std::uint64_t seen = 0;
    std::unique_lock lock(lock_);
    for (;;) {
        while (!stop_ && generation_ == seen) lock_.Wait(kWake);
        if (stop_) return;
        seen = generation_;
        if (worker >= workers_) continue; // not needed for this job
        const Task task = task_;
        void* const context = context_;
        lock.unlock();
        task(context, worker);
        lock.lock();
        if (--pending_ == 0) lock_.NotifyOne(kDone);
    }
}

} // namespace orvel
