// Reading and writing whole files safely, for open, save and export alike.
//
// Reading takes only regular files (a FIFO would block, a device such as /dev/zero never ends)
// and at most kMaxReadBytes. Writing never leaves a half-written or emptied file behind: a
// regular file is written beside its destination, every write and the final flush and sync are
// checked, and it replaces the destination only once complete. A destination that is not a
// regular file (a device, a FIFO) is written directly or refused, never replaced; symbolic links
// are followed to their target; a file with more than one hard link, or in a folder where
// nothing can be created, is written in place after its new size has been reserved, and its old
// content is put back when a write fails.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace dravone {

// The largest file read: 256 MiB. A structure file beyond it holds far more than one drawing
// can show, and reading it would take memory several times its size.
inline constexpr qint64 kMaxReadBytes = qint64(256) << 20;

// The content of the file, or the reason it cannot be read.
struct FileRead {
    std::optional<QByteArray> bytes;
    QString reason; // empty when bytes are present
};

// Why the path cannot be read as a regular file (a NUL in it, missing, a FIFO, device or
// directory), or nothing: for readers that stream the file rather than hold it whole.
std::optional<QString> notRegularFile(const QString& path);

// Reads the whole regular file at `path` (symbolic links followed). Refused at once: a path
// holding a NUL character, anything but a regular file, a file larger than `maxBytes`.
FileRead readWholeFile(const QString& path, qint64 maxBytes = kMaxReadBytes);

// Writes `content` to `path` as described above. Nothing on success, else the reason (the
// destination is left as it was).
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& content);

} // namespace dravone
