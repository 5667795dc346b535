#include "Engine/Scene/GraphicsNoiseGen.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

GraphicsNoiseGen::~GraphicsNoiseGen()
{
    TraceEngineCall("GraphicsNoiseGen::~GraphicsNoiseGen");
}

} // namespace GAME
