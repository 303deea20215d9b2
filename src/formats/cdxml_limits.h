// A look at CDXML bytes before any XML parser reads them. RDKit's CDXML parser recurses once
// per level of element nesting and runs out of stack somewhere past ten thousand levels, and
// it reads every node of a fragment into one molecule. Both are measured here on the raw bytes
// with a scanner of our own, which always reaches the end: a check that relied on an XML
// parser would stop at its first error (a duplicated attribute, an unknown encoding name) and
// leave the rest of the file unmeasured, while a more lenient parser reads on.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace dravone {

// Why the CDXML bytes are refused, or nothing: an element nested deeper than `maxDepth`
// levels, or an outermost `fragment` element holding more than `maxFragmentNodes` `n` elements
// (one molecule, with the nodes of its nested groups). Every `<name` start tag counts one level
// until its `</` end tag or its `/>`; comments, CDATA sections, processing instructions and
// declarations are skipped; quoted attribute values may hold any character. Linear in the size.
std::optional<std::string> cdxmlRefusal(const QByteArray& bytes, int maxDepth, long maxFragmentNodes);

} // namespace dravone
