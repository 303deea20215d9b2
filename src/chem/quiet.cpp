#include "chem/quiet.h"

#include <RDGeneral/RDLog.h>

#include <array>
#include <mutex>
#include <ostream>
#include <streambuf>

namespace dravone {

namespace {

constexpr std::size_t kMaxReasonLength = 200; // a line or two of an error message

thread_local std::string threadErrors;

// Appends what RDKit writes to its error log to the writing thread's own text.
class ThreadErrorBuffer : public std::streambuf {
protected:
    int_type overflow(int_type ch) override
    {
        if (ch != traits_type::eof())
            threadErrors.push_back(static_cast<char>(ch));
        return ch;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        threadErrors.append(text, static_cast<std::size_t>(count));
        return count;
    }
};

struct Capture {
    std::mutex mutex;
    int depth = 0;
    std::array<RDLogger, 4> saved; // error, warning, info, debug
    ThreadErrorBuffer buffer;
    std::ostream stream{&buffer};
    RDLogger errorLogger = std::make_shared<boost::logging::rdLogger>(&stream);
};

Capture& capture()
{
    static Capture* const instance = new Capture; // outlives every thread's last call
    return *instance;
}

} // namespace

void silenceRdkitLogs()
{
    boost::logging::disable_logs("rdApp.*");
}

RdkitLogScope::RdkitLogScope()
{
    threadErrors.clear();
    Capture& c = capture();
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (c.depth++ > 0)
        return;
    c.saved = {rdErrorLog, rdWarningLog, rdInfoLog, rdDebugLog};
    c.errorLogger->df_enabled = true; // RDKit's disable_logs may have reached it in a scope before
    rdErrorLog = c.errorLogger;
    rdWarningLog = nullptr;
    rdInfoLog = nullptr;
    rdDebugLog = nullptr;
}

RdkitLogScope::~RdkitLogScope()
{
    Capture& c = capture();
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (--c.depth > 0)
        return;
    rdErrorLog = c.saved[0];
    rdWarningLog = c.saved[1];
    rdInfoLog = c.saved[2];
    rdDebugLog = c.saved[3];
    c.saved = {};
}

void noteRefusal(const std::string& reason)
{
    if (threadErrors.empty())
        threadErrors = reason;
}

std::string refusalReason()
{
    std::string text = threadErrors;
    // RDKit starts every entry with "[HH:MM:SS] " and may end it with a line break.
    if (text.size() > 11 && text[0] == '[' && text[9] == ']')
        text.erase(0, 11);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos)
        text.erase(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    if (text.size() > kMaxReasonLength) {
        std::size_t cut = kMaxReasonLength - 3;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text = text.substr(0, cut) + "...";
    }
    return text;
}

} // namespace dravone
