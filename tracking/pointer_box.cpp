#include "tracking/pointer_box.h"

#include <algorithm>
#include <limits>

namespace {

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

PointerShape PointerShapeFromBitmaps(int32_t hotX, int32_t hotY, int32_t maskWidth, int32_t maskHeight,
                                     bool hasColour, int32_t colourHeight) {
    PointerShape shape;
    shape.hotX = hotX;
    shape.hotY = hotY;
    shape.width = std::max(maskWidth, 0);
    shape.height = std::max(hasColour ? colourHeight : maskHeight / 2, 0);
    return shape;
}

ScreenRect PointerPictureBox(ScreenPoint pointer, const PointerShape& shape, int32_t nominalWidth,
                             int32_t nominalHeight) {
    const int64_t width = std::max({int64_t{shape.width}, int64_t{nominalWidth}, int64_t{1}});
    const int64_t height = std::max({int64_t{shape.height}, int64_t{nominalHeight}, int64_t{1}});
    const int64_t hotX = std::clamp<int64_t>(shape.hotX, 0, width - 1);
    const int64_t hotY = std::clamp<int64_t>(shape.hotY, 0, height - 1);
    const int64_t left = int64_t{pointer.x} - hotX;
    const int64_t top = int64_t{pointer.y} - hotY;
    return {Clamp32(left), Clamp32(top), Clamp32(left + width), Clamp32(top + height)};
}
