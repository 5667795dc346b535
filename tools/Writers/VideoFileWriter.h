#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Writes short movies for tests with the system's encoders: one solid
// colour (R, G, B) a frame, uncompressed pictures in a NUT container,
// optionally with a silent 16-bit sound track. False when a step fails.
bool WriteSolidColorVideo(const std::string& path, int width, int height, int framesPerSecond,
                          const std::vector<std::array<uint8_t, 3>>& colors, bool withSound);

} // namespace GAME
