#include "model/fragment_placement.h"

#include "model/graph.h"
#include "model/label_room.h"

#include <algorithm>

namespace dravone {

namespace {

constexpr double kBareAtomRoom = 2.0; // half size of an unlabelled atom's room

// The atoms of each connected structure, structures in order of their first atom.
std::vector<std::vector<int>> fragmentsOf(const Document& doc)
{
    const auto adjacency = adjacencyLists(doc);
    std::vector<int> seen(doc.atoms.size(), -1);
    std::vector<std::vector<int>> fragments;
    for (std::size_t start = 0; start < doc.atoms.size(); ++start) {
        if (seen[start] >= 0)
            continue;
        const int index = static_cast<int>(fragments.size());
        fragments.push_back({static_cast<int>(start)});
        seen[start] = index;
        for (std::size_t k = 0; k < fragments.back().size(); ++k) {
            for (int next : adjacency[fragments.back()[k]]) {
                if (seen[next] < 0) {
                    seen[next] = index;
                    fragments.back().push_back(next);
                }
            }
        }
    }
    return fragments;
}

QRectF roomOf(const Document& doc, const std::vector<int>& atoms, const std::vector<int>& degrees,
              const std::vector<bool>& shown)
{
    QRectF room;
    for (int i : atoms) {
        const Atom& atom = doc.atoms[i];
        const QRectF r = shown[i] || atom.charge != 0
                             ? labelRoom(atom, degrees[i] >= 2, kDefaultLabelFontSize)
                             : QRectF(atom.x - kBareAtomRoom, atom.y - kBareAtomRoom, 2 * kBareAtomRoom,
                                      2 * kBareAtomRoom);
        room = room.isNull() ? r : room.united(r);
    }
    return room;
}

} // namespace

Document withFragmentsApart(const Document& doc)
{
    Document placed = doc;
    std::vector<std::vector<int>> fragments = fragmentsOf(doc);
    if (fragments.size() < 2)
        return placed;
    // The largest structure leads; the others follow by size (the first of equals first).
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    const std::vector<int> degrees = atomDegrees(doc);
    const std::vector<bool> shown = shownLabels(doc);
    const QRectF parent = roomOf(doc, fragments.front(), degrees, shown);
    double cursor = parent.right() + kFragmentSpacing;
    for (std::size_t f = 1; f < fragments.size(); ++f) {
        const QRectF room = roomOf(doc, fragments[f], degrees, shown);
        const double dx = cursor - room.left();
        const double dy = parent.center().y() - room.center().y();
        for (int i : fragments[f]) {
            placed.atoms[i].x += dx;
            placed.atoms[i].y += dy;
        }
        cursor += room.width() + kFragmentSpacing;
    }
    return placed;
}

} // namespace dravone
