#include "render/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

namespace render {

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                          std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (width <= 0 || height <= 0) return fail("screenshot size must be positive");
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    if (rgb.size() != stride * static_cast<std::size_t>(height)) {
        return fail("screenshot pixels do not match " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (path.empty()) return fail("no screenshot path");

    std::vector<std::uint8_t> flipped(rgb.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(flipped.data() + static_cast<std::size_t>(y) * stride,
                    rgb.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    }
    const std::string aside = path + ".part";
    if (!stbi_write_png(aside.c_str(), width, height, 3, flipped.data(), static_cast<int>(stride))) {
        std::remove(aside.c_str());
        return fail("cannot write " + aside);
    }
    if (std::rename(aside.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(aside.c_str());
        return fail("cannot move the screenshot to " + path + ": " + reason);
    }
    return true;
}

} // namespace render
