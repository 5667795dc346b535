/*
 * Keeps a character's life and mana: attributes are summed into totals, and each timed step
 * regenerates, feeds and drains the two values within those totals. Load comes first, then
 * InitialUpdate, then Update with the elapsed milliseconds. Calls between steps change the current
 * values directly or fill pools that Update empties over time. The tainted flag steers this: while
 * it is false, Update refills life and mana to their limits, and once it is set they carry on from
 * step to step. Restored values that are tainted freeze Update until ClearRestorationHold.
 */
#include "Game/Attributes/CharacterBio.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The five base values saved and replicated, in the save's order.
constexpr CharAttributeType kSavedTypes[] = {CharAttributeType_Strength, CharAttributeType_Dexterity,
                                             CharAttributeType_Intelligence, CharAttributeType_Life,
                                             CharAttributeType_Mana};

// SubtractLife has no floor, so a negative life can arrive here, and in C++ a plain cast of -1 or
// lower to an unsigned type is undefined.
uint32_t Truncated(float value)
{
    return TruncateToUnsigned(value);
}

} // namespace

// ---- CharacterBioReplicaInfo ----

void CharacterBioReplicaInfo::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(currentLife);
    writer.WriteUInt32(currentMana);
    writer.WriteBool(tainted);
    writer.WriteUInt32(baseLife);
    writer.WriteUInt32(baseMana);
    writer.WriteUInt32(baseStrength);
    writer.WriteUInt32(baseDexterity);
    writer.WriteUInt32(baseIntelligence);
}

bool CharacterBioReplicaInfo::Read(BinaryReader& reader)
{
    // Fills a local copy first, so a short read leaves this object as it was. The order of reads
    // must match Write.
    CharacterBioReplicaInfo read;
    read.currentLife = reader.ReadUInt32();
    read.currentMana = reader.ReadUInt32();
    read.tainted = reader.ReadBool();
    read.baseLife = reader.ReadUInt32();
    read.baseMana = reader.ReadUInt32();
    read.baseStrength = reader.ReadUInt32();
    read.baseDexterity = reader.ReadUInt32();
    read.baseIntelligence = reader.ReadUInt32();
    if (reader.Failed())
        return false;
    *this = read;
    return true;
}

// ---- Designer variables ----

bool CharacterBio::GetDesignerVariable(const char* name, float& value)
{
    // Built anew on each call, so it captures the values of the moment. These names are the ones a
    // regeneration formula can use; for others the result is false and value stays untouched.
    const struct
    {
        const char* name;
        float value;
    } variables[] = {
        {"elapsedTime", elapsedTime},
        {"lifeRegen", lifeRegen},
        {"lifeRegenMod", lifeRegenModifier},
        {"lifeTotal", lifeTotal},
        {"manaRegen", manaRegen},
        {"manaRegenMod", manaRegenModifier},
        {"manaTotal", manaTotal},
        {"intelligence", intelligence},
        {"charLevel", static_cast<float>(charLevel)},
    };
    if (name == nullptr)
        return false;
    for (const auto& variable : variables)
    {
        if (std::strcmp(name, variable.name) == 0)
        {
            value = variable.value;
            return true;
        }
    }
    return false;
}

// ---- Attributes ----

unsigned CharacterBio::DifficultyLevel()
{
    // Store levels start at 1, so difficulty 0 reads level 1 and difficulty 2 reads level 3.
    return gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) + 1 : 1;
}

int CharacterBio::RandomCountdown()
{
    if (gGameEngine == nullptr)
        return kCountdownMaximum;
    return gGameEngine->GetRandomGen().IGenerate(kCountdownMinimum, kCountdownMaximum);
}

void CharacterBio::GetBaseCharAttributes(CharAttributeAccumulator& accumulator) const
{
    store.AddToAccumulator(accumulator, DifficultyLevel());
}

void CharacterBio::ReloadBaseAttrAcc()
{
    // GetBaseCharAttributes only adds, so without the clear each reload would stack on the last.
    baseTotals.Clear();
    GetBaseCharAttributes(baseTotals);
}

void CharacterBio::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    defenseStore.AddToAccumulator(accumulator, DifficultyLevel());
}

float CharacterBio::GetLifePotential() const
{
    // The upper bound is kept at 0 or more because std::clamp requires it not to lie below the
    // lower one.
    return std::clamp(currentLife + lifeStorage, 0.0f, std::max(GetLifeLimit(), 0.0f));
}

float CharacterBio::GetManaPotential() const
{
    return std::clamp(currentMana + manaStorage, 0.0f, std::max(GetManaLimit(), 0.0f));
}

float CharacterBio::GetManaReserve() const
{
    return totals.GetValue(CharAttributeType_ManaLimitReserve) *
           (1.0f - totals.GetValue(CharAttributeType_ManaLimitReserveReduction) * 0.01f);
}

float CharacterBio::Evaluate(DesignerEquation<float>* equation)
{
    return equation != nullptr && equation->IsParsed() ? (*equation)() : 0.0f;
}

float CharacterBio::GetLifeRegenValue(float regen, float regenModifier, float seconds)
{
    // The inputs must be stored before Evaluate, since the formula gets them by name through
    // GetDesignerVariable. elapsedTime is shared with the mana formula, so each call sets its own.
    lifeRegen = regen;
    lifeRegenModifier = regenModifier;
    elapsedTime = seconds;
    return Evaluate(lifeRegenEquation.get());
}

float CharacterBio::GetManaRegenValue(float regen, float regenModifier, float seconds)
{
    manaRegen = regen;
    manaRegenModifier = regenModifier;
    elapsedTime = seconds;
    return Evaluate(manaRegenEquation.get());
}

// ---- Resource changes ----

void CharacterBio::AddLifeFast(float amount)
{
    currentLife = std::min(currentLife + amount, GetLifeLimit());
}

void CharacterBio::AddManaFast(float amount)
{
    currentMana = std::min(currentMana + amount, GetManaLimit());
}

void CharacterBio::AddLifeSlow(float amount)
{
    // With a life limit of 1000 and healthOverStorageLimit 0.5, at most 500 can wait in the pool.
    // Update moves it into currentLife.
    lifeStorage = std::min(lifeStorage + amount, GetLifeLimit() * healthOverStorageLimit);
}

void CharacterBio::AddManaSlow(float amount)
{
    // Reserved mana does not count towards the cap: limit 500, reserve 100 and factor 0.5 allow
    // 200.
    manaStorage =
        std::min(manaStorage + amount, std::max(GetManaLimit() - GetManaReserve(), 0.0f) * manaOverStorageLimit);
}

void CharacterBio::SubtractLife(float amount)
{
    if (amount >= 0.0f)
    {
        currentLife -= amount;
        // Any loss recorded here suspends accelerated regeneration for the next step that
        // regenerates.
        lifeLost += amount;
    }
    tainted = true;
}

void CharacterBio::SubtractMana(float amount)
{
    manaDrain += amount;
    // Without the flag, Update would take the refill path and wipe the drain just queued.
    tainted = true;
}

void CharacterBio::TakeBonus(const Bonus& bonus, bool slow)
{
    AddLifeFast(GetLifeLimit() * bonus.lifePercent * 0.01f);
    AddManaFast(GetManaLimit() * bonus.manaPercent * 0.01f);
    AddManaFast(bonus.manaPoints);
    if (slow)
        AddLifeSlow(bonus.lifePoints);
    else
        AddLifeFast(bonus.lifePoints);
}

float CharacterBio::GetBonusLifeAmount(const Bonus& bonus) const
{
    // Points are counted first and the percentage gets what room is left. With a total of 500,
    // life 450, 80 points and 10 percent, points shrink to 50, percent to 0, and the result is 50.
    float points = bonus.lifePoints;
    if (points + currentLife > lifeTotal)
        points = lifeTotal - currentLife;
    float percent = GetLifeLimit() * bonus.lifePercent * 0.01f;
    if (percent + points + currentLife > lifeTotal)
        percent = lifeTotal - (points + currentLife);
    return points + percent;
}

void CharacterBio::IncrementBaseAttribute(CharAttributeType type, float delta)
{
    // For a type the store lacks this changes nothing. Base totals follow at once, but the full
    // totals wait for the next recomputation.
    store.SetBaseValue(type, store.GetBaseValue(type) + delta);
    ReloadBaseAttrAcc();
    tainted = true;
}

void CharacterBio::BalanceHasChanged()
{
    balanceChanged = true;
    ReloadBaseAttrAcc();
}

void CharacterBio::BioIsTainted()
{
    // Before initialisation life is still 0. A flag set that early would skip the first refill,
    // and Update would treat the character as dead.
    if (initialised)
        tainted = true;
}

// ---- Lifecycle ----

void CharacterBio::Load(const LoadTable& table)
{
    acceleratedRegenPercent = table.GetFloat("acceleratedLifeRegenPercent", 0.0f);
    store.Load(table);

    // Dropped up front so that a reload without a usable record or formula leaves none behind,
    // which Evaluate turns into 0.
    lifeRegenEquation.reset();
    manaRegenEquation.reset();
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* regen = objects != nullptr ? objects->LoadTableFile(kRegenRecord) : nullptr;
    if (regen != nullptr)
    {
        // A formula that does not parse regenerates nothing.
        auto readEquation = [this, regen](const char* key, std::unique_ptr<DesignerEquation<float>>& equation) {
            const std::string text = regen->GetValue(key, "");
            if (text.empty())
                return;
            auto parsed = std::make_unique<DesignerEquation_Algebra>();
            if (parsed->ParseEquation(text.c_str(), this))
                equation = std::move(parsed);
            else if (gEngine != nullptr)
                gEngine->Log(LogPriorityWarning, "-=- CharacterBio Equation load failure : %s ", key);
        };
        readEquation("lifeRegenEquation", lifeRegenEquation);
        readEquation("manaRegenEquation", manaRegenEquation);
        healthOverStorageLimit = regen->GetFloat("healthOverStorageLimit", 0.0f);
        // Scaled by 1000 because PerMillisecond divides by it and multiplies by milliseconds: a
        // record value of 5 becomes 5000.
        healthFeedTime = regen->GetFloat("healthFeedRate", 0.0f) * 1000.0f;
        manaOverStorageLimit = regen->GetFloat("manaOverStorageLimit", 0.0f);
        manaFeedTime = regen->GetFloat("manaFeedRate", 0.0f) * 1000.0f;
        manaDrainTime = regen->GetFloat("manaDrainRate", 0.0f) * 1000.0f;
    }
    defenseStore.Load(table);
}

void CharacterBio::UpdateResources(CharacterBioHost& character)
{
    // Starts from nothing, then adds the base store and the host's contributions. The changed
    // flags set below stay up until Update has rescaled life and mana.
    totals.Clear();
    store.AddToAccumulator(totals, DifficultyLevel());
    character.AddBioCharAttributes(totals);

    const float lifeModifier = totals.GetModifier(CharAttributeType_Life);
    if (lifeModifier != lastLifeModifier)
    {
        lastLifeModifier = lifeModifier;
        lifeModifierChanged = true;
    }
    const float manaModifier = totals.GetModifier(CharAttributeType_Mana);
    if (manaModifier != lastManaModifier)
    {
        lastManaModifier = manaModifier;
        manaModifierChanged = true;
    }

    // Every recomputation refreshes the values regeneration is capped by:
    // a stale life total of 0 after a released replica would cap life at 0.
    lifeTotal = totals.GetValue(CharAttributeType_Life);
    intelligence = totals.GetValue(CharAttributeType_Intelligence);
    charLevel = character.GetBioCharLevel();
}

void CharacterBio::InitialUpdate(CharacterBioHost& character)
{
    // Under a hold this work, including initialised, is left to ClearRestorationHold; only the
    // countdown is set.
    if (!restorationHold)
    {
        UpdateResources(character);
        ReloadBaseAttrAcc();
        initialised = true;
    }
    countdown = RandomCountdown();
}

// A time of 0 moves a whole pool at once.
static float PerMillisecond(float total, float time, float ms, float pool)
{
    if (time <= 0.0f)
        return pool;
    // A total of 1000 over 5000 ms gives 20 in a 100 ms step, or 12 if only 12 is left in the
    // pool.
    return std::min(total / time * ms, pool);
}

bool CharacterBio::Update(CharacterBioHost& character, int elapsedMs)
{
    if (restorationHold)
        return false;

    bool recomputed = false;
    countdown -= elapsedMs;
    if (countdown < 1 || elapsedMs < 1 || balanceChanged)
    {
        // A forced recomputation draws a random wait of 50 to 250 ms, so characters hit by the
        // same change need not stay in step; a normal expiry waits 250.
        countdown = (elapsedMs < 1 || balanceChanged) ? RandomCountdown() : kCountdownMaximum;
        // Limits and fractions must be read before UpdateResources replaces the totals. Life 100
        // of 200 is 0.5, so a new limit of 300 gives 150. A limit near 0 counts as full, avoiding
        // a division by zero.
        const float oldLifeLimit = GetLifeLimit();
        const float oldManaLimit = GetManaLimit();
        const float lifeFraction = oldLifeLimit > 0.0001f ? currentLife / oldLifeLimit : 1.0f;
        const float manaFraction = oldManaLimit > 0.0001f ? currentMana / oldManaLimit : 1.0f;
        UpdateResources(character);
        if (balanceChanged || lifeModifierChanged)
            currentLife = GetLifeLimit() * lifeFraction;
        if (balanceChanged || manaModifierChanged)
            currentMana = GetManaLimit() * manaFraction;
        balanceChanged = false;
        lifeModifierChanged = false;
        manaModifierChanged = false;
        recomputed = true;
    }

    // ReloadValues forces this refill once even when tainted. Queued feeds and drains are dropped
    // too, so they cannot act on the full values later.
    if (!tainted || reloadValues)
    {
        reloadValues = false;
        currentLife = GetLifeLimit();
        currentMana = GetManaLimit();
        lifeLost = 0.0f;
        lifeStorage = 0.0f;
        manaDrain = 0.0f;
        manaStorage = 0.0f;
        return recomputed;
    }

    // A dead character does not regenerate.
    if (elapsedMs < 1 || currentLife <= 0.0f)
        return recomputed;

    const float ms = static_cast<float>(elapsedMs);
    const float seconds = ms * 0.001f;
    // Has to come before lifeLost is cleared, as it applies only if no life was lost since the
    // last step.
    const float accelerated =
        acceleratedRegen && lifeLost == 0.0f ? acceleratedRegenPercent * 0.01f * lifeTotal * seconds : 0.0f;
    lifeLost = 0.0f;

    float regen = GetLifeRegenValue(totals.GetValue(CharAttributeType_LifeRegen),
                                    totals.GetModifier(CharAttributeType_LifeRegen), seconds);
    // Negative regeneration never kills.
    if (regen < 0.0f && (-regen >= currentLife || currentLife <= 1.0f))
        regen = 0.0f;
    const float lifeFeed = PerMillisecond(lifeTotal, healthFeedTime, ms, lifeStorage);
    lifeStorage = std::max(lifeStorage - lifeFeed, 0.0f);
    const float lifeBefore = currentLife;
    currentLife = std::min(regen + accelerated + lifeFeed + currentLife, lifeTotal);
    // Reports the change after the cap, with fed and accelerated life included.
    character.AddRegeneratedLife(currentLife - lifeBefore);

    // Set before the formula runs, which may read it as manaTotal, and held at 0 or more for the
    // clamp below.
    manaTotal = std::max(GetManaLimit() - GetManaReserve(), 0.0f);
    const float manaGain = GetManaRegenValue(totals.GetValue(CharAttributeType_ManaRegen),
                                             totals.GetModifier(CharAttributeType_ManaRegen), seconds);
    const float manaFeed = PerMillisecond(manaTotal, manaFeedTime, ms, manaStorage);
    manaStorage = std::max(manaStorage - manaFeed, 0.0f);
    const float drain = PerMillisecond(manaTotal, manaDrainTime, ms, manaDrain);
    manaDrain = std::max(manaDrain - drain, 0.0f);
    // With mana 90, feed 20, gain 5 and drain 10 the sum is 105, which a manaTotal of 100 cuts to
    // 100.
    currentMana = std::clamp(manaFeed + currentMana + manaGain - drain, 0.0f, manaTotal);
    return recomputed;
}

void CharacterBio::ClearRestorationHold(CharacterBioHost& character)
{
    restorationHold = false;
    UpdateResources(character);
    ReloadBaseAttrAcc();
    initialised = true;
}

void CharacterBio::StreamProperties(IOStream& stream)
{
    stream.BeginBlock();
    // All five share one property name, so only their order in kSavedTypes tells them apart;
    // changing it would misassign saved values.
    for (CharAttributeType type : kSavedTypes)
    {
        float value = stream.IsReading() ? 0.0f : store.GetBaseValue(type);
        stream.StreamPropertyEx("temp", value);
        if (stream.IsReading() && value != 0.0f)
            store.SetBaseValue(type, value);
    }
    stream.EndBlock();
}

void CharacterBio::GetCurrentBioStats(CharacterBioReplicaInfo& info) const
{
    info.currentLife = Truncated(currentLife);
    info.currentMana = Truncated(currentMana);
    info.tainted = tainted;
    info.baseLife = Truncated(store.GetBaseValue(CharAttributeType_Life));
    info.baseMana = Truncated(store.GetBaseValue(CharAttributeType_Mana));
    info.baseStrength = Truncated(store.GetBaseValue(CharAttributeType_Strength));
    info.baseDexterity = Truncated(store.GetBaseValue(CharAttributeType_Dexterity));
    info.baseIntelligence = Truncated(store.GetBaseValue(CharAttributeType_Intelligence));
}

void CharacterBio::RestoreCurrentBioStats(const CharacterBioReplicaInfo& info, bool restoreBase)
{
    // Fractions were lost when the info was made. Base values go through the store, so the base
    // totals must be reloaded after them.
    currentLife = static_cast<float>(info.currentLife);
    currentMana = static_cast<float>(info.currentMana);
    tainted = info.tainted;
    if (restoreBase)
    {
        store.SetBaseValue(CharAttributeType_Life, static_cast<float>(info.baseLife));
        store.SetBaseValue(CharAttributeType_Mana, static_cast<float>(info.baseMana));
        store.SetBaseValue(CharAttributeType_Strength, static_cast<float>(info.baseStrength));
        store.SetBaseValue(CharAttributeType_Dexterity, static_cast<float>(info.baseDexterity));
        store.SetBaseValue(CharAttributeType_Intelligence, static_cast<float>(info.baseIntelligence));
        ReloadBaseAttrAcc();
    }
    // The received values hold until the owner releases them.
    if (tainted)
        restorationHold = true;
}

} // namespace GAME
