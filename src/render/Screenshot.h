#pragma once
// PNG screenshots: RGB pixels as GL reads them (bottom row first) written top row first, the
// order image files keep.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Screenshot {
public:
    /// Writes `rgb` (width x height x 3 bytes, bottom row first) to `path` as an 8-bit RGB PNG.
    /// The file is written with engine::OutputFile: complete or not at all, and never over what
    /// is not a regular file. False, with
    /// `error` set when given, when the size does not match or the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                         std::string* error = nullptr);
};

} // namespace render
