#include "io/file_access.h"

#include "model/read_result.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dravone {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel allows when it resolves a path

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString grouped(qint64 number)
{
    return QString::fromStdString(groupedNumber(number));
}

std::optional<QString> nulInPath(const QString& path)
{
    if (path.contains(QChar(0)))
        return QStringLiteral("the path holds a NUL character");
    if (path.isEmpty())
        return QStringLiteral("the path is empty");
    return std::nullopt;
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a regular file");
    return QStringLiteral("is not a regular file");
}

// Closes the descriptor when it goes out of scope, unless released.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now and reports the error a delayed write may show only at close.
    std::optional<QString> close()
    {
        const int result = ::close(fd);
        fd = -1;
        if (result != 0 && errno != EINTR)
            return systemReason(errno);
        return std::nullopt;
    }
};

// Writes all of `size` bytes at `offset` (or at the current position when negative).
std::optional<QString> writeAll(int fd, const char* data, qint64 size, qint64 offset = -1)
{
    qint64 done = 0;
    while (done < size) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<qint64>(size - done, 1 << 24));
        const ssize_t n = offset < 0 ? ::write(fd, data + done, chunk)
                                     : ::pwrite(fd, data + done, chunk, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemReason(errno);
        if (n == 0)
            return systemReason(ENOSPC);
        done += n;
    }
    return std::nullopt;
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A link whose
// target does not exist resolves to that target, which the write then creates.
std::optional<std::string> followLinks(std::string path, QString& reason)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            reason = systemReason(errno);
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(n));
        if (target.empty() || target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = std::move(target);
    }
    reason = systemReason(ELOOP);
    return std::nullopt;
}

// The permission bits a new file gets: 0666 less the process's umask, read without changing
// it (the kernel shows it in /proc since Linux 4.7; 022 when it cannot be read).
mode_t newFileMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = static_cast<mode_t>(value);
            }
        }
    }
    return 0666 & ~mask;
}

enum class BesideOutcome { Written, Failed, NoRoomInFolder };

// Writes a new file beside `target` and renames it over the target once it is complete and on
// disk. `existing` is the target's status when it exists: its owner and permissions carry over.
BesideOutcome writeBeside(const std::string& target, const QByteArray& content,
                          const struct stat* existing, QString& reason)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    std::string temporary = (slash == std::string::npos ? std::string() : folder) + ".dravone-XXXXXX";
    Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        reason = systemReason(error);
        return error == EACCES || error == EPERM ? BesideOutcome::NoRoomInFolder : BesideOutcome::Failed;
    }
    std::optional<QString> failure;
    if (existing) {
        // Best effort: only the owner or root may hand the file to its previous owner.
        [[maybe_unused]] const int owned = ::fchown(file.fd, existing->st_uid, existing->st_gid);
        ::fchmod(file.fd, existing->st_mode & 07777);
    } else {
        ::fchmod(file.fd, newFileMode());
    }
    failure = writeAll(file.fd, content.constData(), content.size());
    if (!failure && ::fsync(file.fd) != 0)
        failure = systemReason(errno);
    if (const std::optional<QString> closing = file.close(); !failure && closing)
        failure = closing;
    if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = systemReason(errno);
    if (failure) {
        ::unlink(temporary.c_str());
        reason = *failure;
        return BesideOutcome::Failed;
    }
    // The rename itself reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) still holds the complete file.
    if (Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; dir.fd >= 0)
        ::fsync(dir.fd);
    return BesideOutcome::Written;
}

// The whole content of an open file from its start.
std::optional<QByteArray> readBack(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<std::size_t>(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

// Rewrites a regular file where it is, keeping its inode (and so its hard links). The room for
// the new content is reserved first; when a write still fails, the old content is put back.
std::optional<QString> writeInPlace(const std::string& target, const QByteArray& content)
{
    Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return systemReason(errno);
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        return systemReason(errno);
    if (!S_ISREG(st.st_mode))
        return kindOf(st.st_mode);
    const std::optional<QByteArray> old = readBack(file.fd, st.st_size);
    if (!old)
        return QStringLiteral("cannot read the old content back to keep it safe");
    if (content.size() > old->size()) {
        const int error = ::posix_fallocate(file.fd, old->size(), content.size() - old->size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            if (::ftruncate(file.fd, old->size()) != 0) {
                // The reservation may have grown the file; nothing more can be done about it.
            }
            return systemReason(error);
        }
    }
    std::optional<QString> failure = writeAll(file.fd, content.constData(), content.size(), 0);
    if (!failure && ::ftruncate(file.fd, content.size()) != 0)
        failure = systemReason(errno);
    if (!failure && ::fsync(file.fd) != 0)
        failure = systemReason(errno);
    if (failure) {
        // The old content fitted before, so it fits again.
        if (!writeAll(file.fd, old->constData(), old->size(), 0) && ::ftruncate(file.fd, old->size()) == 0)
            ::fsync(file.fd);
        return failure;
    }
    return file.close();
}

// Writes into a device or FIFO as it is. A FIFO nobody reads is refused rather than waited on.
std::optional<QString> writeDirectly(const std::string& target, const struct stat& st, const QByteArray& content)
{
    const bool fifo = S_ISFIFO(st.st_mode);
    if (!fifo && !S_ISCHR(st.st_mode))
        return kindOf(st.st_mode); // block devices, sockets: never written
    Descriptor file{::open(target.c_str(), O_WRONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0))};
    if (file.fd < 0)
        return fifo && errno == ENXIO ? QStringLiteral("no process reads the FIFO") : systemReason(errno);
    if (fifo)
        ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    if (std::optional<QString> failure = writeAll(file.fd, content.constData(), content.size()))
        return failure;
    if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS)
        return systemReason(errno);
    return file.close();
}

// Opens the regular file at `path` for reading (symbolic links followed), or says why not.
std::optional<QString> openRegularFile(const QString& path, Descriptor& file, struct stat& st)
{
    if (const std::optional<QString> bad = nulInPath(path))
        return bad;
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0)
        return systemReason(errno);
    if (::fstat(file.fd, &st) != 0)
        return systemReason(errno);
    if (!S_ISREG(st.st_mode))
        return kindOf(st.st_mode);
    return std::nullopt;
}

} // namespace

std::optional<QString> notRegularFile(const QString& path)
{
    Descriptor file;
    struct stat st;
    return openRegularFile(path, file, st);
}

FileRead readWholeFile(const QString& path, qint64 maxBytes)
{
    Descriptor file;
    struct stat st;
    if (const std::optional<QString> refusal = openRegularFile(path, file, st))
        return {std::nullopt, *refusal};
    const auto tooLarge = [&](qint64 size) {
        return FileRead{std::nullopt, QStringLiteral("file too large: %1 bytes, at most %2")
                                          .arg(grouped(size), grouped(maxBytes))};
    };
    if (st.st_size > maxBytes)
        return tooLarge(st.st_size);
    // The file may grow while it is read: read at most one byte past the limit to know.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes)
                return tooLarge(done);
            bytes.resize(std::min<qint64>(maxBytes + 1, done * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {std::nullopt, systemReason(errno)};
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return tooLarge(done);
    bytes.truncate(done);
    return {std::move(bytes), QString()};
}

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& content)
{
    if (const std::optional<QString> bad = nulInPath(path))
        return bad;
    QString reason;
    const std::optional<std::string> target = followLinks(QFile::encodeName(path).toStdString(), reason);
    if (!target)
        return reason;
    struct stat st;
    if (::lstat(target->c_str(), &st) != 0) {
        if (errno != ENOENT)
            return systemReason(errno);
        if (writeBeside(*target, content, nullptr, reason) == BesideOutcome::Written)
            return std::nullopt;
        return reason;
    }
    if (S_ISDIR(st.st_mode))
        return kindOf(st.st_mode);
    if (!S_ISREG(st.st_mode))
        return writeDirectly(*target, st, content);
    // A second hard link would keep the old content if the file were replaced.
    if (st.st_nlink > 1)
        return writeInPlace(*target, content);
    switch (writeBeside(*target, content, &st, reason)) {
    case BesideOutcome::Written: return std::nullopt;
    case BesideOutcome::NoRoomInFolder: return writeInPlace(*target, content); // a read-only folder
    case BesideOutcome::Failed: break;
    }
    return reason;
}

} // namespace dravone
