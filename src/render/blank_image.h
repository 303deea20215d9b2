// The transparent image a PNG picture is painted on.
#pragma once

#include <QImage>
#include <QSize>

namespace dravone {

// A transparent ARGB32 premultiplied image of `size` pixels; null when it cannot be allocated.
// A large image is mapped straight from the kernel (in huge pages where the kernel has them)
// with every page made present in one call: the kernel hands the pages over zeroed, which is
// transparent, and the page fault a heap allocation takes on each 4 KB of a fresh image costs
// more than painting and encoding the page.
QImage blankImage(QSize size);

} // namespace dravone
