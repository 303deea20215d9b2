#include "formats/line_reader.h"

#include <algorithm>

namespace dravone {

namespace {
constexpr qint64 kPieceBytes = 1 << 16;
}

bool LineReader::fill()
{
    if (position_ > 0) { // drop what was read, so the buffer holds the current line only
        buffer_.remove(0, position_);
        position_ = 0;
    }
    // Read straight onto the end of the buffer, not into a piece of its own that is then copied.
    const qsizetype held = buffer_.size();
    buffer_.resize(held + kPieceBytes);
    const qint64 read = device_.read(buffer_.data() + held, kPieceBytes);
    buffer_.resize(held + std::max<qint64>(read, 0));
    return read > 0;
}

std::optional<QByteArray> LineReader::next()
{
    const std::optional<QByteArrayView> line = nextView();
    return line ? std::optional<QByteArray>(line->toByteArray()) : std::nullopt;
}

std::optional<QByteArrayView> LineReader::nextView()
{
    qsizetype scanned = position_;
    for (;;) {
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype end = scanned;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        // A CR at the end of the buffer may be the first half of a CRLF: look at the next piece.
        const bool undecided = end == size || (data[end] == '\r' && end + 1 == size);
        if (undecided) {
            const qsizetype offset = end - position_;
            if (fill()) {
                scanned = position_ + std::min(offset, buffer_.size());
                continue;
            }
            if (position_ >= buffer_.size())
                return std::nullopt;
            end = std::min(position_ + offset, buffer_.size());
        }
        const QByteArrayView line(buffer_.constData() + position_, end - position_);
        qsizetype after = end;
        if (after < buffer_.size()) {
            after += buffer_[after] == '\r' && after + 1 < buffer_.size() && buffer_[after + 1] == '\n' ? 2 : 1;
        }
        position_ = after;
        ++line_;
        return line;
    }
}

} // namespace dravone
