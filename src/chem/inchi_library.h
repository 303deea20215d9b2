// The one lock for the InChI library in this process.
#pragma once

#include <mutex>

namespace dravone {

// The InChI library (1.03) keeps its working state in globals: two threads in it at once write
// each other's identifiers (four Python threads, which call the engine without the GIL, got a
// wrong InChI for 87% of 400 NCI structures). Every call into it holds this lock, and so does the
// fork of a child that reads an InChI, so that the child's copy of those globals is not taken
// while another thread is changing them.
std::mutex& inchiLibrary();

} // namespace dravone
