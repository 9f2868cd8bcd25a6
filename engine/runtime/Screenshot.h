#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes RGBA rows (top row first) as a PNG, making the folder when needed. False on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace eng
