/*
 * Runs a skill from its record through use to teardown: Load names the record, fetches the profile
 * and creates sounds and props. Level, mana, cooldown and weapons feed SetAvailability, which
 * Update calls and whose changes it sends out. Costs, damage and projectile data are summed from
 * the profile and the linked modifier skills, some also from the manager. Other objects are held
 * as ids and looked up again at use, so one that has gone is passed over. The side whose manager
 * has services decides the state, and the others receive it.
 */
#include "Game/Skills/Skill.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PetBonus.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillSecondary.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Skill_Mastery.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Passives/Skill_ProjectileModifier.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill, Object)

namespace {

ObjectManager* Objects()
{
    return ObjectManager::Get();
}

// Zeroes the caller's field even when the lookup finds nothing, so no field keeps the id of a
// destroyed object. Elsewhere in the class 0 means that nothing has been created yet.
void Destroy(uint32_t& id)
{
    if (Object* object = FindObject<Object>(id); object != nullptr)
        Objects()->DestroyObjectEx(object, "Project/Game/Skill", __LINE__);
    id = 0;
}

} // namespace

Skill::Skill() = default;

// OnDestroy may have run already. DestroyPets then left both pet ids at 0, and this second pass
// has no pets to take out of the manager.
Skill::~Skill()
{
    DestroySounds();
    DestroyPets();
}

void Skill::DestroySounds()
{
    for (uint32_t& id : sounds)
        Destroy(id);
}

// PreLoadPet pushed each pet to the manager, so each is popped here while the object still exists,
// since PopPetInitialize takes the pointer.
void Skill::DestroyPets()
{
    for (uint32_t* pet : {&petThisLevel, &petNextLevel}) {
        if (Character* character = FindObject<Character>(*pet); character != nullptr)
            GetManager()->PopPetInitialize(character);
        Destroy(*pet);
    }
}

// ---- Loading ----

Name Skill::RecordNameDigest(const std::string& recordName)
{
    // Folds case and slashes on a copy, so that one record gives one name however it is spelled:
    // "Records/Skills/Fire.dbr" becomes "records\skills\fire.dbr".
    std::string name = recordName;
    // tolower needs a value in the range of unsigned char; a char with the high bit set could
    // arrive negative without the inner cast, which is undefined.
    for (char& c : name)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Name::Create(name.c_str());
}

void Skill::TakeRecordName()
{
    resourceName = RecordNameDigest(GetObjectName());
}

// resourceName has to be set before LoadResources, which uses it as the key for the profile.
void Skill::Load(const LoadTable& table)
{
    Object::Load(table);
    TakeRecordName();
    LoadResources(table);
}

// Hands the table over under the skill's own record name but leaves profile untouched, unlike
// LoadResources, which stores the result.
void Skill::LoadOriginalSkillResource(const LoadTable& table)
{
    TakeRecordName();
    if (gGameEngine != nullptr)
        gGameEngine->LoadSkillResource(resourceName, table);
}

// Can run again on a loaded skill: sounds and props with a nonzero id are kept, and a new pet
// bonus frees the old one through the unique_ptr.
void Skill::LoadResources(const LoadTable& table)
{
    if (gGameEngine != nullptr)
        profile = gGameEngine->LoadSkillResource(resourceName, table);
    // The index is cast straight to Skill_RangeProfile, so this list has to keep the order of that
    // enum. "Long", at index 3, becomes value 3; a text that matches none, empty included, leaves
    // rangeProfile as it was.
    static const char* const kRanges[] = {"Melee", "Short", "Moderate", "Long", "Maximum"};
    const std::string range = table.GetValue("distanceProfile", "");
    for (int i = 0; i < 5; ++i)
        if (range == kRanges[i])
            rangeProfile = static_cast<Skill_RangeProfile>(i);
    // Sound and prop names come from the profile, so both wait until it has been fetched above.
    LoadSounds();
    const SkillProfile* own = GetSkillProfile();
    // Each pair points to the name to read and the id field to fill, so one loop body serves both
    // props. A prop that cannot be created leaves its id at 0, and a later load tries again.
    for (auto [name, id] : {std::pair{&own->GetPropName1(), &prop1}, std::pair{&own->GetPropName2(), &prop2}}) {
        if (name->empty() || *id != 0)
            continue;
        if (Object* prop = Objects()->CreateObjectFromFile(*name); prop != nullptr)
            *id = prop->GetObjectId();
    }
    const std::string bonus = table.GetValue("petBonusName", "");
    if (!bonus.empty()) {
        petBonus = std::make_unique<PetBonus>();
        petBonus->Load(bonus);
    }
}

void Skill::LoadSounds()
{
    const SkillProfile* own = GetSkillProfile();
    // The position in this list is the index into sounds, and PlaySound reads the same array by
    // SoundSlot. Adding or moving a sound means changing the enum, this list and kSoundCount
    // together.
    const std::string* names[kSoundCount] = {
        &own->GetWarmUpSoundName(),   &own->GetSwipeSoundName(),      &own->GetHitSoundName(),
        &own->GetActivateSoundName(), &own->GetDeactivateSoundName(), &own->GetCastSoundName(),
        &own->GetUnCastSoundName(),   &own->GetSkillSound1Name(),     &own->GetSkillSound2Name()};
    for (int i = 0; i < kSoundCount; ++i) {
        // A filled slot is skipped; otherwise a second load would overwrite the id, and
        // DestroySounds could no longer reach the first sound.
        if (names[i]->empty() || sounds[i] != 0)
            continue;
        if (SoundPak* sound = Objects()->CreateObjectFromFile<SoundPak>(*names[i]); sound != nullptr)
            sounds[i] = sound->GetObjectId();
    }
}

// Uses one fixed priority for the sounds and returns true whether or not a sound was found; the
// two arguments have no effect.
bool Skill::PreLoad(int /*priority*/, bool /*force*/)
{
    for (const uint32_t id : sounds)
        if (SoundPak* sound = FindObject<SoundPak>(id); sound != nullptr)
            sound->PreLoad(ResourcePriority::Normal);
    return true;
}

std::size_t Skill::CalculateMemoryUsage() const
{
    return sizeof(Skill) + CalculateAllocatedMemory();
}

// Counts capacity and not size, since reserved room takes memory too: a list of ids with capacity
// 8 and 3 entries adds 32 bytes.
std::size_t Skill::CalculateAllocatedMemory() const
{
    std::size_t bytes = Object::CalculateAllocatedMemory();
    for (const std::string* text : {&buffSkillName, &kindLabel, &ragDollEffectType, &ragDollDirection, &ragDollPush,
                                    &ragDollElevation, &endBuffOtherFx, &itemName})
        bytes += text->capacity();
    for (const std::vector<uint32_t>* ids : {&modifiers, &secondarySkills, &baseSkills})
        bytes += ids->capacity() * sizeof(uint32_t);
    return bytes;
}

// ---- Lifecycle ----

void Skill::OnDestroy()
{
    // The preloaded pets leave the manager while it still exists: the owner
    // may be gone before the skill is.
    DestroyPets();
    Destroy(worldAura);
    // A prop that still has a parent is detached first, so that the parent does not keep a child
    // that is about to be destroyed.
    for (uint32_t* id : {&prop1, &prop2}) {
        if (Entity* prop = FindObject<Entity>(*id); prop != nullptr && prop->GetParent() != nullptr)
            prop->GetParent()->Detach(prop);
        Destroy(*id);
    }
}

void Skill::Install(Character* /*character*/) {}

// The object id is the key under which the buff methods registered the enchantment and the
// effects, so the same id is what takes them back.
void Skill::UnInstall(Character* /*character*/)
{
    GetManager()->RemoveWeaponEnchantment(GetObjectId());
    GetManager()->RemoveCharFxPak(GetObjectId());
}

// ---- Levels ----

unsigned Skill::GetCurrentLevel() const
{
    // Augmented levels count only on top of a level of the skill's own: 0 with 2 augmented stays
    // 0. Otherwise the sum is capped, so 3 plus 2 with an ultimate level of 4 gives 4. Returning
    // here also keeps a negative level from the cast to unsigned.
    if (state.level <= 0)
        return 0;
    return std::min(static_cast<unsigned>(state.level) + augmentedLevels, GetSkillProfile()->GetUltimateLevel());
}

// Stores the level without a range check and without sending it; AddSkillLevel and
// SubtractSkillLevel clamp before they call it and send the state afterwards.
void Skill::SetSkillLevel(unsigned level)
{
    state.level = static_cast<int32_t>(level);
    // A temporary skill is not put on the active list; ReceiveStateUpdate keeps the same rule.
    if (!temporary) {
        if (state.level > 0)
            GetManager()->AddToActiveList(this);
        if (GetManager()->IsMonsterSkill())
            state.enabled = true;
    }
    // Comes after the new level is stored, because resources can depend on it, as the pets in
    // PreLoadPet do.
    PreLoadResources();
}

void Skill::AddSkillLevel(int n)
{
    // The sum is taken in 64 bits so that a large n cannot overflow an int before the clamp. With
    // a maximum of 8, level 6 plus 5 gives 8, and level 6 minus 10 gives 0.
    const long long wanted = static_cast<long long>(state.level) + n;
    const int level = static_cast<int>(std::clamp<long long>(wanted, 0, GetMaxLevel()));
    // At a limit the level does not move, so nothing is preloaded again and no update is sent.
    if (level == state.level)
        return;
    SetSkillLevel(static_cast<unsigned>(level));
    SendStateUpdate();
}

// The count has to fit in an int, because AddSkillLevel takes a signed step.
void Skill::IncrementSkillLevel(unsigned count)
{
    AddSkillLevel(static_cast<int>(count));
}

// Lowers the level with a floor of 0, so 2 minus 5 gives 0. The maximum is not applied here: a
// level already above it comes down by n alone.
void Skill::SubtractSkillLevel(unsigned n)
{
    const int level = std::max(state.level - static_cast<int>(n), 0);
    if (level == state.level)
        return;
    SetSkillLevel(static_cast<unsigned>(level));
    SendStateUpdate();
}

// Takes off one level in place and returns false when there was none to take. The skill leaves the
// active list on the step from 1 to 0.
bool Skill::DecrementSkillLevel()
{
    if (state.level < 1)
        return false;
    --state.level;
    if (state.level == 0)
        GetManager()->RemoveFromActiveList(this);
    return true;
}

void Skill::IncrementAugmentedSkillLevel(unsigned count)
{
    augmentedLevels += count;
}

// Comparing first keeps the unsigned subtraction from wrapping: taking 5 from 3 gives 0, not a
// huge number for GetCurrentLevel to add.
void Skill::DecrementAugmentedSkillLevel(unsigned count)
{
    augmentedLevels = count >= augmentedLevels ? 0 : augmentedLevels - count;
}

// ---- Availability ----

bool Skill::SetAvailability(Character& /*character*/, bool ignoreManaCost, bool ignoreCooldown)
{
    // All four conditions are stored whatever the ignore arguments say, since
    // UseDefaultWhenUnavailable reads them later. The arguments affect only the reason and the
    // result.
    noMana = !IsManaAvailable();
    coolingDown = cooldownRemaining > 0;
    weaponNotQualifying = !QualifyingWeapon();
    handsNotQualifying = !QualifyingHandState();
    // The first match wins: low mana hides a cooldown, and a cooldown hides wrong weapons or
    // hands. With mana short and a cooldown running the reason is low mana, but with
    // ignoreManaCost it is the cooldown. A missing level is reported only once weapons and hands
    // fit.
    if (!ignoreManaCost && noMana)
        reason = Skill_UseQueryLowMana;
    else if (!ignoreCooldown && coolingDown)
        reason = Skill_UseQueryCooldown;
    else if (!weaponNotQualifying && !handsNotQualifying)
        reason = GetCurrentLevel() > 0 ? Skill_UseQueryUsable : Skill_UseQueryNoLevel;
    else
        reason = Skill_UseQueryConfiguration;
    return reason == Skill_UseQueryUsable;
}

void Skill::Update(Character& character, int ms)
{
    // Counts down before the check for control, so that a skill that merely receives its state
    // still sees its cooldown run.
    if (cooldownRemaining > 0)
        cooldownRemaining -= ms;
    if (!IsControllingSkill())
        return;
    // The result is compared with the stored flag, so an update goes out on a change and not at
    // each call.
    const bool enabled = SetAvailability(character, ignoreMana, false);
    if (enabled != state.enabled) {
        state.enabled = enabled;
        SendStateUpdate();
    }
}

// Reads the flags left by the last SetAvailability, so the answer is as fresh as that call. Wrong
// weapons or hands are enough by themselves; low mana and a cooldown count only where the skill
// has the matching option set.
bool Skill::UseDefaultWhenUnavailable() const
{
    return weaponNotQualifying || handsNotQualifying || (noMana && defaultWhenOutOfMana) ||
           (coolingDown && defaultWhenCoolingDown);
}

// ---- Weapons and hands ----

bool Skill::IsQualifyingWeapons(Weapon_Type right, Weapon_Type left, const std::vector<Weapon_Type>& types)
{
    // An empty list makes no demand on weapons. Otherwise one matching hand is enough, right or
    // left.
    if (types.empty())
        return true;
    return std::find(types.begin(), types.end(), right) != types.end() ||
           std::find(types.begin(), types.end(), left) != types.end();
}

bool Skill::QualifyingWeapon() const
{
    // Both start with a defined value, whatever GetWeaponTypes fills in.
    Weapon_Type right = Weapon_TypePlain;
    Weapon_Type left = Weapon_TypePlain;
    GetManager()->GetWeaponTypes(right, left);
    return IsQualifyingWeapons(right, left, GetSkillProfile()->GetQualifyingWeapons());
}

// A skill that does not ask for two weapons passes in any hand state; one that does needs the
// manager to report dual wielding.
bool Skill::QualifyingHandState() const
{
    return !GetSkillProfile()->GetQualifyingDualWeapons() ||
           GetManager()->GetHandState() == EquipManager_HandStateDualWield;
}

// Grants dual wielding from level 1 up, by the same profile flag that QualifyingHandState treats
// as a demand.
bool Skill::AllowDualWieldWeapons() const
{
    return GetCurrentLevel() > 0 && GetSkillProfile()->GetQualifyingDualWeapons();
}

// ---- Cooldown ----

float Skill::GetCooldownTime()
{
    // The profile holds seconds and the counters hold milliseconds: 2.5 seconds become 2500, and a
    // reduction of 20 percent leaves 2000. Item skills keep the full time.
    float ms = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).cooldownTime * 1000.0f;
    // A reduction only scales the time: none to scale, nothing to gather.
    if (!itemSkill && ms != 0.0f)
        ms *= 1.0f - 0.01f * GetTotalSkillAttribute(SkillAttributeType_CooldownReduction);
    return ms;
}

void Skill::StartCooldown()
{
    const float ms = GetCooldownTime();
    // A time of a tenth of a millisecond or less counts as no cooldown and leaves the counters
    // alone.
    if (ms > 0.1f)
        ReplaceCooldownTime(ms);
}

// Can lengthen a running cooldown but not shorten it: with 3000 left, 2000 is ignored and 5000
// takes over. EndCooldown is the way to shorten one.
void Skill::ReplaceCooldownTime(float ms)
{
    if (ms <= 0.0f || ms <= static_cast<float>(cooldownRemaining))
        return;
    // Remaining and total start out equal, so GetCooldownCompletion begins again at 0.
    cooldownRemaining = static_cast<int>(ms);
    cooldownTotal = cooldownRemaining;
    // Reason and flag are set at once, so that a query made before the next SetAvailability
    // already sees the cooldown.
    reason = Skill_UseQueryCooldown;
    coolingDown = true;
}

// A positive ms takes that much off, down to 0; zero or less ends the cooldown outright. With 3000
// left, 1000 gives 2000, while 0 gives 0.
void Skill::EndCooldown(int ms)
{
    if (ms > 0)
        cooldownRemaining = std::max(cooldownRemaining - ms, 0);
    else
        cooldownRemaining = 0;
}

// Goes through ReplaceCooldownTime, so a disruption shorter than the time still left changes
// nothing.
void Skill::ApplyDisruptionCooldownTime(float ms)
{
    if (disruptionApplies)
        ReplaceCooldownTime(ms);
}

float Skill::GetCooldownCompletion() const
{
    // Without a total there is no cooldown to measure, which counts as complete and avoids a
    // division by zero. With 2000 in total and 500 left the result is 0.75.
    if (cooldownTotal <= 0)
        return 1.0f;
    return 1.0f - static_cast<float>(cooldownRemaining) / static_cast<float>(cooldownTotal);
}

// ---- Mana ----

float Skill::GetManaCost()
{
    const float cost = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).manaCost;
    // No reduction makes a free skill cost anything: skip gathering it.
    if (cost <= 0.0f)
        return 0.0f;
    // A reduction above 100 percent would make the cost negative and hand mana back, so it stops
    // at 0. A cost of 40 is 30 with 25 percent off and 0 with 120 percent off.
    return std::max(0.0f, cost * (1.0f - 0.01f * GetTotalSkillAttribute(SkillAttributeType_ManaCostReduction)));
}

bool Skill::IsManaAvailable()
{
    const float cost = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).manaCost;
    const float reduction = GetManager()->GetTotalSkillAttribute(SkillAttributeType_ManaCostReduction, false);
    // Equality passes, so a skill that costs 30 can be used with exactly 30 mana.
    return std::max(0.0f, cost * (1.0f - 0.01f * reduction)) <= GetManager()->GetCurrentMana();
}

// Takes the reduced cost without checking that it is there; a shortage is found earlier, in
// SetAvailability.
void Skill::SubtractManaCost()
{
    GetManager()->SubtractMana(GetManaCost());
}

// ---- Attributes ----

float Skill::GetTotalSkillAttribute(SkillAttributeType type)
{
    SkillAttributeAccumulator accumulator;
    if (gGameEngine != nullptr)
        accumulator.SetSeed(gGameEngine->GetRandomSeed());
    // One accumulator gathers the skill's own attributes and those of its modifiers, each at its
    // own level, and the manager's total is added to the value it yields. A modifier at level 0
    // adds nothing.
    GetSkillProfile()->GetSkillAttributes(accumulator, GetCurrentLevel());
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr && modifier->GetCurrentLevel() > 0)
            modifier->GetSkillProfile()->GetSkillAttributes(accumulator, modifier->GetCurrentLevel());
    return accumulator.GetValue(type, true) + GetManager()->GetTotalSkillAttribute(type, true);
}

// Adds to out and does not reset it, so the caller starts with a fresh set. Modifiers are asked
// through this same method, so their own modifiers count too; the links must not form a loop, or
// the recursion would not end.
void Skill::GetSkillModifierData(SkillProfile_Modifiers& out) const
{
    const unsigned level = GetCurrentLevel();
    // A skill at level 0 stops here, and its modifiers with it.
    if (level == 0)
        return;
    out += GetSkillProfile()->GetSkillModifierData(level);
    for (const uint32_t id : modifiers)
        if (const Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->GetSkillModifierData(out);
}

// Reads the modifiers' profiles directly, so it goes one step deep: modifiers of a modifier take
// no part, unlike in GetSkillModifierData. The two methods that follow work the same way.
void Skill::CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr && modifier->GetCurrentLevel() > 0)
            modifier->GetSkillProfile()->GetOffensiveDamageAttributes(out, modifier->GetCurrentLevel());
}

void Skill::CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr && modifier->GetCurrentLevel() > 0)
            modifier->GetSkillProfile()->GetOffensiveModifierAttributes(out, modifier->GetCurrentLevel());
}

void Skill::CollectLocalRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr && modifier->GetCurrentLevel() > 0)
            modifier->GetSkillProfile()->GetRacialBonusDamage(races, out, modifier->GetCurrentLevel());
}

// ---- Combat parameters ----

void Skill::CollectCombatParameters(const Character& attacker, const Character* target, ParametersCombatStyle style,
                                    bool useWeapon, uint32_t weaponId, ParametersCombat& parameters,
                                    float damagePercent)
{
    // A bonus applies only to a race the target has: a target of no race gets none, and
    // gathering it from every skill, item and modifier would find nothing.
    if (target != nullptr && !target->GetRace().empty()) {
        const std::vector<std::string>& races = target->GetRace();
        RacialBonus_Damage bonus;
        // The skill and its modifiers fill the struct first; the attacker gets a pointer to the
        // same struct, and only if the profile includes that share.
        CollectLocalRacialBonusDamage(races, bonus);
        if (GetSkillProfile()->IncludeRacialDamage())
            attacker.ContributeRacialBonusDamage(races, weaponId, &bonus);
        parameters.racialBonusDamage = bonus.absolute;
        // A damagePercent of 0 stands for the plain 100 percent here, so the bonus must not be
        // added to the 0 itself: a bonus of 25 turns 0 into 125 and 80 into 105. Without a bonus
        // the 0 is passed on as it came.
        if (bonus.percent > 0.0f) {
            damagePercent = (damagePercent != 0.0f ? damagePercent : 100.0f) + bonus.percent;
            if (gEngine != nullptr)
                gEngine->Log(LogPriorityInfo, "^bRacial Bonus Damage Percent %f", bonus.percent);
        }
        if (bonus.absolute > 0.0f && gEngine != nullptr)
            gEngine->Log(LogPriorityInfo, "^bRacial Bonus Damage Absolute %f", bonus.absolute);
    }
    parameters.attackerId = attacker.GetObjectId();
    parameters.style = style;
    // ProcessDamage works on what the accumulator holds, so the attributes are collected before
    // it, and damagePercent must already include the racial bonus.
    GetManager()->CollectOffensiveAttributes(*this, useWeapon, weaponId, parameters.accumulator);
    // The attacker's offensive reduction applies when the weapon is used; otherwise 0 is passed.
    const float offensiveReduction = useWeapon ? attacker.GetOffensiveReduction() : 0.0f;
    parameters.accumulator.ProcessDamage(attacker, damagePercent, offensiveReduction,
                                         attacker.GetTotalDamageReductionPercent(),
                                         attacker.GetTotalDamageReductionAbsolute());
    parameters.offensiveAbility = GetManager()->CalculateOffensiveAbility(0.0f);
    parameters.fumbleChance = attacker.GetFumbleDamage();
    parameters.manaCost = GetManaCost();
}

// ---- Range and targets ----

float Skill::GetRange() const
{
    // Without the rules there are no ranges to read.
    if (gGameEngine == nullptr)
        return 1.0f;
    // The distances are kept by the game engine, and the skill stores only which one applies. A
    // value that matches no case ends up at the 1 below.
    switch (GetRangeProfile()) {
    case Skill_RangeProfileMelee:
        return gGameEngine->GetMeleeRange();
    case Skill_RangeProfileShort:
        return gGameEngine->GetShortRange();
    case Skill_RangeProfileModerate:
        return gGameEngine->GetModerateRange();
    case Skill_RangeProfileLong:
        return gGameEngine->GetLongRange();
    case Skill_RangeProfileMaximum:
        return gGameEngine->GetMaximumRange();
    }
    return 1.0f;
}

bool Skill::IsTargetInRange(const Character& character, uint32_t targetId, float range) const
{
    const Entity* target = FindObject<Entity>(targetId);
    if (target == nullptr)
        return false;
    const Vec3 between = target->GetCoords().GetOrigin() - character.GetCoords().GetOrigin();
    // Measures from edge to edge by taking both extents off the distance between the origins. With
    // 10 between them and extents of 1 and 1.5, 7.5 is compared, so a range of 8 reaches.
    // Overlapping bodies give a negative value, which any range from 0 up accepts.
    return between.Length() - character.GetExtents() - target->GetExtents() <= range;
}

// Gives null for an id without a character and for a character outside the world alike, so a
// caller has one check to make.
Character* Skill::ResolveValidateTarget(uint32_t id) const
{
    Character* character = FindObject<Character>(id);
    return character != nullptr && character->IsInWorld() ? character : nullptr;
}

namespace {

// Without a game engine or a team manager the answer is false. IsFriend answers the same way, so
// then neither relation holds.
bool IsFoe(const Character& character, uint32_t id)
{
    return gGameEngine != nullptr && gGameEngine->GetTeamManager() != nullptr &&
           gGameEngine->GetTeamManager()->IsFoe(character.GetObjectId(), id);
}

bool IsFriend(const Character& character, uint32_t id)
{
    return gGameEngine != nullptr && gGameEngine->GetTeamManager() != nullptr &&
           gGameEngine->GetTeamManager()->IsFriend(character.GetObjectId(), id);
}

// With ownPosition the search is centred on the character and position is not used. Without a game
// engine the result is empty.
std::vector<uint32_t> Around(const Character& character, const WorldVec3& position, bool ownPosition, float radius,
                             bool friends)
{
    std::vector<uint32_t> found;
    if (gGameEngine != nullptr)
        gGameEngine->GetTargetsInRadius(character.GetTeam(), ownPosition ? character.GetCoords().GetOrigin() : position,
                                        radius, found, 0, friends, false);
    return found;
}

} // namespace

bool Skill::GetValidMeleeTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                bool ownPosition, float radius, bool force)
{
    // A foe given, or asked for, is only checked: a stale one is dropped, not replaced.
    if (targetId != 0 || force) {
        if (IsFoe(character, targetId))
            return true;
        targetId = 0;
        return false;
    }
    const std::vector<uint32_t> found = Around(character, position, ownPosition, radius, false);
    if (!found.empty())
        targetId = found.front();
    // True also covers a search that found no one: targetId then stays 0, so a caller that needs a
    // target has to look at the id as well.
    return true;
}

// Searches around position even if ownPosition is set, and has no force argument: a given id is
// checked, and 0 starts the search.
bool Skill::GetValidRangedTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                 bool /*ownPosition*/, float radius)
{
    if (targetId != 0) {
        if (IsFoe(character, targetId))
            return true;
        targetId = 0;
        return false;
    }
    const std::vector<uint32_t> found = Around(character, position, false, radius, false);
    if (!found.empty())
        targetId = found.front();
    return true;
}

// Differs from the two foe versions when the search finds no one: it returns false here, where
// they return true.
bool Skill::GetValidFriendTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                 bool ownPosition, float radius)
{
    if (targetId != 0) {
        if (IsFriend(character, targetId))
            return true;
        targetId = 0;
        return false;
    }
    const std::vector<uint32_t> found = Around(character, position, ownPosition, radius, true);
    // Another friend comes first. If the loop ends and found is not empty, its entries were all
    // the character itself, who then becomes the target.
    for (const uint32_t id : found) {
        if (id != character.GetObjectId()) {
            targetId = id;
            return true;
        }
    }
    if (!found.empty()) {
        targetId = character.GetObjectId();
        return true;
    }
    targetId = 0;
    return false;
}

// Adds a margin of 2 to the preloaded pet, so extents of 1.5 give 3.5. Without a pet for this
// level the margin alone is returned.
float Skill::GetPetExtents() const
{
    const Entity* pet = FindObject<Entity>(petThisLevel);
    return pet != nullptr ? pet->GetExtents() + 2.0f : 2.0f;
}

// ---- Animation ----

bool Skill::StartSpecialAnimation(Character& character, float speed, bool loop)
{
    const Name& name = GetSkillProfile()->GetSpecialAnimationName();
    AnimationSet* set = character.GetAnimationSet();
    // The order of the tests matters: set must be known to exist before it is used, and
    // PlayAnimation comes last because it has an effect and must not run if an earlier test fails.
    if (name == Name() || set == nullptr || !set->DoesAnimationExist(AnimationSet_TypeSpecial) ||
        !set->PlayAnimation(character, AnimationSet_TypeSpecial, name, speed, loop, 0))
        return false;
    // Has to follow PlayAnimation, since it reads from the animation that is current on the
    // character.
    CaptureAnimationRagDollInfo(character);
    return true;
}

// The type arrives as a plain integer and is cast unchecked, so it has to be a value of
// AnimationSet_Type.
bool Skill::StartNormalAnimation(Character& character, int32_t type, const Name& name, float speed, bool loop,
                                 unsigned repetitions)
{
    AnimationSet* set = character.GetAnimationSet();
    if (set == nullptr ||
        !set->PlayAnimation(character, static_cast<AnimationSet_Type>(type), name, speed, loop, repetitions))
        return false;
    CaptureAnimationRagDollInfo(character);
    return true;
}

void Skill::CaptureAnimationRagDollInfo(const Character& character)
{
    const GraphicsAnim* animation = character.GetCurrentAnimation();
    // With no current animation the settings of an earlier one stay in place.
    if (animation == nullptr)
        return;
    ragDollEffectType = animation->GetRagDollEffectType();
    ragDollDirection = animation->GetRagDollDirection();
    ragDollPush = animation->GetRagDollPush();
    ragDollElevation = animation->GetRagDollElevation();
    // Worked out once per animation, so that InitRagDollData can test a flag and need not compare
    // texts for each hit.
    ragDollTakesHit = CharacterRagDoll::GetEffectEnum(ragDollEffectType) == CharacterRagDoll::TakeHit;
}

WorldCoords Skill::GetCoordsFromCallback(const Character& character, const Name& event) const
{
    // Static, so these names are created on the first call and reused after that.
    static const Name kRight = Name::Create("RightHandHit");
    static const Name kLeft = Name::Create("LeftHandHit");
    static const Name kSpecial[] = {Name::Create("SpecialHit01"), Name::Create("SpecialHit02"),
                                    Name::Create("SpecialHit03"), Name::Create("SpecialHit04")};
    // Has to match kSpecial entry by entry: the event found at index i picks the attachment point
    // at index i.
    static const char* const kSpecialNames[] = {"SpecialHit01", "SpecialHit02", "SpecialHit03", "SpecialHit04"};
    if (event == kRight)
        return character.GetAttachedCoords(Name::Create("R Hand"));
    if (event == kLeft)
        return character.GetAttachedCoords(Name::Create("L Hand"));
    for (int i = 0; i < 4; ++i)
        if (event == kSpecial[i])
            return character.GetAttachedCoords(Name::Create(kSpecialNames[i]));
    // An event that matches no name above falls back to the character's own coordinates.
    return character.GetCoords();
}

// ---- Rag doll ----

void Skill::InitRagDollData(CharacterRagDoll::EffectData& data, const WorldCoords& origin, const WorldCoords& target)
{
    // Without a region on both sides data stays as it was passed in, so the caller has to give it
    // usable values beforehand.
    if (origin.GetRegion() == nullptr || target.GetRegion() == nullptr)
        return;
    const SkillProfile* own = GetSkillProfile();
    // The texts were told apart when they were read; a part that names no
    // motion adds an exact zero, so it is left out.
    Vec3 sum(0.0f, 0.0f, 0.0f);
    // Starts from the profile's effect. An animation of the hit-taking kind overrides the effect
    // below, yet the profile's motion is still added to the animation's.
    CharacterRagDoll::Effect effect = own->GetRagDollEffectKind();
    if (ragDollTakesHit) {
        sum += CharacterRagDoll::GetDirectionVec(ragDollDirection, origin.GetOrigin(), target.GetOrigin());
        sum += CharacterRagDoll::GetPushVec(ragDollPush, origin);
        sum += CharacterRagDoll::GetElevationVec(ragDollElevation);
        effect = CharacterRagDoll::TakeHit;
    }
    if (own->RagDollMoves()) {
        sum += CharacterRagDoll::GetDirectionVec(own->GetRagDollDirection(), origin.GetOrigin(), target.GetOrigin());
        sum += CharacterRagDoll::GetPushVec(own->GetRagDollPush(), origin);
        sum += CharacterRagDoll::GetElevationVec(own->GetRagDollElevation());
    }
    // Works on the squared length, so 0.0001 stands for a length of 0.01. Parts that cancel out
    // leave a vector too short to normalise, and the direction becomes zero. Otherwise only the
    // direction of the sum survives, since strength travels separately in amplification.
    if (sum.LengthSquared() > 0.0001f)
        sum = sum.Unit();
    else
        sum = Vec3(0.0f, 0.0f, 0.0f);
    data.direction = sum;
    data.effect = effect;
    data.amplification = own->GetRagDollAmplification(GetCurrentLevel());
}

// ---- Sounds ----

void Skill::PlaySound(SoundSlot slot, const WorldVec3& position)
{
    // Most slots are empty: no look-up for those.
    if (sounds[slot] == 0)
        return;
    // A nonzero id can outlive its sound, so the lookup may still find nothing, and the call is
    // then silent.
    if (SoundPak* sound = FindObject<SoundPak>(sounds[slot]); sound != nullptr)
        sound->Play3D(position, false, true);
}

void Skill::PlaySwipeSound(const WorldVec3& position)
{
    PlaySound(SoundSwipe, position);
}

void Skill::PlayHitSound(const WorldVec3& position)
{
    PlaySound(SoundHit, position);
}

void Skill::PlaySkillSound1(const WorldVec3& position)
{
    PlaySound(SoundSkill1, position);
}

void Skill::PlaySkillSound2(const WorldVec3& position)
{
    PlaySound(SoundSkill2, position);
}

void Skill::PlayWarmUpSound(const WorldVec3& position)
{
    PlaySound(SoundWarmUp, position);
}

void Skill::PlayActivateSound(const WorldVec3& position)
{
    PlaySound(SoundActivate, position);
}

void Skill::PlayDeactivateSound(const WorldVec3& position)
{
    PlaySound(SoundDeactivate, position);
}

void Skill::PlayCastSound(const WorldVec3& position)
{
    PlaySound(SoundCast, position);
}

void Skill::PlayUnCastSound(const WorldVec3& position)
{
    PlaySound(SoundUnCast, position);
}

// Picks between two slots by one flag, so that the start and the end of a cast go through the same
// call. PlayActivatedSounds does the same for activation.
void Skill::PlayCastSounds(const WorldVec3& position, bool on)
{
    PlaySound(on ? SoundCast : SoundUnCast, position);
}

void Skill::PlayActivatedSounds(const WorldVec3& position, bool on)
{
    PlaySound(on ? SoundActivate : SoundDeactivate, position);
}

// Chooses the weapon by the hand the event names; other events are silent. An empty hand, or an id
// whose weapon has gone, plays the arm's swipe instead.
void Skill::PlayWeaponSwipeSound(Character& character, const Name& event)
{
    static const Name kRight = Name::Create("SwipeRight");
    static const Name kLeft = Name::Create("SwipeLeft");
    uint32_t weaponId = 0;
    if (event == kRight)
        weaponId = character.GetCombatManager().GetRightHandWeapon();
    else if (event == kLeft)
        weaponId = character.GetCombatManager().GetLeftHandWeapon();
    else
        return;
    if (Weapon* weapon = FindObject<Weapon>(weaponId); weapon != nullptr)
        weapon->PlaySwipeSound(character.GetCoords().GetOrigin());
    else
        character.PlayArmSwipeSound();
}

// ---- Effects ----

void Skill::ParticleEffect(Character& character, bool on, const std::string& name, const std::string& attachPoint,
                           uint32_t& effectId)
{
    // The effect is added once and its id kept in the caller's field, so switching on again starts
    // the same effect. Switching off stops it but neither removes it nor clears the id.
    if (on) {
        if (effectId == 0 && !name.empty())
            effectId = character.AddParticleEffect(name, attachPoint);
        // Tested again, because the id is still 0 when there was no name or AddParticleEffect gave
        // none.
        if (effectId != 0)
            character.StartParticleEffect(effectId);
    } else if (effectId != 0) {
        character.StopParticleEffect(effectId);
    }
}

void Skill::ParticleEffect1(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    ParticleEffect(character, on, own->GetParticleEffectName1(), own->GetParticleEffectAttachPoint1(),
                   particleEffects[0]);
}

void Skill::ParticleEffect2(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    ParticleEffect(character, on, own->GetParticleEffectName2(), own->GetParticleEffectAttachPoint2(),
                   particleEffects[1]);
}

void Skill::ParticleEffect3(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    ParticleEffect(character, on, own->GetParticleEffectName3(), own->GetParticleEffectAttachPoint3(),
                   particleEffects[2]);
}

void Skill::WarmUpEffect(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    ParticleEffect(character, on, own->GetWarmUpEffectName(), own->GetWarmUpEffectAttachPoint(), warmUpEffect);
}

void Skill::CreateTargetFx(const WorldCoords& coords)
{
    // The modifiers would get the same coordinates, so without a region the whole chain ends here.
    if (coords.GetRegion() == nullptr)
        return;
    const std::string& name = GetSkillProfile()->GetTargetFxPakName(GetCurrentLevel());
    if (!name.empty())
        GetManager()->CreateFxPak(name, coords);
    // Passes the call down even if this skill has no effect itself. Each modifier uses its own
    // profile and level, so one call can create several effects.
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->CreateTargetFx(coords);
}

// Uses the skill's own effect alone; modifiers are not asked, unlike for the target and end
// effects.
void Skill::CreateWarmUpFx(const WorldCoords& coords)
{
    const std::string& name = GetSkillProfile()->GetWarmupFxPakName(GetCurrentLevel());
    if (!name.empty())
        GetManager()->CreateFxPak(name, coords);
}

void Skill::CreateEndBuffSelfFx(const WorldCoords& coords)
{
    const std::string& name = GetSkillProfile()->GetEndBuffSelfFxPakName(GetCurrentLevel());
    if (!name.empty())
        GetManager()->CreateFxPak(name, coords);
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->CreateEndBuffSelfFx(coords);
}

// Uses the name that ApplyBuffOtherEffects stored when the buff went on, not the one for the
// present level, so a level change in between does not alter the ending. Clearing it keeps a
// second call from playing it again.
void Skill::CreateEndBuffOtherFx(const WorldCoords& coords)
{
    if (!endBuffOtherFx.empty())
        GetManager()->CreateFxPak(endBuffOtherFx, coords);
    endBuffOtherFx.clear();
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->CreateEndBuffOtherFx(coords);
}

namespace {

// Type 0 means that the profile has no such effect, and the character is then left alone both on
// and off.
void SwitchBuffFx(Character& character, const SkillProfile& profile, bool on)
{
    if (profile.GetCharBuffFxType() != 0)
        character.SetCharacterBuffFx(static_cast<CharacterBuff>(profile.GetCharBuffFxType()), on);
}

} // namespace

void Skill::ApplyCastVisualEffects(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    if (on) {
        // Adding only while castAura is 0 keeps repeated calls from stacking auras. Unlike
        // ParticleEffect, switching off removes the effect and clears the id, so the next cast
        // adds a new one.
        if (castAura == 0 && !own->GetCastAuraName().empty())
            castAura = character.AddParticleEffect(own->GetCastAuraName(), "");
        if (castAura != 0)
            character.StartParticleEffect(castAura);
    } else if (castAura != 0) {
        character.RemoveParticleEffect(castAura);
        castAura = 0;
    }
    SwitchBuffFx(character, *own, on);
}

void Skill::ApplyActivatedVisualEffects(Character& character, bool on)
{
    const SkillProfile* own = GetSkillProfile();
    // An earlier aura goes first in either case, so switching on twice leaves one aura and picks
    // up a name that has changed in between.
    if (activeAura != 0) {
        character.RemoveParticleEffect(activeAura);
        activeAura = 0;
    }
    if (on && !own->GetActiveAuraName().empty()) {
        activeAura = character.AddParticleEffect(own->GetActiveAuraName(), "");
        if (activeAura != 0)
            character.StartParticleEffect(activeAura);
    }
    SwitchBuffFx(character, *own, on);
    ApplyBuffSelfEffects(character, on);
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->ApplyBuffSelfEffects(character, on);
}

void Skill::ApplyActiveWorldVisualEffects(Character& character, bool on)
{
    Entity* aura = FindObject<Entity>(worldAura);
    if (!on) {
        // The entity leaves the world before it is destroyed, so that the world does not keep one
        // that has gone.
        if (aura != nullptr) {
            if (World* world = World::GetCurrent(); world != nullptr)
                world->RemoveEntity(aura);
            Objects()->DestroyObjectEx(aura, "Project/Game/Skill", __LINE__);
        }
        // Cleared even if the aura was not found, so a stale id does not linger.
        worldAura = 0;
        return;
    }
    // An aura that already exists is moved to the character, so repeated calls make it follow and
    // do not create more.
    if (aura != nullptr) {
        if (World* world = World::GetCurrent(); world != nullptr)
            world->SetCoords(aura, character.GetCoords());
        return;
    }
    const std::string& name = GetSkillProfile()->GetActiveAuraName();
    if (name.empty())
        return;
    aura = Objects()->CreateObjectFromFile<Entity>(name);
    if (aura == nullptr)
        return;
    // Stored before the world is checked, so that switching off or OnDestroy can destroy the aura
    // even if there was no world to add it to.
    worldAura = aura->GetObjectId();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(aura, character.GetCoords(), false);
}

void Skill::ApplyBuffSelfEffects(Character& character, bool on)
{
    const unsigned level = GetCurrentLevel();
    if (on) {
        // Names are gathered first, the skill's own and then its modifiers', and registered in one
        // call under this skill's id. If there are none, no call is made.
        std::vector<std::string> names;
        if (const std::string& own = GetSkillProfile()->GetCharFxSelfName(level); !own.empty())
            names.push_back(own);
        for (const uint32_t id : modifiers)
            if (const Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
                if (const std::string& name = modifier->GetSkillProfile()->GetCharFxSelfName(modifier->GetCurrentLevel());
                    !name.empty())
                    names.push_back(name);
        if (!names.empty())
            GetManager()->AddCharFxPak(GetObjectId(), names);
        // The old enchantment goes before the new name is looked up: after a level change the name
        // may differ or be empty, and the old one must not stay.
        GetManager()->RemoveWeaponEnchantment(GetObjectId());
        if (const std::string& enchantment = GetSkillProfile()->GetWeaponEnchantment(level); !enchantment.empty())
            GetManager()->AddWeaponEnchantment(GetObjectId(), enchantment);
    } else {
        GetManager()->RemoveWeaponEnchantment(GetObjectId());
        GetManager()->RemoveCharFxPak(GetObjectId());
        CreateEndBuffSelfFx(character.GetCoords());
    }
}

// Registers under the same object id as ApplyBuffSelfEffects, so the removal calls in both methods
// use the same key.
void Skill::ApplyBuffOtherEffects(Character& character, bool on)
{
    const unsigned level = GetCurrentLevel();
    if (on) {
        std::vector<std::string> names;
        if (const std::string& own = GetSkillProfile()->GetCharFxOtherName(level); !own.empty())
            names.push_back(own);
        for (const uint32_t id : modifiers)
            if (const Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
                if (const std::string& name =
                        modifier->GetSkillProfile()->GetCharFxOtherName(modifier->GetCurrentLevel());
                    !name.empty())
                    names.push_back(name);
        if (!names.empty())
            GetManager()->AddCharFxPak(GetObjectId(), names);
        GetManager()->RemoveWeaponEnchantment(GetObjectId());
        if (const std::string& enchantment = GetSkillProfile()->GetWeaponEnchantment(level); !enchantment.empty())
            GetManager()->AddWeaponEnchantment(GetObjectId(), enchantment);
        // Taken at the level at which the buff starts; an empty name means that this skill plays
        // no end effect.
        endBuffOtherFx = GetSkillProfile()->GetEndBuffOtherFxPakName(level);
    } else {
        GetManager()->RemoveWeaponEnchantment(GetObjectId());
        GetManager()->RemoveCharFxPak(GetObjectId());
        CreateEndBuffOtherFx(character.GetCoords());
    }
}

void Skill::AddProjectileModifier(ProjectileBase* projectile)
{
    // At level 0 nothing is reported, and the modifiers below are not reached either.
    const unsigned level = GetCurrentLevel();
    if (projectile == nullptr || level == 0)
        return;
    const SkillProfile_ProjectileModifiers& data = GetSkillProfile()->GetSkillProjectileModifierData(level);
    SkillProfile_Modifiers raised;
    // Brings in the skill's own modifier data as well as that of its modifiers. Radius and
    // piercing are raised by it, so a radius of 2 with 0.5 raised gives 2.5; the fragments come
    // from the projectile data alone.
    GetSkillModifierData(raised);
    ProjectileBase::ProjectileModifierStruct source;
    source.skillId = GetObjectId();
    source.explosionRadius = data.explosionRadius + raised.explosionRadius;
    source.fragmentRecord = data.fragmentsName;
    source.fragmentsMin = data.fragmentsLaunchNumberMin;
    source.fragmentsMax = data.fragmentsLaunchNumberMax;
    source.piercingChance = data.piercingChance + raised.projectilePiercing;
    projectile->AddProjectileModifier(source);
    // Projectile modifiers bring sources of their own, which report to them.
    for (const uint32_t id : modifiers)
        if (Skill_ProjectileModifier* modifier = FindObject<Skill_ProjectileModifier>(id); modifier != nullptr)
            modifier->AddProjectileModifier(projectile);
}

// Switches off the trails of both hands; a hand without a weapon is skipped.
void Skill::Cancel(Character& character)
{
    for (const uint32_t id :
         {character.GetCombatManager().GetRightHandWeapon(), character.GetCombatManager().GetLeftHandWeapon()})
        if (Weapon* weapon = FindObject<Weapon>(id); weapon != nullptr)
            weapon->DisableWeaponTrail();
}

// ---- Secondary skills ----

void Skill::ActivateSecondarySkills(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                    const WorldVec3& position)
{
    // Loops over a copy, so a secondary that changes the links while it runs cannot invalidate the
    // iteration. Ids are looked up as their turn comes, so one destroyed by an earlier secondary
    // is skipped. The next two methods do the same.
    for (const uint32_t id : std::vector<uint32_t>(secondarySkills))
        if (SkillSecondary* secondary = FindObject<SkillSecondary>(id); secondary != nullptr)
            secondary->ActivateNow(character, targetId, targets, position);
}

void Skill::PrimaryActivateSecondarySkills(Character& character, uint32_t targetId,
                                           const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    for (const uint32_t id : std::vector<uint32_t>(secondarySkills))
        if (SkillSecondary* secondary = FindObject<SkillSecondary>(id); secondary != nullptr)
            secondary->PrimaryActivateNow(character, targetId, targets, position);
}

void Skill::PrimaryStopSecondarySkills(Character& character)
{
    for (const uint32_t id : std::vector<uint32_t>(secondarySkills))
        if (SkillSecondary* secondary = FindObject<SkillSecondary>(id); secondary != nullptr)
            secondary->PrimaryStop(character);
}

// ---- Pets ----

void Skill::PreLoadPet()
{
    // The old pair goes first; otherwise the new ids would overwrite the old ones, and those pets
    // could no longer be popped from the manager.
    DestroyPets();
    const SkillProfile* own = GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    const std::string& now = own->GetSpawnObject(level);
    const std::string& next = own->GetSpawnObject(level + 1);
    // An empty record or a failed creation leaves the id at 0 and pushes nothing, so DestroyPets
    // has nothing to undo for it.
    auto make = [this](const std::string& record, uint32_t& id) {
        if (record.empty())
            return;
        if (Character* pet = Objects()->CreateObjectFromFile<Character>(record); pet != nullptr) {
            id = pet->GetObjectId();
            GetManager()->PushPetInitialize(pet);
        }
    };
    make(now, petThisLevel);
    // When both levels name the same record one pet is enough, and petNextLevel stays 0.
    if (next != now)
        make(next, petNextLevel);
}

void Skill::InstallPetBonus()
{
    // A disabled skill returns before the loop, so its modifiers are not installed through it
    // either.
    if (!IsSkillEnabled())
        return;
    // The bonus follows the level; the pets take it from their owner.
    if (petBonus != nullptr && petBonusLevel != GetCurrentLevel())
        petBonusLevel = GetCurrentLevel();
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->InstallPetBonus();
}

// Makes no check for an enabled skill, unlike InstallPetBonus, so one that was disabled in the
// meantime still gives its bonus up, and its modifiers do too.
void Skill::RemovePetBonus()
{
    petBonusLevel = 0;
    for (const uint32_t id : modifiers)
        if (Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->RemovePetBonus();
}

// ---- Replication ----

bool Skill::IsControllingSkill() const
{
    // Services on the manager mark the side that decides the state. The two send methods make the
    // same test, so on other sides they do nothing.
    return GetManager()->GetSkillServices() != nullptr;
}

void Skill::SendStateUpdate()
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr)
        services->SendSkillStateUpdate(this, state);
}

void Skill::SendActiveStateUpdate()
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr)
        services->SendSkillActiveUpdate(this, activeState);
}

void Skill::ReceiveStateUpdate(const SkillState& received, bool force)
{
    // The controlling side holds the state that counts, so an incoming copy must not overwrite it
    // unless force is set.
    if (IsControllingSkill() && !force)
        return;
    // Compared before state is overwritten, since the old level is lost after that.
    const bool levelChanged = received.level != state.level;
    state = received;
    // Runs even when the level is unchanged, so AddToActiveList can be called for a skill that is
    // already listed.
    if (state.level <= 0 || temporary)
        GetManager()->RemoveFromActiveList(this);
    else
        GetManager()->AddToActiveList(this);
    if (levelChanged)
        PreLoadResources();
}

void Skill::ReceiveActiveUpdate(Character& /*character*/, const SkillActiveState& received, bool /*force*/)
{
    // Stored first, because HandleExclusiveSkill reads activeState.
    activeState = received;
    HandleExclusiveSkill();
}

void Skill::HandleExclusiveSkill()
{
    // Both conditions are needed: an exclusive skill that is not active makes no claim on the
    // manager.
    if (activeState.active && GetSkillProfile()->IsExclusiveSkill())
        GetManager()->SetExclusiveSkill(GetObjectId());
}

// ---- Identity and tree ----

const SkillProfile* Skill::FallbackSkillProfile()
{
    // With a game engine its null resource is used. Without one the static below serves; it is
    // built on first use and lives until the program ends, so the pointer stays valid.
    if (gGameEngine != nullptr)
        return gGameEngine->GetNullSkillResource();
    static const SkillProfile empty;
    return &empty;
}

SkillManagerBase* Skill::FallbackManager()
{
    if (gGameEngine != nullptr)
        return gGameEngine->GetDefaultSkillManager();
    // One instance serves every skill that gets this far, and it is not const like the empty
    // profile, so what one skill changes in it the others see.
    static SkillManagerLite neutral;
    return &neutral;
}

bool Skill::IsSkillTheMasterySkill() const
{
    return DynamicCast<const Skill_Mastery>(this) != nullptr;
}

// An id of 0 is ignored and leaves an earlier mastery in place; a nonzero one replaces it.
void Skill::AddMastery(uint32_t id)
{
    if (id != 0)
        masteryId = id;
}

// Having no mastery, or one that has gone, reads the same as a mastery without levels.
unsigned Skill::GetMasteryLevel() const
{
    const Skill* mastery = FindObject<Skill>(masteryId);
    return mastery != nullptr ? mastery->GetCurrentLevel() : 0u;
}

// Keeps the order of adding and does not filter duplicates: an id added twice is visited twice by
// the loops over modifiers. The secondary and base lists are filled the same way.
void Skill::AddModifier(uint32_t id)
{
    if (id != 0)
        modifiers.push_back(id);
}

void Skill::AddSecondarySkill(uint32_t id)
{
    if (id != 0)
        secondarySkills.push_back(id);
}

void Skill::AddBaseSkill(uint32_t id)
{
    if (id != 0)
        baseSkills.push_back(id);
}

// Writes name and level only on success. A false can mean the end of the list or a modifier that
// has gone, so it does not by itself tell a caller to stop counting.
bool Skill::GetModifierInfo(std::size_t index, std::string& name, unsigned& level) const
{
    if (index >= modifiers.size())
        return false;
    const Skill* modifier = FindObject<Skill>(modifiers[index]);
    if (modifier == nullptr)
        return false;
    name = modifier->GetObjectName();
    level = modifier->GetCurrentLevel();
    return true;
}

// ---- The modifiers' attributes ----

template <typename Collect>
void Skill::ForEachModifierSkill(Collect collect)
{
    // Works on a copy, so collect may lead to a change of the list. Ids that do not resolve to a
    // Skill_Modifier are skipped.
    for (const uint32_t id : std::vector<uint32_t>(modifiers))
        if (Skill_Modifier* modifier = FindObject<Skill_Modifier>(id); modifier != nullptr)
            collect(*modifier);
}

// Hands the same out object to one modifier after another, so each sees what the caller and the
// earlier modifiers left in it. The methods that follow do the same with their own accumulators.
void Skill::AddModifierCharAttributes(CharAttributeAccumulator& out, bool main, bool penalty)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierCharAttributes(out, main, penalty); });
}

void Skill::AddModifierSkillAttributes(SkillAttributeAccumulator& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierSkillAttributes(out); });
}

void Skill::AddModifierOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierOffensiveDamageAttributes(out); });
}

void Skill::AddModifierOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierOffensiveModifierAttributes(out); });
}

void Skill::AddModifierRetaliationAttributes(CombatAttributeAccumulator& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierRetaliationAttributes(out); });
}

void Skill::AddModifierDefenseAttributes(CombatAttributeAccumulator& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierDefenseAttributes(out); });
}

// Goes through the modifiers' own collect methods, whereas CollectLocalRacialBonusDamage reads
// their profiles directly and checks their levels itself.
void Skill::AddModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierRacialBonusDamage(races, out); });
}

void Skill::AddModifierRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out)
{
    ForEachModifierSkill([&](Skill_Modifier& modifier) { modifier.CollectModifierRacialBonusDefense(races, out); });
}

bool Skill::IsBaseSkillEnabled() const
{
    // A skill without base skills depends on nothing and counts as enabled.
    if (baseSkills.empty())
        return true;
    // One base skill with a level is enough; an id whose object has gone does not count.
    return std::any_of(baseSkills.begin(), baseSkills.end(), [](uint32_t id) {
        const Skill* base = FindObject<Skill>(id);
        return base != nullptr && base->GetCurrentLevel() > 0;
    });
}

std::string Skill::GetBaseNameText() const
{
    // front must not be called on an empty list. Further down the first base skill alone is used,
    // and one that has gone gives an empty text too.
    if (baseSkills.empty())
        return std::string();
    const Skill* base = FindObject<Skill>(baseSkills.front());
    return base != nullptr ? base->GetDisplayNameTag() : std::string();
}

// ---- Profile forwards ----

unsigned Skill::GetMaxLevel() const
{
    // AddSkillLevel clamps to this, while GetCurrentLevel caps at the ultimate level, so augmented
    // levels can pass this maximum where the ultimate is higher.
    return GetSkillProfile()->GetMaxLevel();
}

unsigned Skill::GetUltimateLevel() const
{
    return GetSkillProfile()->GetUltimateLevel();
}

unsigned Skill::GetMasteryLevelRequirement() const
{
    return GetSkillProfile()->GetMasteryLevelRequirement();
}

const std::string& Skill::GetDisplayNameTag() const
{
    // The reference comes from the profile, which LoadResources can replace, so a caller that
    // keeps the text across a reload needs a copy. The same goes for the description tag and the
    // dependency list.
    return GetSkillProfile()->GetDisplayNameTag();
}

const std::string& Skill::GetBaseDescriptionTag() const
{
    return GetSkillProfile()->GetBaseDescriptionTag();
}

const std::vector<std::string>& Skill::GetSkillDependancy() const
{
    return GetSkillProfile()->GetSkillDependancy();
}

bool Skill::IsPetDisplayable() const
{
    return GetSkillProfile()->GetPetDisplayable();
}

} // namespace GAME
