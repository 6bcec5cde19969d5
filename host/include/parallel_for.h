// parallel_for.h - runs one job per index on a few threads.
//
// Each thread is a "worker" with a fixed number, so a caller can keep one
// piece of state per worker (a similarity object, which must not score on two
// threads at once) in a vector indexed by it. Results written to slot `index`
// of a caller's vector come out in input order whatever the scheduling.
#ifndef TAVRIN_HOST_PARALLEL_FOR_H_
#define TAVRIN_HOST_PARALLEL_FOR_H_

#include <cstddef>
#include <functional>

namespace tavrin::host {

// One per hardware thread, at least 1.
unsigned DefaultThreadCount();

// Workers that ParallelFor starts for `count` jobs when asked for `threads`
// (0 meaning DefaultThreadCount()): never more than there are jobs, at
// least 1.
unsigned WorkerCount(std::size_t count, unsigned threads);

// Calls body(worker, index) once for every index in [0, count), worker being
// in [0, WorkerCount(count, threads)). Returns when all calls are done. If a
// call throws, the remaining indices are dropped and the first exception is
// rethrown here. One worker is the calling thread. When the system cannot
// start as many threads, those it can start share the work, and the calling
// thread does it all when it cannot start one. `progress`, when set, is
// called on the calling thread only, a few times a second and once at the
// end, with the number of finished jobs.
void ParallelFor(
    std::size_t count, unsigned threads,
    const std::function<void(unsigned worker, std::size_t index)>& body,
    const std::function<void(std::size_t done)>& progress = {});

// ParallelFor over [0, count) in blocks of `block` indices: body(begin, end)
// for each, a block on one thread. For jobs too small to hand out one by
// one, whose neighbours' results share cache lines.
void ParallelForBlocks(std::size_t count, std::size_t block, unsigned threads,
                       const std::function<void(std::size_t begin,
                                                std::size_t end)>& body);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PARALLEL_FOR_H_
