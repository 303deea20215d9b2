// Independent pieces of work spread over the machine's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace dravone {

// Calls work(i) once for every i below count, on as many threads as the machine has cores (the
// calling thread among them), and returns when every call has returned. Calls may run in any
// order and at the same time, so each must touch only what is its own. The first exception a
// call throws is rethrown here once the other threads have stopped taking work.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

// Calls work() once on each of as many threads as the machine has cores (the calling thread
// among them), and returns when every call has returned: for work that the threads share out
// among themselves as they go, such as items taken one at a time from a stream. The first
// exception a call throws is rethrown here once the other calls have returned.
void onEveryCore(const std::function<void()>& work);

} // namespace dravone
