#include "Engine/Audio/Jukebox.h"

#include "Engine/Core/EngineCallTrace.h"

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
