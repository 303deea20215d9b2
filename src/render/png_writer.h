// PNG bytes of an image, encoded directly with libpng, with settings chosen for drawings: as
// small as Qt's own PNG writer makes them, in a fraction of its time.
#pragma once

#include <QByteArray>
#include <QImage>

namespace dravone {

// The image as 8-bit RGBA (with its alpha straight, not premultiplied), or grey with or without
// alpha when every pixel is grey (and opaque) so that nothing is lost, with its resolution
// (pHYs, pixels per metre) and every text entry of the image as a tEXt chunk, or zTXt when long
// (keys and text in Latin-1). Empty bytes for a null image or when libpng fails.
QByteArray writePng(const QImage& image);

} // namespace dravone
