// Graph and geometry operations on a Document. The graph is the bond list alone: every lookup
// follows bond index order (callers rely on that for their tie-breaks). A lookup scans the bond
// list, unless an IncidenceScope for the document lives on the calling thread, when it reads the
// atom's own bonds. None of these check indices; callers pass valid ones.
#pragma once

#include "model/document.h"

#include <QPointF>
#include <cstdint>
#include <vector>

namespace dravone {

// While it lives, neighbours, bondBetween and incidentBonds on this very document (the same
// object) read each atom's bonds from lists built once, instead of scanning every bond: for
// work that asks about many atoms of a document it does not change, such as painting. The
// document must not change while the scope lives. Scopes nest; each thread has its own.
class IncidenceScope {
public:
    explicit IncidenceScope(const Document& doc);
    ~IncidenceScope();
    IncidenceScope(const IncidenceScope&) = delete;
    IncidenceScope& operator=(const IncidenceScope&) = delete;

private:
    const Document* doc_;
    std::vector<std::vector<int>> bonds_; // per atom, the indices of its bonds in order
    const IncidenceScope* outer_;

    friend const std::vector<int>* scopedIncidence(const Document& doc, int atom);
};

// The indices of the bonds at the atom, in bond order.
std::vector<int> incidentBonds(const Document& doc, int atom);

// Appends a plain atom of atomic number z at (x, y) and returns its index.
int addAtom(Document& doc, double x, double y, std::int32_t z);

// Appends a bond a-b unless a == b or the two atoms are already bonded.
void addBond(Document& doc, int a, int b, int order, BondStereo stereo = BondStereo::None);

// Index of the first bond joining the two atoms, either way round, or -1.
int bondBetween(const Document& doc, int first, int second);

// One entry per bond at the atom, in bond order.
std::vector<int> neighbours(const Document& doc, int atom);

// For every atom, the atoms bonded to it, one entry per bond in bond order: for walks that visit
// many atoms, where a scan of the bond list per atom would cost the square of the size.
std::vector<std::vector<int>> adjacencyLists(const Document& doc);

// Unit vector bisecting the widest angular gap between the atom's bonds; (0, -1) when alone.
QPointF freeDirection(const Document& doc, int atom);

// Removes the atoms (duplicates allowed) and everything that depends on them, renumbering the
// rest: bonds at removed atoms and fills or overrides touching them are erased, brackets lose
// just the removed atoms (and vanish when empty). Arrows, texts and settings stay.
void removeAtoms(Document& doc, const std::vector<int>& atoms);

// Appends `other` (a copy, or the document itself when moved in), moved by (dx, dy),
// renumbering its atom references; this document's settings are kept.
void append(Document& doc, Document other, double dx, double dy);

} // namespace dravone
