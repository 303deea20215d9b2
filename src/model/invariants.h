// The structural promises every document keeps: valid indices everywhere, fields within their
// ranges, finite geometry. Readers and editing operations must never return a document that
// breaks them.
#pragma once

#include "model/document.h"

#include <QString>

namespace dravone {

// The first broken invariant, described for a test or fuzzer report; empty when all hold.
QString invariantViolation(const Document& doc);

} // namespace dravone
