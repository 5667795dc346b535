#pragma once

#include <string>
#include <vector>

#include "Engine/Triggers/TriggerToken.h"
#include "Game/Control/ControllerAI.h"

namespace GAME {

// The controller of the local player's character. Tokens it bestows go to
// its character when that is a player, which takes them over at its next
// update; it also keeps their names, in order.
class ControllerPlayer : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerPlayer)

public:
    ControllerPlayer() = default;

    void BestowToken(const TriggerToken& token);
    const std::vector<std::string>& GetBestowedTokens() const { return bestowedTokens; }

private:
    std::vector<std::string> bestowedTokens;
};

} // namespace GAME
