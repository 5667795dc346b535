#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/TriggerToken.h"
#include "Game/Control/ControllerCombat.h"

namespace GAME {

// The controller of the local player's character. So far it keeps, in
// order, the names of the trigger tokens it was asked to bestow; handing
// them to the player comes with the quests.
class ControllerPlayer : public ControllerCombat
{
    GAME_DECLARE_CLASS(ControllerPlayer)

public:
    ControllerPlayer() = default;

    void BestowToken(const TriggerToken& token) { bestowedTokens.push_back(token.GetName()); }
    const std::vector<std::string>& GetBestowedTokens() const { return bestowedTokens; }

private:
    std::vector<std::string> bestowedTokens;
};

} // namespace GAME
