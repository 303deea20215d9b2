/*
 * Scans the raw bytes once, left to right, and returns a message as soon as a limit is exceeded.
 * The main loop jumps from one '<' to the next and decides by the characters that follow what kind
 * of markup it is. The helpers then carry the position past that markup, so a '<' or '>' inside a
 * comment, CDATA section or quoted value is not taken for a tag. Unterminated markup moves the
 * position to the end, which finishes the scan without a refusal.
 */
#include "formats/cdxml_limits.h"

#include "model/read_result.h"

#include <cstring>
#include <string_view>

namespace dravone {

namespace {

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Index just past the first occurrence of `marker` at or after `from`; the end when absent.
qsizetype skipPast(std::string_view text, qsizetype from, std::string_view marker)
{
    const std::size_t at = text.find(marker, static_cast<std::size_t>(from));
    return at == std::string_view::npos ? qsizetype(text.size()) : qsizetype(at + marker.size());
}

// Index of the '>' closing the tag that starts at `from`, past quoted attribute values; the end
// when there is none. `selfClosing` tells whether a '/' comes right before it.
qsizetype tagEnd(std::string_view text, qsizetype from, bool& selfClosing)
{
    // Holds the quote character that opened the value, so the other kind is plain text inside it:
    // in a="it's > b" neither the apostrophe nor the '>' ends anything.
    char quote = 0;
    for (qsizetype i = from; i < qsizetype(text.size()); ++i) {
        const char c = text[std::size_t(i)];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = i > from && text[std::size_t(i - 1)] == '/';
            return i;
        }
    }
    selfClosing = false;
    return qsizetype(text.size());
}

} // namespace

std::optional<std::string> cdxmlRefusal(const QByteArray& bytes, int maxDepth, long maxFragmentNodes)
{
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    long depth = 0;
    long fragmentDepth = 0; // depth of the outermost open fragment; 0 when none is open
    long fragmentNodes = 0;
    for (qsizetype i = 0; i < qsizetype(text.size());) {
        const std::size_t open = text.find('<', std::size_t(i));
        if (open == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(open);
        if (rest.substr(0, 4) == "<!--") {
            i = skipPast(text, qsizetype(open) + 4, "-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            i = skipPast(text, qsizetype(open) + 9, "]]>");
        } else if (rest.substr(0, 2) == "<?") {
            i = skipPast(text, qsizetype(open) + 2, "?>");
        } else if (rest.substr(0, 2) == "</") {
            // Compared before the depth drops, because fragmentDepth is the level of the
            // fragment's own tag. The end tag of a nested fragment lies deeper and leaves the
            // count running.
            if (fragmentDepth == depth)
                fragmentDepth = 0;
            // A stray end tag at level 0 must not make the depth negative, or later elements could
            // nest deeper than the limit allows.
            depth = depth > 0 ? depth - 1 : 0;
            i = skipPast(text, qsizetype(open) + 2, ">");
        } else {
            bool selfClosing = false;
            const qsizetype end = tagEnd(text, qsizetype(open) + 1, selfClosing);
            i = end + 1;
            if (rest.substr(0, 2) == "<!")
                continue; // a declaration (DOCTYPE and its kin): no element
            std::size_t nameEnd = 1;
            while (nameEnd < rest.size() && !isNameEnd(rest[nameEnd]))
                ++nameEnd;
            const std::string_view name = rest.substr(1, nameEnd - 1);
            // Counted before the self-closing test, so with a limit of 256 even an empty element
            // at level 257 is refused.
            if (++depth > maxDepth)
                return "CDXML nested too deep: more than " + groupedNumber(maxDepth) + " levels";
            // Only an outermost fragment restarts the count; nodes of fragments nested in it add
            // to the same total.
            if (fragmentDepth == 0 && name == "fragment") {
                fragmentDepth = depth;
                fragmentNodes = 0;
            } else if (fragmentDepth != 0 && name == "n" && ++fragmentNodes > maxFragmentNodes) {
                return "structure too large: more than " + groupedNumber(maxFragmentNodes) +
                       " nodes in one CDXML fragment";
            }
            if (selfClosing) {
                // A self-closing fragment has no end tag to close it, so it is closed here.
                if (fragmentDepth == depth)
                    fragmentDepth = 0;
                --depth;
            }
        }
    }
    return std::nullopt;
}

} // namespace dravone
