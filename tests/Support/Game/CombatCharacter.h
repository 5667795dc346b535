#pragma once

#include <string>
#include <vector>

#include <memory>

#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Characters/Character.h"

namespace GAME {

// A character that records what combat packets do to it: the damage it is
// dealt and the calls of the combat manager they make. Its defense cap is
// whatever the test sets, and it adds the test's own attribute values and
// modifiers to its totals.
class CombatCharacter : public Character
{
    GAME_DECLARE_CLASS(CombatCharacter)

public:
    // The record class that makes one (defined beside the class's
    // registration, so a test naming it links the registration in).
    static std::string RecordClass();

    struct Damage
    {
        float amount;
        int32_t kind;
        CombatAttributeType type;
        bool operator==(const Damage&) const = default;
    };
    struct Join
    {
        unsigned leader;
        int ms;
        bool operator==(const Join&) const = default;
    };

    bool ApplyDamage(float amount, const PlayStatsDamageType& type, CombatAttributeType damageType) override;
    float GetDefenseAttributeCap() const override { return defenseCap; }
    void CombatAddCooldownDamage(int ms) override { cooldownDamage.push_back(ms); }
    void CombatAddLifeLeechDamage(float percent) override
    {
        lifeLeech.push_back(percent);
        Character::CombatAddLifeLeechDamage(percent);
    }
    // Also reads the attribute pak its record names ("attributePakRecord"),
    // whose character, defense and retaliation attributes it contributes as
    // a buff would.
    void Load(const LoadTable& table) override;
    void ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    void CombatExertInfluenceTaunt(float value) override { taunts.push_back(value); }
    void JoinMe(unsigned leader, int ms, bool, bool) override { joins.push_back({leader, ms}); }
    unsigned GetConvertLevel() const override { return convertLevel; }
    void ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const override;

    struct Contribution
    {
        CharAttributeType type;
        float value;
        bool modifier;
    };
    std::vector<Contribution> contributions;

    std::unique_ptr<AttributePak> pak;
    float defenseCap = 0.0f;
    unsigned convertLevel = 1;
    std::vector<Damage> damage;
    std::vector<int> cooldownDamage;
    std::vector<float> lifeLeech;
    std::vector<float> taunts;
    std::vector<Join> joins;
};

} // namespace GAME
