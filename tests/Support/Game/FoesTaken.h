#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {

// What one machine's foes took in a replayed fight: each foe's hits in the order they landed,
// and its life (−1 for a foe that is not there). Two machines that agree hold equal values.
struct FoesTaken
{
    std::vector<std::vector<CombatCharacter::Damage>> damage;
    std::vector<float> life;
    bool operator==(const FoesTaken&) const = default;

    template <class Ids>
    static FoesTaken Of(const Ids& ids)
    {
        FoesTaken taken;
        for (const uint32_t id : ids) {
            auto* foe = ObjectManager::Get()->GetObject<CombatCharacter>(id);
            taken.damage.push_back(foe != nullptr ? foe->damage : std::vector<CombatCharacter::Damage>{});
            taken.life.push_back(foe != nullptr ? foe->GetCurrentLife() : -1.0f);
        }
        return taken;
    }

    std::string Describe() const
    {
        std::string text;
        for (std::size_t i = 0; i < damage.size(); ++i) {
            text += "foe " + std::to_string(i) + " life " + std::to_string(life[i]) + ":";
            for (const CombatCharacter::Damage& hit : damage[i])
                text += " " + std::to_string(hit.amount) + "/" + std::to_string(hit.type);
            text += "\n";
        }
        return text;
    }
};

} // namespace GAME
