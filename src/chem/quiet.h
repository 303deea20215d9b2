#pragma once

#include <string>

namespace dravone {

// Turns off RDKit's console logging (warnings, errors, precondition reports) for the whole
// process: for programs that are the engine alone (tests, fuzzers). Safe to call more than once.
void silenceRdkitLogs();

// While one lives on any thread, RDKit logs nothing: its warning, info and debug logs are off
// and what it logs as an error is kept, per thread, as the reason a call refused its input. The
// loggers the host process set up (RDKit's Python module sets up its own) are put back when the
// last scope ends, so a program's own RDKit calls log as it chose. Another thread's RDKit calls
// made while a scope lives are quiet too.
class RdkitLogScope {
public:
    RdkitLogScope();
    ~RdkitLogScope();
    RdkitLogScope(const RdkitLogScope&) = delete;
    RdkitLogScope& operator=(const RdkitLogScope&) = delete;
};

// Records why a reader refused its input, for the innermost RdkitLogScope of this thread; the
// first note of a call is the one kept.
void noteRefusal(const std::string& reason);

// The first reason noted or logged as an error on this thread since its scope began, on one
// line without RDKit's time stamp, shortened to a few hundred characters; empty when there is
// none.
std::string refusalReason();

} // namespace dravone
