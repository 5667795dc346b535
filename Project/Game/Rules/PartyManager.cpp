#include "Game/Rules/PartyManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void PartyManager::Update()
{
    TraceEngineCall("PartyManager::Update");
}

void PartyManager::CreateResources()
{
    TraceEngineCall("PartyManager::CreateResources");
}

void PartyManager::DestroyResources()
{
    TraceEngineCall("PartyManager::DestroyResources");
}

bool PartyManager::AreInPartyTogether(uint32_t first, uint32_t second) const
{
    return first == second;
}

void PartyManager::HandlePartyInvite(uint32_t /*player*/, int32_t /*party*/)
{
    // The invitation's dialog comes with the party rules.
    TraceEngineCall("PartyManager::HandlePartyInvite");
}

} // namespace GAME
