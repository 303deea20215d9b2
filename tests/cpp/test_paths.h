// Where the tests find the sources and the shared files from other programs. The folders are
// compiled into one small file only, so that every other test object is the same in any
// checkout and the compiler cache can reuse it.
#pragma once

#include <QString>

namespace dravone::test {

// The checkout's top folder.
QString sourceDir();
// Real files written by other programs, kept beside the checkout in shared/data.
QString sharedData();

} // namespace dravone::test
