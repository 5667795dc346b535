#pragma once

#include <cstdint>
#include <vector>

#include "Game/Characters/Character.h"

namespace GAME {

// A character that is part of the scenery rather than of the fight: no AI of
// its own beyond an optional stooge controller, which answers a hit by using
// the character's first skill on itself.
class AmbientCharacter : public Character
{
    GAME_DECLARE_CLASS(AmbientCharacter)

public:
    AmbientCharacter() = default;
    // Destroys a controller not yet handed over.
    ~AmbientCharacter() override;

    AmbientCharacter(const AmbientCharacter&) = delete;
    AmbientCharacter& operator=(const AmbientCharacter&) = delete;

    // Creates the controller, handed over at InitialUpdate: on a network
    // client always the stub, in the editor the editor's, otherwise a stooge
    // when "controllerType" is "Stooge" (none for any other value). Then the
    // skills "skillName1" to "skillName15", and the first skill ("skill1").
    void Load(const LoadTable& table) override;
    // Hands the controller over; a character without a team joins the
    // monsters' default one.
    void InitialUpdate() override;
    // To the controller only, when there is one: ambient characters call no
    // allies.
    void UnderAttack(unsigned attackerId) override;

    // The id of the skill "skill1" names; 0 for none.
    uint32_t GetSkillId1() const { return skillId1; }

    // Life, mana, the abilities heading, the pet-displayable skills with a
    // level, or the bare hands' damage when none is shown.
    void CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;

private:
    void DestroyPendingController();

    uint32_t skillId1 = 0;
    // Held by id: a teardown that destroys every object may take the
    // controller before the character.
    uint32_t pendingControllerId = 0;
};

} // namespace GAME
