/*
 * Shares indices out among threads through one atomic counter, so a thread that finishes early
 * takes the next index. The calling thread works too, then joins the helpers and rethrows the
 * first stored exception.
 */
#include "model/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace dravone {

namespace {

std::size_t coreCount()
{
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    const std::size_t threads = std::min(coreCount(), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstMutex;
    const auto run = [&] {
        // After a failure no further index is worked on, but calls already running finish.
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(firstMutex);
                if (!first)
                    first = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No thread to be had: the calling thread does the rest alone.
    }
    // Exceptions from work are caught inside run, so the joins below are reached.
    run();
    for (std::thread& helper : helpers)
        helper.join();
    if (first)
        std::rethrow_exception(first);
}

void onEveryCore(const std::function<void()>& work)
{
    // The index is ignored; it only sets the number of calls.
    forEachInParallel(coreCount(), [&work](std::size_t) { work(); });
}

} // namespace dravone
