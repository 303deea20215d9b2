// Captions as ChemDraw typeset them: subscripts and superscripts only where a run's face says so
// (the formula face lowers the digits of a formula), line breaks where the file broke the lines,
// and Symbol-font letters as the Greek letters they show.
#pragma once

#include "formats/cdxml_page.h"
#include "model/document.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace dravone {

// Ids of the fonts of the page's font table that draw the Symbol character set.
std::unordered_set<std::int64_t> cdxSymbolFonts(const CdxPage& page);

// The caption of a `t` element, starting where its first line starts; nothing when it holds
// only blank text.
std::optional<TextNote> cdxCaption(const CdxPage& page, int t,
                                   const std::unordered_set<std::int64_t>& symbolFonts);

// The text of a label's `t` element: its runs joined, letters of a Symbol font (`symbolFonts`,
// by font id) as the Greek letters that font draws for them ("b" of "bAla" is a beta).
QString cdxLabelText(const CdxPage& page, int t, const std::unordered_set<std::int64_t>& symbolFonts);

// The bold and italic runs of a label's `t` element, indexed into its text as the label keeps
// it: the runs' characters with leading white space trimmed, and no further than `room`
// characters.
std::vector<TextFace> cdxLabelFaces(const CdxPage& page, int t, qsizetype room);

// The text of a run of the given CDXML face (bit 0x20 subscript, 0x40 superscript, both the
// formula face), with Symbol-font characters mapped when `symbol`.
QString typesetRun(const QString& text, int face, bool symbol);

} // namespace dravone
