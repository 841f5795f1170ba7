#pragma once
#include "os/WaitLock.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace orvel {

// A fixed set of threads that live as long as the pool. Between jobs they sleep on a
// condition variable (os::WaitLock), so a paused run loop costs no CPU. The calling thread
// takes part in every job as worker 0.
class WorkerPool {
public:
    using Task = void (*)(void* context, int worker);

    explicit WorkerPool(int threads); // 0: one per hardware thread
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Size() const { return static_cast<int>(threads_.size()) + 1; }

    // Calls task(context, w) for w = 0 .. workers-1, each on its own thread, and returns
    // when all calls have returned. workers is clamped to 1..Size().
    void Run(int workers, Task task, void* context);

    // Convenience for a callable: f(worker).
    template <class F> void Run(int workers, F& f) {
        Run(
            workers, [](void* c, int w) { (*static_cast<F*>(c))(w); }, &f);
    }

    static int HardwareThreads();

private:
    void WorkerLoop(int worker);

    static constexpr int kWake = 0; // condition of lock_: a new job, or the stop
    static constexpr int kDone = 1; // condition of lock_: a job's last helper is done
    os::WaitLock lock_;
    std::uint64_t generation_ = 0; // counts jobs; a worker runs each job once
    int workers_ = 0;              // of the current job
    int pending_ = 0;              // helper threads of the current job still running
    Task task_ = nullptr;
    void* context_ = nullptr;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace orvel
