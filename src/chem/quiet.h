#pragma once

namespace dravone {

// Turns off RDKit's console logging (warnings, errors, precondition reports): the engine
// reports through its results, never on the console. Safe to call more than once.
void silenceRdkitLogs();

} // namespace dravone
