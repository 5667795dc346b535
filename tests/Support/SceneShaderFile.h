#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The style names the renderers select, in the order the shader files list
// them: the scene renderer's styles, the light styles, "shadow",
// "pLightShadowStyle", "mask" and "reflectionStyle".
const std::vector<std::string>& SceneStyleNames();

// A ".ssh" file for the card generation with every style of SceneStyleNames
// (no states) and every parameter the renderers set, so that a test can read
// back what was set; its programs are text the headless device takes as is.
std::vector<uint8_t> WriteSceneShaderFile(const std::string& generation);

} // namespace GAME
