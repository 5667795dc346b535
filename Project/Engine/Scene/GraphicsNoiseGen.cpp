#include "Engine/Scene/GraphicsNoiseGen.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

GraphicsNoiseGen::~GraphicsNoiseGen()
{
    TraceEngineCall("GraphicsNoiseGen::~GraphicsNoiseGen");
}

} // namespace GAME
