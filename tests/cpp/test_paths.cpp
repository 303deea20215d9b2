/*
 * Turns the DRAVONE_SOURCE_DIR string literal, fixed at compile time, into folder paths.
 */
#include "test_paths.h"

namespace dravone::test {

QString sourceDir()
{
    return QStringLiteral(DRAVONE_SOURCE_DIR);
}

QString sharedData()
{
    return QStringLiteral(DRAVONE_SOURCE_DIR "/../shared/data");
}

} // namespace dravone::test
