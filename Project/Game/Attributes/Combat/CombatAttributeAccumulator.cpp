/*
 * Keeps the packets of one attack in four lists of owned raw pointers and runs them against each
 * other. ProcessDamage and ProcessDefense let the modifiers act on their own side's packets,
 * delete the modifiers and then fold in the owner's bonuses. ExecuteDefense next spends the
 * defenses on the damage, and ExecuteDamage applies what is left to the defender. The bit mask
 * defenseTypes is shared by the code that adds defenses: it must cover every type in the defense
 * list, because a clear bit lets AddDefense and AddResistance skip the search for a packet to
 * merge with. Plain resistances are packed into tables, which GetDefense turns back into single
 * packets.
 */
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"

#include "Game/Attributes/Combat/CombatAttribute.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"

namespace GAME {

namespace {

// The emptied list keeps its capacity, so Append does not reserve again when the accumulator is
// refilled.
void DeleteAll(std::vector<CombatAttribute*>& list)
{
    for (CombatAttribute* packet : list)
        delete packet;
    list.clear();
}

// Appends to whatever the target holds; a caller that wants a replacement has to clear it first.
void CloneInto(std::vector<CombatAttribute*>& target, const std::vector<CombatAttribute*>& source)
{
    // With the room reserved up front, push_back cannot fail and lose a clone that was just made.
    target.reserve(target.size() + source.size());
    for (const CombatAttribute* packet : source)
        target.push_back(packet->Clone());
}

// Deletes the packets past the first `count`.
void CutBack(std::vector<CombatAttribute*>& list, std::size_t count)
{
    for (std::size_t i = count; i < list.size(); ++i)
        delete list[i];
    // Shrinks only: resizing to a count beyond the end would fill the list with null pointers,
    // which the loops elsewhere call without a check.
    if (count < list.size())
        list.resize(count);
}

// A character's defense alone brings a dozen packets: the lists start with
// room for an ordinary attack instead of growing one doubling at a time.
void Append(std::vector<CombatAttribute*>& list, CombatAttribute* packet, std::size_t firstCapacity)
{
    if (list.capacity() == 0)
        list.reserve(firstCapacity);
    list.push_back(packet);
}

constexpr std::size_t kFirstDamage = 4;
constexpr std::size_t kFirstModifiers = 4;
constexpr std::size_t kFirstDefense = 16;

} // namespace

CombatAttributeAccumulator::~CombatAttributeAccumulator()
{
    Clear();
}

CombatAttributeAccumulator::CombatAttributeAccumulator(const CombatAttributeAccumulator& other)
{
    *this = other;
}

CombatAttributeAccumulator& CombatAttributeAccumulator::operator=(const CombatAttributeAccumulator& other)
{
    // Clearing first would delete the very packets that are about to be cloned.
    if (this == &other)
        return *this;
    Clear();
    CloneInto(damage, other.damage);
    CloneInto(damageModifiers, other.damageModifiers);
    CloneInto(defense, other.defense);
    // Clear has reset the mask to 0, so it is rebuilt here from the clones; without this, later
    // defenses would be appended where they should merge.
    for (const CombatAttribute* packet : defense)
        NoteDefenseType(*packet);
    CloneInto(defenseModifiers, other.defenseModifiers);
    SetSeed(other.seed);
    region = other.region;
    return *this;
}

CombatAttributeAccumulator::Arrival CombatAttributeAccumulator::MarkArrival() const
{
    Arrival arrival;
    arrival.damage = damage.size();
    arrival.damageModifiers = damageModifiers.size();
    arrival.defenseModifiers = defenseModifiers.size();
    arrival.defense.reserve(defense.size());
    for (const CombatAttribute* packet : defense)
        arrival.defense.emplace_back(packet->Clone());
    arrival.region = region;
    return arrival;
}

// CutBack can drop packets but not bring any back: with 3 damage packets marked and 5 held now,
// the last 2 go. The copy must therefore still begin with the marked packets, so this has to run
// before ProcessDamage or ProcessDefense deletes the modifiers.
void CombatAttributeAccumulator::RestoreArrival(Arrival&& arrival)
{
    CutBack(damage, arrival.damage);
    CutBack(damageModifiers, arrival.damageModifiers);
    CutBack(defenseModifiers, arrival.defenseModifiers);
    ClearDefense();
    // Reserved before the loop, so that push_back cannot fail once release has given up the
    // ownership.
    defense.reserve(arrival.defense.size());
    for (auto& packet : arrival.defense) {
        // Must come before release, which leaves the pointer null.
        NoteDefenseType(*packet);
        defense.push_back(packet.release());
    }
    arrival.defense.clear();
    region = arrival.region;
}

// A chance of 30 succeeds on a roll of 30 or less, so a roll of 0 passes even a chance of 0.5. A
// chance of 100 cannot fail but still uses up a draw, unlike chance 0.
bool CombatAttributeAccumulator::EvaluateChance(float chance)
{
    if (chance == 0.0f)
        return true;
    const int roll = GetRandomGen().IGenerate(0, 100);
    return static_cast<float>(roll) <= chance;
}

// The seed is stored beside the generator because draws move the generator on, while a copy has to
// restart from the beginning.
void CombatAttributeAccumulator::SetSeed(uint32_t value)
{
    seed = value;
    randomGen.Seed(value);
}

void CombatAttributeAccumulator::AddDamage(CombatAttribute* packet)
{
    if (packet != nullptr)
        Append(damage, packet, kFirstDamage);
}

void CombatAttributeAccumulator::AddDamageModifier(CombatAttribute* packet)
{
    if (packet != nullptr)
        Append(damageModifiers, packet, kFirstModifiers);
}

void CombatAttributeAccumulator::AddDefenseModifier(CombatAttribute* packet)
{
    if (packet != nullptr)
        Append(defenseModifiers, packet, kFirstModifiers);
}

// The packet may be deleted before this returns, so the caller must not use its pointer
// afterwards.
void CombatAttributeAccumulator::AddDefense(CombatAttribute* packet)
{
    if (packet == nullptr)
        return;
    // Only defenses of one type merge: a type not held yet needs no search.
    const CombatAttributeType type = packet->GetType();
    if (HoldsDefenseType(type))
    {
        for (CombatAttribute* existing : defense)
        {
            // A table is asked whatever its own type, since it stands for several. The first
            // packet that accepts the merge ends the search.
            if ((existing->GetType() == type || existing->IsResistanceTable()) && existing->MergeDefense(*packet))
            {
                // The mask needs no update here: the type's bit was already set, or the search
                // would not have run.
                delete packet;
                return;
            }
        }
    }
    NoteDefenseType(*packet);
    Append(defense, packet, kFirstDefense);
}

void CombatAttributeAccumulator::AddResistance(CombatAttributeType type, float value, bool restricted)
{
    // A type held already may merge with a packet before the table: the
    // packet's own way finds the one it merges with.
    if (!HoldsDefenseType(type))
    {
        // Only the last packet is considered. Joining an earlier table would move this resistance
        // ahead of the defenses added in between and change the order in which they act.
        auto* table = !defense.empty() && defense.back()->IsResistanceTable()
                          ? static_cast<CombatAttributeResistances*>(defense.back())
                          : nullptr;
        if (table == nullptr || table->IsFull())
        {
            table = new CombatAttributeResistances();
            Append(defense, table, kFirstDefense);
        }
        // When the table declines the entry, the resistance falls through and is added as a packet
        // of its own.
        if (table->Add(type, value, restricted))
        {
            NoteDefenseType(*table);
            return;
        }
    }
    if (restricted)
        AddDefense(new CombatAttributeAbsDefenseRestricted(type, value));
    else
        AddDefense(new CombatAttributeAbsDefense(type, value));
}

namespace {

// Notes every chance asked and every draw made while a fixed table is taken.
class ResistanceProbe : public CombatAttributeAccumulator
{
public:
    ResistanceProbe()
    {
        // Seeded before the state is recorded, because seeding changes the state that DrewNothing
        // compares with.
        SetSeed(1);
        startState = GetRandomGen().GetState();
    }
    bool EvaluateChance(float chance) override
    {
        chancesAsked = chancesAsked || chance != 0.0f;
        return CombatAttributeAccumulator::EvaluateChance(chance);
    }
    float GetChanceMultiplier(float chance) override
    {
        chancesAsked = chancesAsked || chance != 0.0f;
        return CombatAttributeAccumulator::GetChanceMultiplier(chance);
    }
    // Both tests are needed: GetChanceMultiplier makes no draw, so only the flag reveals its
    // chance, while a range rolled straight from the generator shows only in the state.
    bool DrewNothing() { return !chancesAsked && GetRandomGen().GetState() == startState; }

private:
    uint32_t startState = 0;
    bool chancesAsked = false;
};

} // namespace

// One run is all that is examined, so `add` must not depend on anything that changes between
// calls. Resistances that spill into a second table also give null.
std::unique_ptr<CombatAttributeResistances> CombatAttributeAccumulator::FixedResistances(
    const std::function<void(CombatAttributeAccumulator&)>& add)
{
    ResistanceProbe probe;
    add(probe);
    if (!probe.DrewNothing() || probe.defense.size() != 1 || !probe.defense[0]->IsResistanceTable() ||
        !probe.damage.empty() || !probe.damageModifiers.empty() || !probe.defenseModifiers.empty())
        return nullptr;
    std::unique_ptr<CombatAttributeResistances> table(static_cast<CombatAttributeResistances*>(probe.defense[0]));
    // The unique_ptr owns the table now; clearing the list keeps the probe's destructor from
    // deleting it too.
    probe.defense.clear();
    return table;
}

// A type already held rules the table out, because that resistance might have merged into an
// existing packet instead of being appended. On false the caller still has to add the resistances
// another way.
bool CombatAttributeAccumulator::AddFixedResistances(const CombatAttributeResistances& table)
{
    // Each resistance of the table asked chance 0 and took its value whole.
    if (!EvaluateChance(0.0f) || GetChanceMultiplier(0.0f) != 1.0f || (defenseTypes & table.GetTypeMask()) != 0)
        return false;
    CombatAttribute* copy = table.Clone();
    NoteDefenseType(*copy);
    Append(defense, copy, kFirstDefense);
    return true;
}

// False is certain, true means only that a search is needed. Types outside 0 to 63 have no bit,
// and shifting by them would be undefined, so they count as held and never enter a table through
// AddResistance.
bool CombatAttributeAccumulator::HoldsDefenseType(CombatAttributeType type) const
{
    return type < 0 || type >= 64 || (defenseTypes & (uint64_t{1} << type)) != 0;
}

// Bits are only added here; ClearDefense is what resets them. Type 5 sets bit value 32.
void CombatAttributeAccumulator::NoteDefenseType(const CombatAttribute& packet)
{
    if (packet.IsResistanceTable())
    {
        defenseTypes |= static_cast<const CombatAttributeResistances&>(packet).GetTypeMask();
        return;
    }
    const CombatAttributeType type = packet.GetType();
    defenseTypes |= type < 0 || type >= 64 ? ~uint64_t{0} : uint64_t{1} << type;
}

// Replaces each table, at its own place in the order, by the packets it stands for. Pointers to a
// table taken earlier are invalid afterwards, but the mask stays right because the types held do
// not change.
const std::vector<CombatAttribute*>& CombatAttributeAccumulator::GetDefense()
{
    bool tables = false;
    for (const CombatAttribute* packet : defense)
        tables = tables || packet->IsResistanceTable();
    if (!tables)
        return defense;
    std::vector<CombatAttribute*> spelled;
    spelled.reserve(defense.size() + CombatAttributeResistances::kCapacity);
    for (CombatAttribute* packet : defense)
    {
        if (!packet->IsResistanceTable())
        {
            spelled.push_back(packet);
            continue;
        }
        static_cast<const CombatAttributeResistances*>(packet)->SpellOut(spelled);
        delete packet;
    }
    defense.swap(spelled);
    return defense;
}

// Every modifier reaches every packet before the first Process call. The modifiers are then gone,
// so a second call would process the packets again without them.
void CombatAttributeAccumulator::ProcessDamage(const Character& owner, float percent, float offensiveReduction,
                                               float reductionPercent, float reductionAbsolute)
{
    for (CombatAttribute* modifier : damageModifiers)
        for (CombatAttribute* packet : damage)
            modifier->Execute(packet, region);
    ClearDamageModifiers();
    for (CombatAttribute* packet : damage)
        packet->Process(owner, percent, offensiveReduction, reductionPercent, reductionAbsolute);
}

void CombatAttributeAccumulator::ProcessDefense(const Character& owner, float percent, float defensiveReduction,
                                                float reductionPercent, float reductionAbsolute)
{
    for (CombatAttribute* modifier : defenseModifiers)
        for (CombatAttribute* packet : defense)
            modifier->Execute(packet, region);
    ClearDefenseModifiers();
    for (CombatAttribute* packet : defense)
        packet->Process(owner, percent, defensiveReduction, reductionPercent, reductionAbsolute);
}

// Belongs after ProcessDefense, or the defenses act without their modifiers and bonuses. The
// defenses are deleted even when there was no damage to act on.
void CombatAttributeAccumulator::ExecuteDefense()
{
    for (CombatAttribute* packet : defense)
        for (CombatAttribute* target : damage)
            packet->Execute(target, region);
    ClearDefense();
}

// The damage packets stay in the list, so totals can still be read, but calling this twice applies
// them twice.
void CombatAttributeAccumulator::ExecuteDamage(Character& defender)
{
    for (CombatAttribute* packet : damage)
        packet->Execute(defender);
}

float CombatAttributeAccumulator::ProcessBluntDamageModifier(float modifier)
{
    float sum = 0.0f;
    for (CombatAttribute* packet : damage)
        sum += packet->ProcessBluntDamageModifier(modifier);
    return sum;
}

// Each packet is given its own type, so the type check in its reduction matches: plain damage of
// 80 reduced by 25 becomes 60.
void CombatAttributeAccumulator::ReduceDamage(float percent)
{
    for (CombatAttribute* packet : damage)
        packet->ReduceAbsoluteDamage(packet->GetType(), percent);
}

void CombatAttributeAccumulator::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                         float shieldAbsorption)
{
    for (CombatAttribute* packet : damage)
        packet->DamageReductionByShield(defender, shieldDefense, shieldAbsorption);
}

// A percent of 0 or less means no scaling; it does not wipe out the damage.
void CombatAttributeAccumulator::ScaleDamage(float percent)
{
    if (percent <= 0.0f)
        return;
    for (CombatAttribute* packet : damage)
        packet->ScaleDamage(percent);
}

void CombatAttributeAccumulator::FilterReflectDamage()
{
    std::vector<CombatAttribute*> kept;
    // Reserved before any packet is deleted: a failed allocation midway would leave dangling
    // pointers in the damage list.
    kept.reserve(damage.size());
    for (CombatAttribute* packet : damage)
    {
        if (packet->GetFilterForReflectDamage())
            delete packet;
        else
            kept.push_back(packet);
    }
    damage.swap(kept);
}

void CombatAttributeAccumulator::GetTotalDamage(float& absolute, float& overTime) const
{
    for (const CombatAttribute* packet : damage)
        packet->GetTotalDamage(absolute, overTime);
}

// Weapon damage is found under CombatAttributeType_PhysicalPierce, which its GetType reports
// whatever type it was built with.
void CombatAttributeAccumulator::GetTotalDamageType(float& absolute, float& overTime, CombatAttributeType type) const
{
    for (const CombatAttribute* packet : damage)
        if (packet->GetType() == type)
            packet->GetTotalDamage(absolute, overTime);
}

float CombatAttributeAccumulator::GetTotalDefenseType(CombatAttributeType type) const
{
    float sum = 0.0f;
    for (const CombatAttribute* packet : defense)
    {
        // A table mixes types, so it adds its matching entries itself instead of being compared by
        // GetType.
        if (packet->IsResistanceTable())
        {
            static_cast<const CombatAttributeResistances*>(packet)->AddTotalOfType(type, sum);
            continue;
        }
        if (packet->GetType() != type)
            continue;
        // Both outputs have to be supplied, but the part over time is left out of the sum.
        float absolute = 0.0f;
        float overTime = 0.0f;
        packet->GetTotalDefense(absolute, overTime);
        sum += absolute;
    }
    return sum;
}

float CombatAttributeAccumulator::GetTotalDefenseModifierType(CombatAttributeType type) const
{
    float sum = 0.0f;
    for (const CombatAttribute* packet : defenseModifiers)
    {
        if (packet->GetType() != type)
            continue;
        float absolute = 0.0f;
        float overTime = 0.0f;
        packet->GetTotalDefense(absolute, overTime);
        sum += absolute;
    }
    return sum;
}

void CombatAttributeAccumulator::ClearDamage()
{
    DeleteAll(damage);
}

void CombatAttributeAccumulator::ClearDamageModifiers()
{
    DeleteAll(damageModifiers);
}

void CombatAttributeAccumulator::ClearDefense()
{
    DeleteAll(defense);
    // Reset together with the list: stale bits would cause needless searches and make
    // AddFixedResistances refuse tables.
    defenseTypes = 0;
}

void CombatAttributeAccumulator::ClearDefenseModifiers()
{
    DeleteAll(defenseModifiers);
}

// Region, seed and generator state are left as they are.
void CombatAttributeAccumulator::Clear()
{
    ClearDamage();
    ClearDamageModifiers();
    ClearDefense();
    ClearDefenseModifiers();
}

// Chance 0 stands for no chance given, so the value counts whole. Otherwise the result is the
// average worth: a value of 40 at chance 25 is weighed by 0.25 and shows as 10.
float CombatDisplayAccumulator::GetChanceMultiplier(float chance)
{
    if (chance == 0.0f || chance >= 100.0f)
        return 1.0f;
    return chance * 0.01f;
}

} // namespace GAME
