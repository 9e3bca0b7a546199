// The program's worker threads: one per core beyond the caller's own, shared by the work that
// splits into independent pieces (texture synthesis, erosion). A piece never depends on which
// thread runs it or in what order, so the results are the same bytes with any thread count.
#pragma once

#include <functional>

// Threads parallelFor runs on, the caller's included: the cores the machine has, unless
// setWorkerThreads chose another count.
int workerThreads();

// Runs on `count` threads from now on (1: the caller's alone); 0 goes back to one per core.
// Tests and benchmarks compare counts with it; call it while no parallelFor runs.
void setWorkerThreads(int count);

// Calls task(i) for every i in 0 .. count - 1, spread over the worker threads and the calling
// thread, and returns when every call has returned. Tasks must not touch what other tasks of
// the same call write. One parallelFor runs at a time; a call made while another runs (from
// another thread, or from inside a task) runs its tasks on the calling thread alone.
void parallelFor(int count, const std::function<void(int index)>& task);
