#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// A "Shaders/Filter.ssh" for tests, with a section for every card
// generation. Its parameters feed pixel registers 0 to 7 (sampleOffset0 to
// 7), 8 and 9 (sampleWeight0 and 1), 10 (extractConst) and 11 (saturation);
// "texture" is stage 0's texture, "blendDstFactor" the destination blend
// (Zero by default); sampling is linear and clamped. A style is written for
// each program text that is not empty.
struct FilterShaderPrograms
{
    std::string normal;
    std::string alphaMask;
    std::string extractHot;
};

std::vector<uint8_t> MakeFilterShaderFile(const FilterShaderPrograms& programs);

} // namespace GAME
