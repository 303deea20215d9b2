// How the module calls the engine: on a copy of the document, with the GIL released (so other
// Python threads run meanwhile) and RDKit quiet, and with refusals turned into Python errors
// that say why in a line or two.
#pragma once

#include "chem/quiet.h"
#include "model/document.h"
#include "model/read_result.h"

#include <QString>

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <utility>

namespace dravone::surface {

// At most this many characters of a user's input are repeated in an error message.
inline constexpr std::size_t kQuotedInputLength = 60;

// The input as quoted in messages: its first line, shortened to kQuotedInputLength characters.
std::string quotedInput(const std::string& input);

// `work()` with the GIL released and RDKit quiet. The work must not touch Python objects:
// callers pass copies of what it needs.
template <typename Work>
auto released(Work&& work)
{
    const RdkitLogScope quiet;
    const pybind11::gil_scoped_release release;
    return std::forward<Work>(work)();
}

// The document read by `read()` (run as `released` runs it), or ValueError "<what>: <reason>",
// the reason being what the engine or RDKit gave for the refusal.
template <typename Read>
Document readOrRaise(Read&& read, const std::string& what)
{
    std::string reason;
    std::optional<Document> doc = released([&] {
        std::optional<Document> result = read();
        if (!result)
            reason = refusalReason();
        return result;
    });
    if (!doc)
        throw pybind11::value_error(reason.empty() ? what : what + ": " + reason);
    return std::move(*doc);
}

// The value of a ReadResult that `read()` gives (run as `released` runs it), or ValueError
// "<what>: <reason>".
template <typename Read>
auto resultOrRaise(Read&& read, const std::string& what)
{
    auto result = released(std::forward<Read>(read));
    if (!result)
        throw pybind11::value_error(what + ": " + result.reason);
    return std::move(*result.value);
}

// The path a Python argument names (str or os.PathLike); ValueError for a path holding a NUL
// character, which the file system would cut short. (str or os.PathLike), for the engine.
QString pathArgument(const pybind11::object& path);

// Raises FileNotFoundError when nothing is at the path (for writing: no folder to hold it),
// IsADirectoryError for a folder, PermissionError when it cannot be read (for writing: when it
// or its folder cannot be written); returns otherwise.
void raiseForUnusablePath(const QString& path, bool forWriting);

} // namespace dravone::surface
