#include "chem/quiet.h"

#include <RDGeneral/RDLog.h>

namespace dravone {

void silenceRdkitLogs()
{
    boost::logging::disable_logs("rdApp.*");
}

} // namespace dravone
