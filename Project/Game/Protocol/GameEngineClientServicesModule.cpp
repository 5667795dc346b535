#include "Game/Protocol/GameEngineClientServicesModule.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void GameEngineClientServicesModule::Update(int milliseconds)
{
    TraceEngineCall("GameEngineClientServicesModule::Update");
    playerManager->Update(milliseconds);
}

} // namespace GAME
