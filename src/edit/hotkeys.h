// The hotkey engine: structure-editor keys typed with one atom or one bond under the pointer.
// Each key adds a group, a ring or a bond style, changes a charge or a label, and moves the
// hotspot to where typing continues. Where things go is decided by hotkey_geometry.h.
#pragma once

#include "model/document.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravone {

// The atom or bond under the pointer. atom >= 0: that atom (bond ignored); atom < 0 and
// bond >= 0: that bond; both negative: nowhere (the answer for a key that does not apply).
struct Hotspot {
    std::int32_t atom = -1;
    std::int32_t bond = -1;

    bool operator==(const Hotspot&) const = default;
};

// Applies one key (a one-character text) at the hotspot and returns the next hotspot, or
// (-1, -1) with the document unchanged when the key does not apply there.
Hotspot applyHotkey(Document& doc, Hotspot hotspot, const QString& key);

// The group-building atom keys ("1", "2", "a", "6", "z", ...): returns the next hotspot atom,
// or -2 with the document unchanged when the key is none of them.
int atomHotkey(Document& doc, int atom, const QString& key);

// A ring of n atoms (5: cyclopentadienide, 6: benzene) joined to the atom through a new
// element-0 atom at its centre. Returns the ring atoms in vertex order.
std::vector<int> haptoRing(Document& doc, int atom, int n);

// The outcome of typing a string of keys: the final hotspot, or the first key that did not
// apply (the keys before it stay applied).
struct HotkeyRun {
    Hotspot hotspot;
    std::optional<QString> refusedKey;
};

// Types the keys one UTF-16 unit at a time from the starting hotspot.
HotkeyRun typeHotkeys(Document& doc, Hotspot start, const QString& keys);

} // namespace dravone
