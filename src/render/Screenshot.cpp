/*
 * Turns a bottom-up pixel buffer into a PNG file in three steps: check the input, flip the rows
 * into a copy, then encode into memory and hand the bytes to OutputFile. Each step that fails goes
 * through one helper, which fills the optional error text and returns false.
 */
#include "render/Screenshot.h"

#include <cstring>

#include <stb_image_write.h>

#include "platform/OutputFile.h"

namespace render {

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                          std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    if (width <= 0 || height <= 0) return fail("screenshot size must be positive");
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // The row copies below rely on this exact size: a 2 x 3 image has a stride of 6 and needs 18
    // bytes.
    if (rgb.size() != stride * static_cast<std::size_t>(height)) {
        return fail("screenshot pixels do not match " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (path.empty()) return fail("no screenshot path");

    std::vector<std::uint8_t> flipped(rgb.size());
    // With a height of 3, output rows 0, 1 and 2 come from input rows 2, 1 and 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(flipped.data() + static_cast<std::size_t>(y) * stride,
                    rgb.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    }
    // Encoded in memory, then written as every output file is: never half a file, and never
    // over something that is not a regular file.
    std::string png;
    // It captures nothing, so that it converts to the plain function pointer stb expects; the
    // string arrives through the context pointer.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, flipped.data(), static_cast<int>(stride)))
        return fail("cannot encode the screenshot " + path);
    std::string why;
    if (!engine::OutputFile::Write(path, png, why)) return fail(why);
    return true;
}

} // namespace render
