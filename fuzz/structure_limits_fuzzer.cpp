// The perception-work estimate on arbitrary graphs: each pair of bytes is a bond between atoms
// numbered by the bytes. The two-sweep estimate of the longest path must lie between half the
// true longest shortest path (found here by a search from every atom) and the true value.
#include "fuzz_support.h"

#include "chem/structure_limits.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

long longestShortestPath(std::size_t atoms, const std::vector<std::pair<int, int>>& bonds)
{
    std::vector<std::vector<int>> adjacency(atoms);
    for (const auto& [a, b] : bonds) {
        adjacency[std::size_t(a)].push_back(b);
        adjacency[std::size_t(b)].push_back(a);
    }
    long longest = 0;
    for (std::size_t start = 0; start < atoms; ++start) {
        std::vector<long> distance(atoms, -1);
        std::vector<int> queue{int(start)};
        distance[start] = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            for (int n : adjacency[std::size_t(queue[head])]) {
                if (distance[std::size_t(n)] < 0) {
                    distance[std::size_t(n)] = distance[std::size_t(queue[head])] + 1;
                    longest = std::max(longest, distance[std::size_t(n)]);
                    queue.push_back(n);
                }
            }
        }
    }
    return longest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t atoms = std::size_t(data[0]) + 1;
    std::vector<std::pair<int, int>> bonds;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const int a = data[i] % int(atoms);
        const int b = data[i + 1] % int(atoms);
        if (a != b)
            bonds.emplace_back(a, b);
    }
    const long longest = longestShortestPath(atoms, bonds);
    const std::int64_t work = dravone::perceptionWork(atoms, bonds);
    const std::int64_t upper = std::int64_t(atoms) * longest * longest;
    const std::int64_t half = (longest + 1) / 2;
    if (work > upper || work < std::int64_t(atoms) * half * half)
        std::abort();
    return 0;
}
