#include "chem/inchi_parse.h"

#include "chem/inchi_library.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dravone {

namespace {

constexpr int kTimeoutMilliseconds = 10000;

struct Header {
    std::int32_t atoms = 0;
    std::int32_t stereo = 0;
};

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// The child: parse, send the header and the arrays, and leave without running any of the
// parent's exit handlers. Whatever the library writes goes nowhere.
[[noreturn]] void parseInChild(const std::string& inchi, int out)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // A crash in the library ends the child quietly: handlers the parent installed (a crash
    // reporter, a sanitizer's or a fuzzer's) would report it as the parent's own.
    for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(crash, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    std::vector<char> text(inchi.begin(), inchi.end());
    text.push_back('\0');
    char options[] = "";
    inchi_InputINCHI input{text.data(), options};
    inchi_OutputStruct structure{};
    const int code = GetStructFromStdINCHI(&input, &structure);
    Header header;
    if ((code == inchi_Ret_OKAY || code == inchi_Ret_WARNING) && structure.atom != nullptr &&
        structure.num_atoms > 0) {
        header.atoms = structure.num_atoms;
        header.stereo = structure.stereo0D != nullptr ? structure.num_stereo0D : 0;
    }
    const bool sent =
        writeAll(out, &header, sizeof header) &&
        writeAll(out, structure.atom, sizeof(inchi_Atom) * std::size_t(header.atoms)) &&
        writeAll(out, structure.stereo0D, sizeof(inchi_Stereo0D) * std::size_t(header.stereo));
    ::_exit(sent ? 0 : 1);
}

// Everything the child sends, or nothing when it does not finish in time.
std::optional<std::vector<char>> readAll(int in)
{
    std::vector<char> bytes;
    char buffer[65536];
    for (;;) {
        pollfd ready{in, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kTimeoutMilliseconds);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

std::optional<InchiParse> decode(const std::vector<char>& bytes)
{
    Header header;
    if (bytes.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.atoms <= 0 || header.stereo < 0)
        return std::nullopt;
    const std::size_t atomBytes = sizeof(inchi_Atom) * std::size_t(header.atoms);
    const std::size_t stereoBytes = sizeof(inchi_Stereo0D) * std::size_t(header.stereo);
    if (bytes.size() != sizeof header + atomBytes + stereoBytes)
        return std::nullopt;
    InchiParse parse;
    parse.atoms.resize(std::size_t(header.atoms));
    parse.stereo.resize(std::size_t(header.stereo));
    std::memcpy(parse.atoms.data(), bytes.data() + sizeof header, atomBytes);
    if (stereoBytes > 0)
        std::memcpy(parse.stereo.data(), bytes.data() + sizeof header + atomBytes, stereoBytes);
    // The records come from a parser that was given damaged text: keep every field that
    // indexes or is read as a string inside its array.
    for (inchi_Atom& atom : parse.atoms) {
        atom.elname[ATOM_EL_LEN - 1] = '\0';
        atom.num_bonds = std::clamp<AT_NUM>(atom.num_bonds, 0, MAXVAL);
    }
    return parse;
}

} // namespace

std::optional<InchiParse> parseInchiIsolated(const std::string& inchi)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t child;
    {
        const std::lock_guard<std::mutex> hold(inchiLibrary());
        child = ::fork();
    }
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        parseInChild(inchi, channel[1]);
    }
    ::close(channel[1]);
    const std::optional<std::vector<char>> bytes = readAll(channel[0]);
    ::close(channel[0]);
    if (!bytes)
        ::kill(child, SIGKILL); // it took too long
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!bytes || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace dravone
