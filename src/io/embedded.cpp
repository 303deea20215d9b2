#include "io/embedded.h"

#include "io/native_json.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace dravone {

namespace {

constexpr QLatin1StringView kImageKey("dravone");

// Only base64 characters between the tags: a payload broken over lines is not recognised.
const QRegularExpression& svgCarrierPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<metadata id=\"dravone\">([A-Za-z0-9+/=]*)</metadata>"));
    return pattern;
}

// The most JSON one carrier expands to. A thousand structures take a few megabytes; a
// compressed payload of a few kilobytes could otherwise claim gigabytes.
constexpr qsizetype kMaxCarriedJson = qsizetype(64) << 20;

// One compressor per thread, kept for the life of the thread: its tables take a few hundred
// kilobytes, which cost more to set up than compressing a drawing's JSON does.
struct CompressorRelease
{
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// libdeflate at level 6 writes a zlib stream in half the time zlib's best level took and 4%
// smaller over the NCI sample and the real files (13% at ten thousand atoms, where a drawing
// repeats itself); any zlib reader expands it, so pictures written before read as before.
constexpr int kCompressionLevel = 6;

// The bytes as a zlib stream.
QByteArray deflated(const QByteArray& bytes)
{
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorRelease> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor)
        return {};
    const auto size = static_cast<size_t>(bytes.size());
    QByteArray out(static_cast<qsizetype>(libdeflate_zlib_compress_bound(compressor.get(), size)),
                   Qt::Uninitialized);
    const size_t written = libdeflate_zlib_compress(compressor.get(), bytes.constData(), size, out.data(),
                                                    static_cast<size_t>(out.size()));
    if (written == 0)
        return {};
    out.truncate(static_cast<qsizetype>(written));
    return out;
}

// The carrier's payload: the compact JSON, deflated (a zlib stream) and in base64, so that a
// large drawing stays small in SVG text and within what PNG readers expand by default.
QByteArray carrierPayload(const Document& doc)
{
    return deflated(writeDocumentJson(doc, JsonLayout::Compact)).toBase64();
}

// The zlib stream expanded, or nothing when it is damaged or expands beyond `limit` bytes.
std::optional<QByteArray> inflateBounded(const QByteArray& stream, qsizetype limit)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = static_cast<uInt>(stream.size());
    QByteArray out;
    char chunk[1 << 16];
    int status = Z_OK;
    while (status == Z_OK && out.size() <= limit) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        status = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END || out.size() > limit)
        return std::nullopt;
    return out;
}

// The document of a payload: JSON as pictures held it before payloads were compressed, or a
// zlib stream of it.
std::optional<Document> documentOfPayload(const QByteArray& bytes)
{
    if (bytes.trimmed().startsWith('{'))
        return readDocumentJson(bytes);
    const std::optional<QByteArray> json = inflateBounded(bytes, kMaxCarriedJson);
    return json ? readDocumentJson(*json) : std::nullopt;
}

bool looksLikePng(const QByteArray& content)
{
    return content.startsWith("\x89PNG");
}

// libpng reports corrupt data with its own messages on standard error, from inside Qt's
// decoder. The engine writes nothing to the console, so while an image decodes, standard
// error points at the null device.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0)
            return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0)
            ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStandardError()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

QImage decodePng(const QByteArray& content)
{
    const QuietStandardError quiet;
    return QImage::fromData(content, "PNG");
}

} // namespace

bool pngChunksFit(const QByteArray& content)
{
    constexpr qsizetype kSignature = 8;
    constexpr qsizetype kFrame = 12; // length, type and CRC around each chunk's data
    qsizetype pos = kSignature;
    while (pos + kFrame <= content.size()) {
        const auto byte = [&](qsizetype i) { return quint32(quint8(content[pos + i])); };
        const quint32 length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > quint64(content.size() - pos - kFrame))
            return false;
        if (content.mid(pos + 4, 4) == "IEND")
            return true;
        pos += kFrame + qsizetype(length);
    }
    return true; // what is left is too short for a chunk; libpng reports the truncation
}

QByteArray embedDocumentInSvg(const QByteArray& svg, const Document& doc)
{
    const qsizetype tag = svg.indexOf("<svg");
    const qsizetype tagEnd = tag < 0 ? -1 : svg.indexOf('>', tag);
    if (tagEnd < 0)
        return svg;
    // The picture with the carrier after its opening tag, put together in one piece.
    constexpr QByteArrayView open("\n<metadata id=\"dravone\">");
    constexpr QByteArrayView close("</metadata>");
    const QByteArray payload = carrierPayload(doc);
    const QByteArrayView picture(svg);
    QByteArray result;
    result.reserve(picture.size() + open.size() + payload.size() + close.size());
    result.append(picture.first(tagEnd + 1)).append(open).append(payload).append(close).append(picture.sliced(tagEnd + 1));
    return result;
}

void embedDocumentInImage(QImage& image, const Document& doc)
{
    image.setText(kImageKey, QString::fromLatin1(carrierPayload(doc)));
}

std::optional<Document> readEmbeddedDocument(const QByteArray& content)
{
    if (looksLikePng(content)) {
        if (!pngChunksFit(content))
            return std::nullopt;
        const QImage image = decodePng(content);
        const QString text = image.text(kImageKey);
        // Older pictures hold the JSON itself; newer ones its compressed payload in base64.
        return documentOfPayload(text.trimmed().startsWith(QLatin1Char('{'))
                                     ? text.toUtf8()
                                     : QByteArray::fromBase64(text.toLatin1()));
    }
    const QRegularExpressionMatch match = svgCarrierPattern().match(QString::fromUtf8(content));
    if (!match.hasMatch())
        return std::nullopt;
    return documentOfPayload(QByteArray::fromBase64(match.captured(1).toLatin1()));
}

} // namespace dravone
