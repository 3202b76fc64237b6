/*
 * Keeps RGBA8 pixels in one flat byte array and reads, writes and fills them by column and row.
 * Both constructors leave the array at exactly width × height × 4 bytes or throw, and the pixel
 * methods rely on that. GetPixel and SetPixel go through Offset, which checks the bounds and finds
 * the first byte; FillRect clips first, then writes through SetPixel.
 */
#include "platform/Texture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
void CheckSize(const std::string& name, int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Texture \"" + name + "\": size must be positive, got " + std::to_string(width) +
                                    " x " + std::to_string(height));
}
} // namespace

Texture::Texture(std::string name, int width, int height, Rgba8 fill)
    : name_(std::move(name)), width_(width), height_(height) {
    // Reads name_ because name has been moved from. It must run before the casts below, which
    // would turn a negative side into a huge size.
    CheckSize(name_, width_, height_);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {
    CheckSize(name_, width_, height_);
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u;
    if (pixels_.size() != expected)
        throw std::invalid_argument("Texture \"" + name_ + "\": " + std::to_string(pixels_.size()) +
                                    " bytes given, " + std::to_string(expected) + " needed");
}

std::size_t Texture::Offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("Texture \"" + name_ + "\": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside");
    // In a texture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
}

Rgba8 Texture::GetPixel(int x, int y) const {
    const std::size_t o = Offset(x, y);
    return Rgba8(pixels_[o], pixels_[o + 1], pixels_[o + 2], pixels_[o + 3]);
}

void Texture::SetPixel(int x, int y, Rgba8 colour) {
    const std::size_t o = Offset(x, y);
    pixels_[o] = colour.r;
    pixels_[o + 1] = colour.g;
    pixels_[o + 2] = colour.b;
    pixels_[o + 3] = colour.a;
}

void Texture::FillRect(int x, int y, int w, int h, Rgba8 colour) {
    // Clip in 64 bits so that huge rectangles cannot overflow.
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    // The end is exclusive: x = -2 with w = 5 fills columns 0 to 2. A zero or negative w leaves
    // the range empty, so nothing is written.
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, width_);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, height_);
    for (long long py = y0; py < y1; ++py)
        for (long long px = x0; px < x1; ++px) SetPixel(static_cast<int>(px), static_cast<int>(py), colour);
}

} // namespace engine
