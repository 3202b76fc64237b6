#pragma once
// A texture as data: a name, a size and RGBA8 pixels. Content code builds one, then shares it
// read-only as std::shared_ptr<const Texture>; the renderer uploads the pixels and chooses the
// sampling (the game's pixel art wants point sampling).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

/// One pixel: red, green, blue, alpha, 0..255 each.
using Rgba8 = glm::u8vec4;

class Texture {
public:
    /// A `width` × `height` texture filled with `fill` (transparent black by default).
    /// Throws std::invalid_argument when a side is not positive.
    Texture(std::string name, int width, int height, Rgba8 fill = Rgba8(0, 0, 0, 0));
    /// A texture over ready pixels: `rgba` holds width × height × 4 bytes, rows from the bottom.
    /// Throws std::invalid_argument when a side is not positive or the size does not match.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixels, 4 bytes each, row by row; row 0 is the bottom row (v = 0), as GL uploads it.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    /// The pixel at column `x`, row `y` (from the bottom). Throws std::out_of_range outside.
    Rgba8 GetPixel(int x, int y) const;
    /// Writes one pixel. Throws std::out_of_range outside the texture.
    void SetPixel(int x, int y, Rgba8 colour);
    /// Fills the rectangle of `w` × `h` pixels at (`x`, `y`), clipped to the texture.
    void FillRect(int x, int y, int w, int h, Rgba8 colour);

private:
    std::size_t Offset(int x, int y) const;

    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
