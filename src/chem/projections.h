// Rewrites stereo projections that carry no wedges (Fischer crosses, Haworth rings) into the
// equivalent wedge and hash drawing, so that RDKit perceives their stereocentres.
#pragma once

#include "model/document.h"

#include <optional>

namespace dravone {

// A copy of the drawing in which every Fischer cross (other than one centred on an atom an
// automatic layout placed) has wedges toward its horizontal neighbours and every flattened
// five- or six-membered ring with a bold edge has its vertical substituents turned outward on a
// wedge (up) or hash (down); a single bold bond in no ring is a wedge from its first atom (the file's
// begin atom), pointing its far end toward the viewer. Atoms and bonds are never added
// or removed, so indices are unchanged; only bond ends and styles and substituent positions
// differ. Nothing when the drawing has neither a Fischer cross nor a bold bond: it stands as
// drawn, and no copy is made.
std::optional<Document> normalizeProjections(const Document& doc);

} // namespace dravone
