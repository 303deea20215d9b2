#include "model/components.h"

#include "model/graph.h"

namespace dravone {

std::vector<int> componentNumbers(const Document& doc)
{
    const std::vector<std::vector<int>> around = adjacencyLists(doc);
    std::vector<int> number(doc.atoms.size(), -1);
    int next = 0;
    std::vector<int> stack;
    for (std::size_t first = 0; first < doc.atoms.size(); ++first) {
        if (number[first] >= 0)
            continue;
        number[first] = next;
        stack.assign(1, static_cast<int>(first));
        while (!stack.empty()) {
            const int atom = stack.back();
            stack.pop_back();
            for (int other : around[atom]) {
                if (number[other] < 0) {
                    number[other] = next;
                    stack.push_back(other);
                }
            }
        }
        ++next;
    }
    return number;
}

} // namespace dravone
