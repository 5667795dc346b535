#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class CombatAttributeAccumulator;
class IOStream;
struct Bonus;

// The bio's replicated state.
struct CharacterBioReplicaInfo
{
    uint32_t currentLife = 0;
    uint32_t currentMana = 0;
    bool tainted = false;
    uint32_t baseLife = 0;
    uint32_t baseMana = 0;
    uint32_t baseStrength = 0;
    uint32_t baseDexterity = 0;
    uint32_t baseIntelligence = 0;

    // Little-endian words in field order, the flag as a word of 0 or 1.
    void Write(BinaryWriter& writer) const;
    // False when the bytes run out.
    bool Read(BinaryReader& reader);
    bool operator==(const CharacterBioReplicaInfo&) const = default;
};

// What a bio asks of the character that carries it; the character implements it.
class CharacterBioHost
{
public:
    // Adds what the character's equipment, skills, other sources and game balance give.
    virtual void AddBioCharAttributes(CharAttributeAccumulator& totals) const = 0;
    virtual unsigned GetBioCharLevel() const = 0;
    // Life that regeneration gave back, for the character's play statistics.
    virtual void AddRegeneratedLife(float life) = 0;

protected:
    ~CharacterBioHost() = default;
};

// A character's life and mana: its base attributes, the totals of every
// contribution, regeneration by the designer's formulas, slow pools fed in
// over time and mana costs drained over time.
class CharacterBio : public EquationInterface<float>
{
public:
    static constexpr const char* kRegenRecord = "Records/Game/HealthManaRegen.dbr";
    static constexpr int kCountdownMaximum = 250;
    static constexpr int kCountdownMinimum = 50;

    CharacterBio() = default;
    ~CharacterBio() override = default;
    CharacterBio(const CharacterBio&) = delete;
    CharacterBio& operator=(const CharacterBio&) = delete;

    bool GetDesignerVariable(const char* name, float& value) override;

    // ---- Attributes ----
    float GetAttribute(CharAttributeType type) const { return totals.GetValue(type); }
    float GetModifier(CharAttributeType type) const { return totals.GetModifier(type); }
    const CharAttributeAccumulator& GetCharAttributes() const { return totals; }
    float GetBaseCharAttribute(CharAttributeType type) const { return baseTotals.GetValue(type); }
    // Adds the store at the difficulty's level without clearing.
    void GetBaseCharAttributes(CharAttributeAccumulator& accumulator) const;
    void ReloadBaseAttrAcc();
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    float GetLifeLimit() const { return totals.GetValue(CharAttributeType_Life); }
    float GetManaLimit() const { return totals.GetValue(CharAttributeType_Mana); }
    float GetCurrentLife() const { return currentLife > 0.0f ? currentLife : 0.0f; }
    float GetCurrentMana() const { return currentMana > 0.0f ? currentMana : 0.0f; }
    float GetLifePotential() const;
    float GetManaPotential() const;
    float GetManaReserve() const;
    float GetLifeRegenValue(float regen, float regenModifier, float seconds);
    float GetManaRegenValue(float regen, float regenModifier, float seconds);

    // ---- Resource changes ----
    void AddLifeFast(float amount);
    void AddManaFast(float amount);
    void AddLifeSlow(float amount);
    void AddManaSlow(float amount);
    void SubtractLife(float amount);
    // The mana leaves over the following steps.
    void SubtractMana(float amount);
    void TakeBonus(const Bonus& bonus, bool slow);
    float GetBonusLifeAmount(const Bonus& bonus) const;
    void IncrementBaseAttribute(CharAttributeType type, float delta);
    void SetAcceleratedLifeRegen(bool value) { acceleratedRegen = value; }
    void ReloadValues() { reloadValues = true; }
    void BalanceHasChanged();
    // Only after the first update.
    void BioIsTainted();
    bool GetTaintedBio() const { return tainted; }

    // ---- Lifecycle ----
    void Load(const LoadTable& table);
    void InitialUpdate(CharacterBioHost& character);
    // True when the totals were recomputed.
    bool Update(CharacterBioHost& character, int elapsedMs);
    void ClearRestorationHold(CharacterBioHost& character);
    bool IsRestorationHeld() const { return restorationHold; }
    // The five base values "temp" in one block; a saved 0 keeps the record's.
    void StreamProperties(IOStream& stream);
    void GetCurrentBioStats(CharacterBioReplicaInfo& info) const;
    void RestoreCurrentBioStats(const CharacterBioReplicaInfo& info, bool restoreBase);
    std::size_t CalculateAllocatedMemory() const { return store.CalculateAllocatedMemory(); }

    const CharAttributeStore_Bio& GetStore() const { return store; }
    const DefenseAttributeStore_Character& GetDefenseStore() const { return defenseStore; }
    float GetLifeStorage() const { return lifeStorage; }
    float GetManaStorage() const { return manaStorage; }
    float GetManaDrain() const { return manaDrain; }
    int GetCountdown() const { return countdown; }

protected:
    void UpdateResources(CharacterBioHost& character);

private:
    static unsigned DifficultyLevel();
    static int RandomCountdown();
    float Evaluate(DesignerEquation<float>* equation);

    bool restorationHold = false;
    float healthOverStorageLimit = 0.0f;
    float healthFeedTime = 0.0f;
    float manaOverStorageLimit = 0.0f;
    float manaFeedTime = 0.0f;
    float manaDrainTime = 0.0f;
    float currentLife = 0.0f;
    float lifeStorage = 0.0f;
    float lifeLost = 0.0f;
    float acceleratedRegenPercent = 0.0f;
    bool acceleratedRegen = false;
    float currentMana = 0.0f;
    float manaStorage = 0.0f;
    float manaDrain = 0.0f;
    CharAttributeStore_Bio store;
    CharAttributeAccumulator totals;
    CharAttributeAccumulator baseTotals;
    std::unique_ptr<DesignerEquation<float>> lifeRegenEquation;
    std::unique_ptr<DesignerEquation<float>> manaRegenEquation;
    float elapsedTime = 0.0f;
    float manaRegen = 0.0f;
    float lifeRegen = 0.0f;
    float manaRegenModifier = 0.0f;
    float lifeRegenModifier = 0.0f;
    float manaTotal = 0.0f;
    float lifeTotal = 0.0f;
    float intelligence = 0.0f;
    uint32_t charLevel = 0;
    DefenseAttributeStore_Character defenseStore;
    bool tainted = false;
    bool reloadValues = false;
    bool balanceChanged = false;
    float lastLifeModifier = 0.0f;
    bool lifeModifierChanged = false;
    float lastManaModifier = 0.0f;
    bool manaModifierChanged = false;
    bool initialised = false;
    int32_t countdown = 0;
};

} // namespace GAME
