#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Game/Items/Loot/LootPicks.h"

namespace GAME {

class RandomUniform;

// A weighted list of affix records (or of further randomizer tables),
// filled from its record for one choice.
class LootRandomizerTable : public Object
{
    GAME_DECLARE_CLASS(LootRandomizerTable)

public:
    static constexpr unsigned TableIterations = 70;

    // Loads the record only when its "Class" is exactly this class's name.
    virtual bool ManualLoad(const std::string& record);
    // Reaching pick into `out`; empty when the entries run out first.
    virtual void GetRandomizerName(std::string& out, RandomUniform& random) const;

    const std::vector<LootEntry>& GetEntries() const { return entries; }

private:
    std::vector<LootEntry> entries;
    uint32_t total = 0;
};

} // namespace GAME
