#include "Engine/Audio/Jukebox.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void Jukebox::Update(int /*milliseconds*/)
{
    TraceEngineCall("Jukebox::Update");
}

void Jukebox::Clean()
{
    TraceEngineCall("Jukebox::Clean");
}

Jukebox::~Jukebox()
{
    TraceEngineCall("Jukebox::~Jukebox");
}

} // namespace GAME
