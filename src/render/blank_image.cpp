#include "render/blank_image.h"

#include <cstddef>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dravone {

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
constexpr std::size_t kBytesPerPixel = 4;

QImage heapImage(QSize size)
{
    QImage image(size, kFormat);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

#if defined(__linux__)

// From this size on an image is mapped. glibc's malloc serves a block of up to 32 MiB again from
// the memory the block before it freed, which costs less than a mapping; a larger block it maps
// afresh on every call, without huge pages, so that each of its 4 KB pages faults.
constexpr std::size_t kMappedBytes = std::size_t(32) << 20;
// Mappings are whole huge pages, so that the last part of the image is one too.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct Mapping {
    void* address;
    std::size_t length;
};

void unmap(void* info)
{
    const Mapping* mapping = static_cast<const Mapping*>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

// Null when the kernel refuses the mapping.
QImage mappedImage(QSize size, std::size_t bytesPerLine, std::size_t bytes)
{
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return {};
    // Both are requests: without them the pages are still zeroed, one fault at a time.
    madvise(address, length, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    madvise(address, length, MADV_POPULATE_WRITE);
#endif
    auto* mapping = new Mapping{address, length};
    QImage image(static_cast<uchar*>(address), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine),
                 kFormat, unmap, mapping);
    if (image.isNull())
        unmap(mapping); // Qt keeps the clean-up only for an image it made
    return image;
}

#endif

} // namespace

QImage blankImage(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
#if defined(__linux__)
    const std::size_t bytesPerLine = static_cast<std::size_t>(size.width()) * kBytesPerPixel;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
    if (bytes >= kMappedBytes)
        return mappedImage(size, bytesPerLine, bytes);
#endif
    return heapImage(size);
}

} // namespace dravone
