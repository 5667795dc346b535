#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"

namespace GAME {

// One saved character as the front end lists it.
struct CharacterListEntry
{
    std::u16string name;       // the folder name without its leading '_'
    std::u16string classText;  // localized class name; detailed scans only
    int level = 0;             // detailed scans only
    bool nonDefaultClass = false;
    bool campaign = false;     // found in a campaign folder (kind 0 or 2)
    UniqueId uniqueId;
    uint32_t previewObjectId = 0;  // the loaded preview player, 0 until loaded
};

// Appends the characters of a save folder of a kind (0 base game campaign, 1
// base game custom, 2 campaign, 3 custom): every sub-folder "_" + name whose
// "Player.chr" (or, when that does not read, the one in its backup folder)
// stores exactly that name. Order: as the folder yields its entries.
void ScanCharacterFolder(std::vector<CharacterListEntry>& list, int kind, bool detailed);
// The same over a folder given by path (ending in '/').
void ScanCharacterFolder(std::vector<CharacterListEntry>& list, const std::string& folder, int kind,
                         bool detailed);

} // namespace GAME
