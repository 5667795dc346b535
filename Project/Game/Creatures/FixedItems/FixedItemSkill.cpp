/*
 * Gives fixed items their skills: a plain one that only plays cues, one that buffs characters and
 * one that spawns monsters. GetTargets fills a list of ids and ProcessTargetResults acts on it;
 * for the spawner these are fresh ids of monsters yet to be made. The parent fixed item gives the
 * place for the cues, the buff radius and the spawn.
 */
#include "Game/Creatures/FixedItems/FixedItemSkill.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemSkill, Object)
GAME_REGISTER_CLASS(FixedItemSkill_Buff, FixedItemSkill)
GAME_REGISTER_CLASS(FixedItemSkill_SpawnMonster, FixedItemSkill)

namespace {

// Seconds as whole milliseconds, truncated; nothing negative.
uint32_t FixedItemSkillMs(float seconds)
{
    // The clamp comes before the cast, because converting a negative float to an unsigned integer
    // is undefined. 1.5 gives 1500, while -2 and 0.0005 both give 0.
    return static_cast<uint32_t>(std::max(seconds, 0.0f) * 1000.0f);
}

} // namespace

void FixedItemSkill::Load(const LoadTable& table)
{
    Object::Load(table);
    warningSound.Load(table.GetValue("skillWarningSound", ""));
    activateSound.Load(table.GetValue("skillActivateSound", ""));
    warningFxPak = table.GetValue("skillWarningFxPak", "");
    activateFxPak = table.GetValue("skillActivateFxPak", "");
}

void FixedItemSkill::GetTargets(unsigned /*primary*/, std::vector<unsigned>& /*targets*/) {}

void FixedItemSkill::ProcessTargetResults(unsigned /*primary*/, const std::vector<unsigned>& /*targets*/)
{
    PlayActiveFx();
}

void FixedItemSkill::PreLoad()
{
    warningSound.PreLoad();
    activateSound.PreLoad();
}

void FixedItemSkill::PlayWarningFx()
{
    PlayFx(warningSound, warningFxPak);
}

void FixedItemSkill::PlayActiveFx()
{
    PlayFx(activateSound, activateFxPak);
}

void FixedItemSkill::PlayFx(const FixedItemSound& sound, const std::string& fxPak)
{
    if (parent == nullptr)
        return;
    WorldCoords coords = parent->GetCoords();
    // Clears the rotation of a copy, so the effect ignores how the parent is turned and the parent
    // itself stays as it is.
    coords.ClearRotation();
    SpawnFixedItemFxPak(fxPak, coords);
    sound.Play3D(coords.GetOrigin(), false);
}

void FixedItemSkill_Buff::Load(const LoadTable& table)
{
    FixedItemSkill::Load(table);
    buffSkillName = table.GetValue("buffSkillName", "");
    targetRadius = table.GetFloat("targetRadius", 0.0f);
    activeDurationMs = FixedItemSkillMs(table.GetFloat("skillActiveDuration", 0.0f));
    // A buff of no time would end as it starts: a second.
    if (activeDurationMs == 0)
        activeDurationMs = 1000;
}

void FixedItemSkill_Buff::GetTargets(unsigned primary, std::vector<unsigned>& targets)
{
    const auto* toucher = ObjectManager::Get()->GetObject<Character>(primary);
    // The search is centred on the parent; the toucher only supplies the team. If the toucher, the
    // parent or the engine is missing, a skill with a radius adds nobody and doesn't fall back to
    // the toucher.
    if (targetRadius > 0.0f && toucher != nullptr && GetParent() != nullptr && gGameEngine != nullptr) {
        std::vector<uint32_t> found;
        gGameEngine->GetTargetsInRadius(toucher->GetTeam(), GetParent()->GetCoords().GetOrigin(), targetRadius,
                                        found, 0, true, false);
        targets.insert(targets.end(), found.begin(), found.end());
        return;
    }
    // Without a radius the toucher is the only target. The id isn't checked here, since
    // ProcessTargetResults skips ids that give no character.
    if (targetRadius <= 0.0f)
        targets.push_back(primary);
}

void FixedItemSkill_Buff::ProcessTargetResults(unsigned /*primary*/, const std::vector<unsigned>& targets)
{
    PlayActiveFx();
    SkillBuffTransfer transfer;
    transfer.skillName = buffSkillName;
    transfer.level = 1;
    transfer.timeToLive = static_cast<int32_t>(activeDurationMs);
    // The fixed item counts as the caster, not the character who touched it; 0 stands for no
    // parent.
    transfer.casterId = GetParent() != nullptr ? GetParent()->GetObjectId() : 0;
    for (unsigned id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->BuffTarget(*character, false, transfer, {}, false);
}

void FixedItemSkill_SpawnMonster::Load(const LoadTable& table)
{
    FixedItemSkill::Load(table);
    monsterName = table.GetValue("monsterName", "");
    timeToLiveMs = FixedItemSkillMs(table.GetFloat("timeToLive", 0.0f));
}

void FixedItemSkill_SpawnMonster::GetTargets(unsigned /*primary*/, std::vector<unsigned>& targets)
{
    // Reserves one id for one monster, which ProcessTargetResults then creates under that id.
    // Without a monster name no id is used up.
    if (!monsterName.empty())
        targets.push_back(ObjectManager::Get()->CreateObjectID());
}

void FixedItemSkill_SpawnMonster::ProcessTargetResults(unsigned primary, const std::vector<unsigned>& targets)
{
    // Played before the checks below, so the cues come even when no monster can be placed.
    PlayActiveFx();
    FixedItem* item = GetParent();
    if (item == nullptr || monsterName.empty())
        return;
    World* world = WorldOf(item->GetCoords().GetRegion());
    if (world == nullptr)
        return;
    for (unsigned id : targets) {
        // A record of another class makes something that is no monster: skipped.
        Object* made = ObjectManager::Get()->CreateObjectFromFile(monsterName, id, true);
        auto* monster = DynamicCast<Monster>(made);
        if (monster == nullptr) {
            if (made != nullptr)
                ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
            continue;
        }
        // A monster the world doesn't take is destroyed here, and the loop goes on with the next
        // id.
        if (!world->AddEntity(monster, item->GetCoords(), true)) {
            ObjectManager::Get()->DestroyObjectEx(monster, __FILE__, __LINE__);
            continue;
        }
        // Its controller takes over at its first update, so Monster::SetLifetime would not reach
        // it yet: both go to the controller the monster made.
        const uint32_t controllerId = monster->GetControllerIdOfType(Monster::ControllerTypeBase);
        if (auto* controller = ObjectManager::Get()->GetObject<ControllerMonster>(controllerId); controller != nullptr) {
            // A time to live of 0 sets no lifetime from here.
            if (timeToLiveMs > 0)
                controller->SetLifetime(static_cast<int>(timeToLiveMs));
            // Set whether or not there is a lifetime, so the new monster starts out with primary
            // as its most hated enemy.
            controller->SetMostHatedEnemy(primary);
        }
    }
}

} // namespace GAME
