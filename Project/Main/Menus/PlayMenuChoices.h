#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Framework/GameInfo.h"

namespace GAME {

// The play menu's choices that outlive the screen: the menu manager keeps one
// of these, the screen reads and writes it, and the state file stores the
// network role and the internet flag.
struct PlayMenuChoices
{
    int networkRole = 0;  // 0 single player, 1 client, 2 server
    int internet = 1;     // 0 LAN, 1 internet
    bool campaign = true;
    // Of the selected character; 0 when none.
    int characterLevel = 0;
    int greatestDifficultyCompleted = 0;
    // The chosen character's description, for GameInfo::SetPlayerInfo.
    std::string classTag;
    std::string cinematicText;
    std::string tunicTexture;
    std::vector<GameInfoAttachedInventoryItem> attachedItems;
    int32_t level = 0;
    int32_t language = 0;
    bool isMale = false;

    // Hands the stored description to the information with a name.
    void ApplyPlayerInfo(GameInfo& info, const std::u16string& name) const
    {
        info.SetPlayerInfo(name, tunicTexture, attachedItems, level, classTag, isMale, language, cinematicText);
    }
};

} // namespace GAME
