#include "render/png_writer.h"

#include <png.h>
#include <zlib.h>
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

// The encoding itself: no object with a destructor lives here, since an error jumps out.
bool encode(png_structp png, png_infop info, const QImage& rgba, std::vector<png_text>& chunks)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (rgba.dotsPerMeterX() > 0 && rgba.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(rgba.dotsPerMeterX()),
                     static_cast<png_uint_32>(rgba.dotsPerMeterY()), PNG_RESOLUTION_METER);
    if (!chunks.empty())
        png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_set_compression_level(png, kZlibLevel);
    png_set_compression_strategy(png, kZlibStrategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilters);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray writePng(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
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
    const bool written = encode(png, info, rgba, chunks);
    png_destroy_write_struct(&png, &info);
    return written ? out : QByteArray();
}

} // namespace dravone
