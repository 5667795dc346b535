/*
 * Turns the requests of a character's skills into commands on that character, and keeps two lists:
 * the buffs given so far and the auto-cast controllers. A skill's send tests for null, looks up
 * the skill's reference number and enqueues a command; a target result may go straight to the
 * skill manager instead. Buff requests are first compared with the buff list, which decides
 * whether to send, only restart the time, or do nothing. SetParent must come first, since without
 * a parent the sends and buff calls return at once. Combat events go to the controllers in the
 * order they were added.
 */
#include "Game/Skills/SkillServices_Character.h"

#include <algorithm>

#include "Engine/Core/Utility.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillManager.h"

namespace GAME {

namespace {

bool SameRecord(const std::string& a, const std::string& b)
{
    // The length test settles most mismatches before the comparison that ignores letter case.
    return a.size() == b.size() && ComparePathsNoCase(a.c_str(), b.c_str());
}

// The weapon type in a hand; none for an empty hand.
Weapon_Type HandWeaponType(uint32_t weaponId)
{
    if (weaponId == 0)
        return Weapon_TypeNone;
    // An id whose object is gone or is not a weapon counts as an empty hand.
    const Weapon* weapon = DynamicCast<Weapon>(ObjectManager::Get()->GetObject(weaponId));
    return weapon != nullptr ? weapon->GetWeaponType() : Weapon_TypeNone;
}

// Equal in every field, record names by the same rule that finds the entry.
bool SameBuff(const SkillBuffTransfer& a, const SkillBuffTransfer& b)
{
    return SameRecord(a.skillName, b.skillName) && a.level == b.level &&
           SameRecord(a.modifierName1, b.modifierName1) && a.modifierLevel1 == b.modifierLevel1 &&
           SameRecord(a.modifierName2, b.modifierName2) && a.modifierLevel2 == b.modifierLevel2 &&
           a.timeToLive == b.timeToLive && a.casterId == b.casterId;
}

bool Contains(const std::vector<Weapon_Type>& list, Weapon_Type type)
{
    // Weapon_TypeNone never matches, even if the list holds it, so an empty hand cannot meet a
    // weapon condition.
    return type != Weapon_TypeNone && std::find(list.begin(), list.end(), type) != list.end();
}

uint16_t Seed16(unsigned seed)
{
    // Keeps the low 16 bits: 0x12345 becomes 0x2345. The direct call and the command in
    // SendTargetResult both go through here, so a result has the same seed either way.
    return static_cast<uint16_t>(seed & 0xFFFFu);
}

} // namespace

SkillServices_Character::~SkillServices_Character() = default;

// The controllers are held by unique_ptr, which cannot be copied, so each one is cloned into the
// new list. The parent is shared, not owned.
SkillServices_Character::SkillServices_Character(const SkillServices_Character& other)
    : SkillServicesBase(), parent(other.parent), buffs(other.buffs)
{
    for (const auto& controller : other.controllers)
        controllers.push_back(std::make_unique<SkillAutoCastController>(*controller));
}

SkillServices_Character& SkillServices_Character::operator=(const SkillServices_Character& other)
{
    if (this != &other) {
        // The full copy is made before any member changes, so an exception while copying leaves
        // this object as it was.
        SkillServices_Character copy(other);
        parent = copy.parent;
        buffs = std::move(copy.buffs);
        controllers = std::move(copy.controllers);
    }
    return *this;
}

void SkillServices_Character::SetParent(Actor* actor)
{
    // Call this before AddAutoCastController: a controller is handed the parent when it is made
    // and is not told here of a later change.
    parent = DynamicCast<Character>(actor);
}

void SkillServices_Character::Dead()
{
    // With the list empty, the same buff given after death counts as new and is sent again,
    // instead of only having its time restarted.
    buffs.clear();
    for (const auto& controller : controllers)
        controller->HasDied();
}

void SkillServices_Character::Update(int /*elapsedMs*/)
{
    if (parent == nullptr || !parent->IsAlive())
        return;
    for (const auto& controller : controllers)
        controller->Update();
}

uint32_t SkillServices_Character::SkillNumber(const Skill* skill) const
{
    // Uses parent unchecked, so a caller must test it first; only a null skill is handled here.
    return skill != nullptr ? parent->GetSkillReferenceNumber(skill->GetObjectId()) : 0u;
}

void SkillServices_Character::SendTargetResult(const Skill* skill, const std::vector<uint32_t>& targets,
                                               const WorldCoords& origin, unsigned seed, uint32_t weaponId,
                                               bool useWeapon)
{
    if (parent == nullptr || skill == nullptr)
        return;
    // Where the command would only run here at once (every hit of a game
    // without a network), the call it makes is made without building it. The
    // origin is kept as the command would keep it: a sender may pass a place
    // the result moves (a caster that teleports).
    // The skill in hand is the one the number names, so it goes along
    // instead of being looked up by it again (the manager still checks that
    // the number names it).
    if (parent->RunsCommandsAtOnce()) {
        const WorldCoords at = origin;
        // The cast is needed because the manager takes a skill it may change, while the senders
        // here receive it as const.
        parent->GetSkillManager().SkillTargetResult(const_cast<Skill&>(*skill), SkillNumber(skill), targets, at,
                                                    Seed16(seed), weaponId, useWeapon, skill->GetHitIteration());
        return;
    }
    parent->Enqueue(new SkillTargetResultConfigCmd(parent->GetObjectId(), SkillNumber(skill), targets, origin,
                                                   Seed16(seed), weaponId, useWeapon, skill->GetHitIteration()));
}

void SkillServices_Character::SendSkillStateUpdate(const Skill* skill, const SkillState& state)
{
    if (parent == nullptr || skill == nullptr)
        return;
    parent->Enqueue(new SkillStateUpdateConfigCmd(parent->GetObjectId(), SkillNumber(skill), state));
}

void SkillServices_Character::SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state)
{
    if (parent == nullptr || skill == nullptr)
        return;
    parent->Enqueue(new SkillActiveStateUpdateConfigCmd(parent->GetObjectId(), SkillNumber(skill), state));
}

void SkillServices_Character::SendCreateProjectile(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                                                   const WorldVec3& point, unsigned seed, uint32_t weaponId)
{
    if (parent == nullptr || skill == nullptr)
        return;
    const uint32_t projectileId = ObjectManager::Get()->CreateObjectID();
    parent->Enqueue(new CreateProjectileConfigCmd(parent->GetObjectId(), SkillNumber(skill), weaponId, origin,
                                                  targetId, point, projectileId, Seed16(seed),
                                                  skill->GetHitIteration()));
}

void SkillServices_Character::SendSpawnObject(const Skill* skill, const WorldCoords& origin, uint32_t targetId,
                                              const std::vector<WorldCoords>& spawnCoords,
                                              const std::vector<uint32_t>& spawnIds, unsigned seed)
{
    if (parent == nullptr || skill == nullptr)
        return;
    // The spawn ids come from the caller and travel in the command, so they must be chosen before
    // this call.
    parent->Enqueue(new SpawnObjectConfigCmd(parent->GetObjectId(), SkillNumber(skill), origin, targetId,
                                             spawnCoords, spawnIds, Seed16(seed)));
}

void SkillServices_Character::SendBuff(const SkillBuffTransfer& transfer)
{
    // The buff is identified by its record name, not by a skill reference number. Creation and
    // removal share this command, and both callers have tested parent.
    parent->Enqueue(new CreateRemoveSkillBuffConfigCmd(parent->GetObjectId(), 0, transfer.skillName, transfer.level,
                                                       transfer.modifierName1, transfer.modifierLevel1,
                                                       transfer.modifierName2, transfer.modifierLevel2,
                                                       transfer.timeToLive, transfer.casterId));
}

void SkillServices_Character::CreateUpdateSkillBuff(const SkillBuffTransfer& transfer,
                                                    const std::vector<Weapon_Type>& qualifyingWeapons,
                                                    bool dualWieldOnly)
{
    if (parent == nullptr || !parent->IsAlive())
        return;
    const CombatManager& combat = parent->GetCombatManager();
    // One qualifying hand is enough, and an empty list sets no condition.
    if (!qualifyingWeapons.empty() && !Contains(qualifyingWeapons, HandWeaponType(combat.GetRightHandWeapon())) &&
        !Contains(qualifyingWeapons, HandWeaponType(combat.GetLeftHandWeapon())))
        return;
    if (dualWieldOnly && combat.GetHandState() != 2)
        return;

    // A request is added only when no entry has its record name, so the list holds at most one
    // entry for each record.
    auto found = std::find_if(buffs.begin(), buffs.end(), [&](const SkillBuffTransfer& entry) {
        return SameRecord(entry.skillName, transfer.skillName);
    });
    if (found == buffs.end()) {
        buffs.push_back(transfer);
        SendBuff(transfer);
        return;
    }
    // A repeat must match in every field, caster and time included. It is not sent again; only the
    // live buff's time is set back to its full length here.
    if (SameBuff(*found, transfer)) {
        // The buffs first: a radius buff the character casts goes by the
        // same record name as the buff it hands out.
        SkillBuff* buff = nullptr;
        // The loop runs to the end, so the last match is used if several buffs share the name.
        for (const uint32_t id : parent->GetSkillManager().GetSkillBuffIds())
            if (auto* candidate = DynamicCast<SkillBuff>(ObjectManager::Get()->GetObject(id));
                candidate != nullptr && SameRecord(candidate->GetObjectName(), found->skillName))
                buff = candidate;
        // No active buff matched, so the character's own skill of that record is tried, if it is a
        // SkillBuff at all.
        if (buff == nullptr)
            buff = DynamicCast<SkillBuff>(ObjectManager::Get()->GetObject(parent->FindSkillId(found->skillName)));
        if (buff != nullptr)
            buff->SetTimeToLive(found->timeToLive);
        return;
    }
    // The same caster may always replace its buff, even with a weaker one; another caster needs a
    // strictly higher total level. With caster A holding total level 5, B's 5 is dropped, B's 6
    // takes over, and A's 3 would replace A's 5.
    if (found->casterId == transfer.casterId || found->GetTotalLevel() < transfer.GetTotalLevel()) {
        *found = transfer;
        SendBuff(transfer);
    }
}

void SkillServices_Character::RemoveSkillBuff(const std::string& skillRecordName)
{
    if (parent == nullptr)
        return;
    auto it = buffs.begin();
    while (it != buffs.end()) {
        // The iterator moves on only for an entry that stays, because erase already returns the
        // next one.
        if (!SameRecord(it->skillName, skillRecordName)) {
            ++it;
            continue;
        }
        // The name is copied before erase destroys the entry. The other fields keep their
        // defaults, and nothing is sent for a record that is not in the list.
        SkillBuffTransfer removal;
        removal.skillName = it->skillName;
        it = buffs.erase(it);
        SendBuff(removal);
    }
}

void SkillServices_Character::AddAutoCastController(uint32_t skillId, const std::string& controllerRecord,
                                                    uint32_t itemId)
{
    // Removing first keeps one controller for each skill id, so adding again replaces the
    // controller.
    RemoveAutoCastController(skillId);
    controllers.push_back(std::make_unique<SkillAutoCastController>(parent, controllerRecord, itemId, skillId));
}

void SkillServices_Character::RemoveAutoCastController(uint32_t skillId)
{
    std::erase_if(controllers, [skillId](const auto& controller) { return controller->GetSkillId() == skillId; });
}

void SkillServices_Character::HitByEnemy(uint32_t attackerId, ParametersCombatStyle style)
{
    // The loop walks the list itself, so a controller must not cause one to be added or removed
    // while it reacts. The same holds for the other events, Dead and Update.
    for (const auto& controller : controllers)
        controller->HitByEnemy(attackerId, style);
}

void SkillServices_Character::AttackingEnemy(uint32_t targetId, uint32_t weaponId)
{
    for (const auto& controller : controllers)
        controller->AttackingEnemy(targetId, weaponId);
}

void SkillServices_Character::CastingBuff(uint32_t targetId)
{
    for (const auto& controller : controllers)
        controller->CastingBuff(targetId);
}

void SkillServices_Character::CastingDebuf(uint32_t targetId)
{
    for (const auto& controller : controllers)
        controller->CastingDebuf(targetId);
}

std::size_t SkillServices_Character::CalculateAllocatedMemory() const
{
    // Counts reserved capacity rather than elements in use. The result is an estimate, as a short
    // string may keep its characters inside the object and be counted twice.
    std::size_t total = buffs.capacity() * sizeof(SkillBuffTransfer);
    for (const SkillBuffTransfer& buff : buffs)
        total += buff.skillName.capacity() + buff.modifierName1.capacity() + buff.modifierName2.capacity();
    // sizeof does not evaluate controllers[0], so an empty list is fine here.
    total += controllers.capacity() * sizeof(controllers[0]) + controllers.size() * sizeof(SkillAutoCastController);
    return total;
}

} // namespace GAME
