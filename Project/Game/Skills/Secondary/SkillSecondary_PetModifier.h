#pragma once

#include <string>

#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// Raises a named skill of the pets its primary has just spawned.
class SkillSecondary_PetModifier : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_PetModifier)

public:
    SkillSecondary_PetModifier() { kindLabel = "^bSecondary Skill - Pet Modifier"; }

    // The pet skill's record (or the buff it names) gives the name, profile
    // and resources.
    void Load(const LoadTable& table) override;
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;

    const std::string& GetPetSkillName() const { return petSkillName; }

private:
    std::string petSkillName;
};

} // namespace GAME
