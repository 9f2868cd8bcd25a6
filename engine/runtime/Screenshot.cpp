/*
 * Saves RGBA pixels from memory as a PNG through stb_image_write, after checking size and folder.
 */
#include "engine/runtime/Screenshot.h"

#include <filesystem>
#include <system_error>

#include <stb_image_write.h>

namespace eng {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    std::error_code ec;
    auto dir = std::filesystem::path(path).parent_path();
    // With `ec` a folder failure does not throw; the result of the write decides.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng
