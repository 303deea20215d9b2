#include "model/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
