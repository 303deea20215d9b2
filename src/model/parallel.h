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

} // namespace dravone
