#include "io/gzip_device.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace dravone {

namespace {
constexpr qint64 kInputPieceBytes = 1 << 16;
// zlib's window bits for a 32 KiB window, plus 32: accept a gzip or a zlib header.
constexpr int kAnyHeaderWindowBits = 15 + 32;
} // namespace

struct GzipDevice::Inflater {
    z_stream stream{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&stream, kAnyHeaderWindowBits) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

GzipDevice::GzipDevice(std::unique_ptr<QIODevice> source) : source_(std::move(source)) {}

GzipDevice::~GzipDevice() = default;

bool GzipDevice::open(OpenMode mode)
{
    if (!source_ || mode.testFlag(WriteOnly))
        return false;
    if (!source_->isOpen() && !source_->open(ReadOnly))
        return false;
    inflater_ = std::make_unique<Inflater>();
    if (!inflater_->ready || !source_->isReadable())
        return false;
    input_.clear();
    finished_ = damaged_ = false;
    return QIODevice::open(mode);
}

void GzipDevice::close()
{
    inflater_.reset();
    QIODevice::close();
}

qint64 GzipDevice::readData(char* data, qint64 maxSize)
{
    if (finished_ || !inflater_ || maxSize <= 0)
        return finished_ ? -1 : 0;
    z_stream& z = inflater_->stream;
    const auto room = static_cast<uInt>(std::min<qint64>(maxSize, std::numeric_limits<uInt>::max()));
    z.next_out = reinterpret_cast<Bytef*>(data);
    z.avail_out = room;
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            input_ = source_->read(kInputPieceBytes);
            if (input_.isEmpty()) { // the file ended: whole only at the end of a member
                finished_ = true;
                damaged_ = z.total_in > 0;
                break;
            }
            z.next_in = reinterpret_cast<Bytef*>(input_.data());
            z.avail_in = static_cast<uInt>(input_.size());
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            // Another member may follow; what stands after the last one ends the stream.
            inflateReset(&z); // counts from zero again: a member begun and cut off is damage
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            finished_ = damaged_ = true;
            break;
        }
    }
    const qint64 produced = room - z.avail_out;
    return produced > 0 || !finished_ ? produced : -1;
}

} // namespace dravone
