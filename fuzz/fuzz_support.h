// Checks every fuzz target applies to a document it gets back: the document keeps its
// invariants, and writing it, reading it and writing it again gives the same bytes.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dravone::fuzz {

// Creates the offscreen GUI application the engine's fonts and images need; every target's
// LLVMFuzzerInitialize (defined once, in fuzz_support.cpp) calls it.
void startQt();

// Aborts (so the fuzzer reports the input) when the document breaks an invariant or does not
// survive a native round trip.
void checkDocument(const Document& doc);
void checkDocument(const std::optional<Document>& doc);

QByteArray bytesOf(const std::uint8_t* data, std::size_t size);

} // namespace dravone::fuzz
