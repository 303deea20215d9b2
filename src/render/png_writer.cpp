#include "render/png_writer.h"

#include <png.h>
#include <zlib.h>
#include <algorithm>
#include <vector>

namespace dravone {

namespace {

// Rows unfiltered and deflated as runs: a drawing is mostly runs of one colour, and run-length
// matching finds them as well as full matching at a fraction of its time (and a filter
// choice per row costs more than it saves here).
constexpr int kZlibLevel = 1;
constexpr int kRowFilters = PNG_FILTER_NONE;
constexpr int kZlibStrategy = Z_RLE;
// A text longer than this is stored deflated (zTXt): the embedded document in base64 shrinks by
// a quarter.
constexpr qsizetype kLongText = 40;

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flushNothing(png_structp) {}

// libpng reports errors by long jump, and the engine writes nothing to the console.
[[noreturn]] void failQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// tEXt or zTXt chunks of key, text pairs; the pairs must outlive the chunks.
std::vector<png_text> textChunks(const std::vector<QByteArray>& texts)
{
    std::vector<png_text> chunks;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        png_text chunk{};
        chunk.compression = texts[i + 1].size() > kLongText ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(texts[i].constData());
        chunk.text = const_cast<char*>(texts[i + 1].constData());
        chunk.text_length = static_cast<png_size_t>(texts[i + 1].size());
        chunks.push_back(chunk);
    }
    return chunks;
}

// The fewest channels that hold every pixel exactly: most drawings are black on transparent
// (grey and alpha, half the bytes to compress) or on white (grey alone, a quarter).
int colourType(const QImage& image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
        format != QImage::Format_RGB32)
        return PNG_COLOR_TYPE_RGB_ALPHA;
    bool opaque = true;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Premultiplied channels are equal exactly when the straight ones are.
            const QRgb pixel = pixels[x];
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return PNG_COLOR_TYPE_RGB_ALPHA;
            opaque = opaque && qAlpha(pixel) == 255;
        }
    }
    return opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA;
}

// Rows of the image in the colour type's channels, converted a strip at a time to straight
// RGBA by Qt's own conversion (the one its PNG writer uses), so that the whole image is never
// copied at once.
class StraightRows {
public:
    StraightRows(const QImage& image, int colourType)
        : image_(image), colourType_(colourType), grey_(static_cast<std::size_t>(image.width()) * 2)
    {
    }

    int colourType() const { return colourType_; }

    const png_byte* row(int y)
    {
        if (strip_.isNull() || y < first_ || y >= first_ + strip_.height()) {
            first_ = y;
            const int rows = std::min(kStripRows, image_.height() - y);
            const QImage view(image_.constScanLine(y), image_.width(), rows, image_.bytesPerLine(), image_.format());
            strip_ = view.convertToFormat(QImage::Format_RGBA8888);
        }
        const png_byte* rgba = strip_.constScanLine(y - first_);
        if (colourType_ == PNG_COLOR_TYPE_RGB_ALPHA)
            return rgba;
        const int channels = colourType_ == PNG_COLOR_TYPE_GRAY ? 1 : 2;
        png_byte* out = grey_.data();
        const int width = image_.width();
        for (int x = 0; x < width; ++x, rgba += 4, out += channels) {
            out[0] = rgba[0];
            if (channels == 2)
                out[1] = rgba[3];
        }
        return grey_.data();
    }

private:
    static constexpr int kStripRows = 32;
    const QImage& image_;
    int colourType_;
    QImage strip_;
    int first_ = 0;
    std::vector<png_byte> grey_;
};

// The encoding itself: no object with a destructor lives here, since an error jumps out.
bool encode(png_structp png, png_infop info, const QImage& image, std::vector<png_text>& chunks,
            StraightRows& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 rows.colourType(), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                     static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    if (!chunks.empty())
        png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    // Texts are a few kilobytes: small tables for them (see the embedded document's carrier).
    png_set_text_compression_window_bits(png, 12);
    png_set_text_compression_mem_level(png, 5);
    png_set_compression_level(png, kZlibLevel);
    png_set_compression_strategy(png, kZlibStrategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilters);
    png_write_info(png, info);
    const int height = image.height();
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_byte*>(rows.row(y)));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray writePng(const QImage& image)
{
    if (image.isNull())
        return {};
    StraightRows rows(image, colourType(image));
    std::vector<QByteArray> texts; // key, text, key, text...
    for (const QString& key : image.textKeys()) {
        // PNG keywords are 1 to 79 Latin-1 characters.
        const QByteArray keyword = key.left(79).toLatin1();
        if (keyword.isEmpty())
            continue;
        texts.push_back(keyword);
        texts.push_back(image.text(key).toLatin1());
    }
    std::vector<png_text> chunks = textChunks(texts);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    const bool written = encode(png, info, image, chunks, rows);
    png_destroy_write_struct(&png, &info);
    return written ? out : QByteArray();
}

} // namespace dravone
