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

void Jukebox::StartAmbient()
{
    TraceEngineCall("Jukebox::StartAmbient");
}

void Jukebox::StartMusic()
{
    TraceEngineCall("Jukebox::StartMusic");
}

void Jukebox::StopAmbient(int /*fadeMilliseconds*/)
{
    TraceEngineCall("Jukebox::StopAmbient");
}

void Jukebox::StopMusic()
{
    TraceEngineCall("Jukebox::StopMusic");
}

void Jukebox::EndEventMusic(int /*fadeMilliseconds*/)
{
    TraceEngineCall("Jukebox::EndEventMusic");
}

Jukebox::~Jukebox()
{
    TraceEngineCall("Jukebox::~Jukebox");
}

} // namespace GAME
