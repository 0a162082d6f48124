#pragma once

#include <QPixmap>

namespace brenvoll::qt {

inline constexpr int kCancelPictureSize = 24;

// The cancel button's picture: a red diagonal cross on a magenta ground, with
// the ground (the colour of the bottom-left pixel) made transparent.
QPixmap CancelPicture();

}  // namespace brenvoll::qt
