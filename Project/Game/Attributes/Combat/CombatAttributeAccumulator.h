#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Combat/CombatAttribute.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

class Character;
class CombatAttribute;
class CombatAttributeResistances;

// The packets of one attack: damage, damage modifiers, defenses and defense
// modifiers, each list owning its packets, with the attack's own generator.
class CombatAttributeAccumulator
{
public:
    CombatAttributeAccumulator() = default;
    virtual ~CombatAttributeAccumulator();

    // Copies clone every packet.
    CombatAttributeAccumulator(const CombatAttributeAccumulator& other);
    // Replaces this accumulator's packets by clones of the other's (never
    // appending to its own lists), then restarts the generator from the
    // other's seed.
    CombatAttributeAccumulator& operator=(const CombatAttributeAccumulator& other);

    virtual RandomUniform& GetRandomGen() { return randomGen; }
    // True when the chance (percent) succeeds; chance 0 succeeds without a draw.
    virtual bool EvaluateChance(float chance);
    // What a value rolled with the chance is worth: 1 in an attack.
    virtual float GetChanceMultiplier(float /*chance*/) { return 1.0f; }

    void SetSeed(uint32_t value);
    uint32_t GetSeed() const { return seed; }
    void SetRegion(CombatAttributeRegion value) { region = value; }
    CombatAttributeRegion GetRegion() const { return region; }

    // Ownership passes; null is ignored.
    void AddDamage(CombatAttribute* packet);
    void AddDamageModifier(CombatAttribute* packet);
    void AddDefenseModifier(CombatAttribute* packet);
    // A defense that an earlier one merges is deleted; otherwise appended.
    void AddDefense(CombatAttribute* packet);
    // The same as AddDefense of a new CombatAttributeAbsDefense (restricted:
    // CombatAttributeAbsDefenseRestricted) of the type and value, held in a
    // resistance table instead of a packet of its own.
    void AddResistance(CombatAttributeType type, float value, bool restricted);

    // What `add` gives when it only ever adds the same resistances: run on an
    // empty accumulator of its own, it must add one resistance table and ask
    // no chance but 0 (so draw nothing). Null otherwise.
    static std::unique_ptr<CombatAttributeResistances> FixedResistances(
        const std::function<void(CombatAttributeAccumulator&)>& add);
    // Adds a table made by FixedResistances, the same as its `add` would,
    // when this accumulator answers chance 0 as the empty one did and holds
    // none of its types; false (nothing added) otherwise.
    bool AddFixedResistances(const CombatAttributeResistances& table);

    // Looks at the damage only.
    bool IsEmpty() const { return damage.empty(); }

    void ProcessDamage(const Character& owner, float percent, float offensiveReduction, float reductionPercent,
                       float reductionAbsolute);
    void ProcessDefense(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                        float reductionAbsolute);
    // Every defense acts on every damage packet, then the defenses go.
    void ExecuteDefense();
    void ExecuteDamage(Character& defender);
    float ProcessBluntDamageModifier(float modifier);
    void ReduceDamage(float percent);
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption);
    void ScaleDamage(float percent);
    // Drops every packet that must not be reflected.
    void FilterReflectDamage();

    // Adds to both sums; the caller zeroes them.
    void GetTotalDamage(float& absolute, float& overTime) const;
    void GetTotalDamageType(float& absolute, float& overTime, CombatAttributeType type) const;
    float GetTotalDefenseType(CombatAttributeType type) const;
    float GetTotalDefenseModifierType(CombatAttributeType type) const;

    void ClearDamage();
    void ClearDamageModifiers();
    void ClearDefense();
    void ClearDefenseModifiers();
    void Clear();

    // The packets as an attack arrived, kept for a copy of it that is only
    // known to be needed once the defender's defense has joined. Until then
    // the lists only grow, except that a joining defense may merge into one
    // already there: the defense alone is cloned.
    struct Arrival
    {
        std::size_t damage = 0;
        std::size_t damageModifiers = 0;
        std::size_t defenseModifiers = 0;
        std::vector<std::unique_ptr<CombatAttribute>> defense;
        CombatAttributeRegion region = FullyProtected;
    };
    Arrival MarkArrival() const;
    // Turns a copy taken since the mark back into the attack as it arrived:
    // what joined later goes, the defense is the one cloned at the mark.
    void RestoreArrival(Arrival&& arrival);

    const std::vector<CombatAttribute*>& GetDamage() const { return damage; }
    const std::vector<CombatAttribute*>& GetDamageModifiers() const { return damageModifiers; }
    // Spells the resistance tables out first: the list shows every defense
    // as its own packet.
    const std::vector<CombatAttribute*>& GetDefense();
    const std::vector<CombatAttribute*>& GetDefenseModifiers() const { return defenseModifiers; }

private:
    std::vector<CombatAttribute*> damage;
    std::vector<CombatAttribute*> damageModifiers;
    std::vector<CombatAttribute*> defense;
    std::vector<CombatAttribute*> defenseModifiers;
    // The types of the defense packets held, one bit each (all bits once a
    // type beyond 63 joins): a defense of a type not held merges with none.
    uint64_t defenseTypes = 0;
    void NoteDefenseType(const CombatAttribute& packet);
    bool HoldsDefenseType(CombatAttributeType type) const;
    RandomUniform randomGen;
    uint32_t seed = 0;
    CombatAttributeRegion region = FullyProtected;
};

// A generator that answers the midpoint of every range.
class MidpointRandom : public RandomUniform
{
public:
    int IGenerate(int low, int high) override { return (low + high) / 2; }
    float FGenerate(float low, float high) override { return (low + high) * 0.5f; }
};

// Runs the same packets for the numbers the interface shows: no chance is
// drawn, ranges give their midpoints and a chance weighs its value.
class CombatDisplayAccumulator : public CombatAttributeAccumulator
{
public:
    RandomUniform& GetRandomGen() override { return midpoint; }
    bool EvaluateChance(float) override { return true; }
    float GetChanceMultiplier(float chance) override;

private:
    MidpointRandom midpoint;
};

} // namespace GAME
