#include "Engine/Models/GMIEffect.h"

namespace GAME {

void GMIEffect::SetShaderParameters(const GraphicsShader2* /*shader*/) {}

} // namespace GAME
