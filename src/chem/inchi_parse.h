// The InChI library's reading of an InChI string, done in a child process. libinchi 1.03 reads
// out of bounds, and crashes, on many malformed InChIs (inconsistent layers, numbers out of
// range, ...); text from a file must not be able to take the caller's process down with it.
#pragma once

#include <inchi_api.h>

#include <optional>
#include <string>
#include <vector>

namespace dravone {

// The atoms and 0D stereo elements the library read.
struct InchiParse {
    std::vector<inchi_Atom> atoms;
    std::vector<inchi_Stereo0D> stereo;
};

// The library's structure for the InChI; nothing when it refuses the text, reads no atoms,
// crashes, or takes longer than a few seconds. The text must not contain a NUL.
std::optional<InchiParse> parseInchiIsolated(const std::string& inchi);

} // namespace dravone
