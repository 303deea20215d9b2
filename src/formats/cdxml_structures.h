// The structures of a ChemDraw page, read from its own graph: fragments, nodes and bonds as
// drawn (the file's coordinates, wedges and bond styles), label nodes as one labelled atom that
// carries the structure of the group it stands for, and bracketed groups.
#pragma once

#include "formats/cdxml_page.h"
#include "model/document.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravone {

// Node id to atom index, for the atoms read from the page's top-level fragments.
using CdxNodeAtoms = std::unordered_map<std::int64_t, int>;

// Appends the atoms and bonds of the fragment element `fragment` to `doc`, recording node ids in
// `nodes`. Bonds drawn aromatic (order 1.5) are given Kekulé orders; label text in a Symbol font
// (`symbolFonts`, by font id) reads as the Greek letters it draws.
void readCdxFragment(const CdxPage& page, int fragment, const std::unordered_set<std::int64_t>& symbolFonts,
                     Document& doc, CdxNodeAtoms& nodes);

// Appends the brackets of the `bracketedgroup` element `group` that enclose read atoms;
// `bracketShapes` maps graphic ids to their elements (for the bracket type).
void readCdxBracketedGroup(const CdxPage& page, int group, const CdxNodeAtoms& nodes,
                           const std::unordered_map<std::int64_t, int>& bracketShapes,
                           Document& doc);

} // namespace dravone
