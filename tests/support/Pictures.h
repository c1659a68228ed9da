#pragma once
/// Pictures that tests write as files, so that what the engine loads is known to the byte.

#include "engine/gui/PixelBuffer.h"

#include <string>

namespace Koro::Testing
{

/// The picture as a PNG file of 8-bit RGBA rows, deflated in stored blocks: any decoder reads it.
std::string encodePng(const PixelBuffer& picture);

/// An opaque picture, so that it shows on screen as it is, whose every pixel differs from its neighbours up to 256
/// pixels a side: a shifted, mirrored or scaled copy shows.
PixelBuffer patternPicture(unsigned int width, unsigned int height);

} // namespace Koro::Testing
