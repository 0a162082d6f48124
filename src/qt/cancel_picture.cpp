#include "qt/cancel_picture.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace brenvoll::qt {

namespace {

// Every pixel of the bottom-left pixel's colour becomes transparent.
void MakeGroundTransparent(QImage& image) {
  const QRgb ground = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == ground) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
}

}  // namespace

QPixmap CancelPicture() {
  QImage image(kCancelPictureSize, kCancelPictureSize, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 255));
  {
    // No antialiasing: every pixel is either the cross or the ground.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(204, 0, 0), 3, Qt::SolidLine, Qt::SquareCap));
    const int inset = 5;
    const int far = kCancelPictureSize - 1 - inset;
    painter.drawLine(inset, inset, far, far);
    painter.drawLine(inset, far, far, inset);
  }
  MakeGroundTransparent(image);
  return QPixmap::fromImage(image);
}

}  // namespace brenvoll::qt
