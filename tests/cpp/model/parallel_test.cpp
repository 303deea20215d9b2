#include "model/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace dravone;

// Every index is worked once, for counts below, at and far above the number of cores.
TEST(ForEachInParallel, WorksEveryIndexOnce)
{
    for (std::size_t count : {0u, 1u, 2u, 3u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        forEachInParallel(count, [&calls](std::size_t i) { ++calls[i]; });
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(calls[i].load(), 1) << "index " << i << " of " << count;
    }
}

// The exception of a call reaches the caller, not the terminate handler of a worker thread.
TEST(ForEachInParallel, ExceptionReachesTheCaller)
{
    EXPECT_THROW(forEachInParallel(500,
                                   [](std::size_t i) {
                                       if (i == 7)
                                           throw std::runtime_error("record 7");
                                   }),
                 std::runtime_error);
}

// Threads that share out a stream among themselves take every item once, on as many threads
// as there are cores, and the exception of one thread reaches the caller after the others end.
TEST(OnEveryCore, SharesAStreamAndReportsAFailure)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::atomic<int>> taken(1000);
    std::atomic<unsigned> calls{0};
    onEveryCore([&] {
        ++calls;
        for (std::size_t i = next++; i < taken.size(); i = next++)
            ++taken[i];
    });
    EXPECT_EQ(calls.load(), std::max(1u, std::thread::hardware_concurrency()));
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i].load(), 1) << "item " << i;

    EXPECT_THROW(onEveryCore([&] {
                     if (calls++ % 2 == 0)
                         throw std::runtime_error("one thread fails");
                 }),
                 std::runtime_error);
}
