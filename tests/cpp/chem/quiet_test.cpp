/*
 * Checks that RdkitLogScope swaps RDKit's global loggers while at least one scope is alive, and
 * that the reason for a refused structure is kept per thread and cut to a short single line.
 */
#include "chem/molecule_to_document.h"
#include "chem/quiet.h"

#include <RDGeneral/RDLog.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace dravone;

TEST(RdkitLogScope, PutsTheHostsLoggersBackWhenTheLastScopeEnds)
{
    // Copies of the global logger pointers, kept so that the end of the test can prove the very
    // same objects are back.
    const RDLogger hostError = rdErrorLog;
    const RDLogger hostWarning = rdWarningLog;
    {
        const RdkitLogScope outer;
        EXPECT_NE(rdErrorLog, hostError);
        EXPECT_EQ(rdWarningLog, nullptr);
        {
            const RdkitLogScope inner;
        }
        EXPECT_NE(rdErrorLog, hostError); // the outer scope still lives
    }
    EXPECT_EQ(rdErrorLog, hostError);
    EXPECT_EQ(rdWarningLog, hostWarning);
}

TEST(RdkitLogScope, KeepsTheReasonOfARefusalPerThread)
{
    const RdkitLogScope quiet;
    EXPECT_FALSE(documentFromSmiles("C1CC"));
    std::string otherThread;
    // The main thread's refusal comes first, so a reason shared between threads would be
    // overwritten here by the size message. The join also makes otherThread readable without a
    // race.
    std::thread([&] {
        const RdkitLogScope scope;
        EXPECT_FALSE(documentFromSmiles(std::string(10001, 'C')));
        otherThread = refusalReason();
    }).join();
    EXPECT_NE(refusalReason().find("unclosed ring"), std::string::npos) << refusalReason();
    EXPECT_EQ(otherThread, "structure too large: 10,001 atoms, at most 10,000");
}

TEST(RdkitLogScope, ShortensLongReasonsToOneLine)
{
    const RdkitLogScope quiet;
    // The first line alone has 1,011 characters, so both the length cut and the line cut are put
    // to the test.
    noteRefusal("first line " + std::string(1000, 'x') + "\nsecond line");
    const std::string reason = refusalReason();
    EXPECT_LE(reason.size(), 200u);
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    EXPECT_EQ(reason.rfind("first line", 0), 0u);
}
