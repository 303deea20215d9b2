// Lines of a file read a piece at a time, whatever its line ends: LF, CRLF or CR alone (old
// Mac files). Memory holds one piece of the file and the current line, never the whole file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <cstddef>
#include <optional>

namespace dravone {

class LineReader {
public:
    explicit LineReader(QIODevice& device) : device_(device) {}

    // The next line without its line end, or nothing at the end of the file. A final line
    // without a line end is still a line.
    std::optional<QByteArray> next();

    // The same line as a view into the reader's buffer, valid until the next call: no copy of
    // the line is made (a record splitter copies each line once, into its record).
    std::optional<QByteArrayView> nextView();

    // The 1-based number of the line `next` returned last (0 before the first).
    std::size_t lineNumber() const { return line_; }

private:
    bool fill(); // appends the next piece of the file; false at its end

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype position_ = 0;
    std::size_t line_ = 0;
};

} // namespace dravone
