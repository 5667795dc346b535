#include "Game/Skills/SkillManager.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

SkillManager::~SkillManager()
{
    OnDestroy();
}

void SkillManager::OnDestroy()
{
    ObjectManager* objects = ObjectManager::Get();
    for (const uint32_t id : createdSkillIds)
        if (Object* skill = objects != nullptr ? objects->GetObject(id) : nullptr; skill != nullptr)
            objects->DestroyObjectEx(skill, "Project/Game/SkillManager", __LINE__);
    createdSkillIds.clear();
}

void SkillManager::LoadSkills(const std::string& recordPath, unsigned count)
{
    if (recordPath.empty())
        return;
    if (const LoadTable* table = ObjectManager::Get()->LoadTableFile(recordPath); table != nullptr)
        LoadSkills(*table, count);
}

void SkillManager::LoadSkills(const LoadTable& table, unsigned count)
{
    if (count < 1 || count > 31)
        return;
    const unsigned difficulty = gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0;
    for (unsigned n = 1; n <= count; ++n) {
        const std::string index = std::to_string(n);
        const std::string name = table.GetValue("skillName" + index, "");
        if (name.empty())
            continue;
        const int level = table.GetArrayInt("skillLevel" + index, difficulty, 0);
        CreateAndLoadSkill(name, level > 0 ? static_cast<unsigned>(level) : 0);
    }
}

void SkillManager::CreateAndLoadSkill(const std::string& name, unsigned level)
{
    if (FindSkillId(name) != 0) {
        // Only modifiers may serve several skills, and none exists yet.
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "SkillManager::Tried to create duplicate non-modifier skill (%s)",
                         name.c_str());
        return;
    }
    Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(name);
    if (skill == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "SkillManager::Unable to create skill (%s) (%s)", name.c_str(),
                         owner != nullptr ? owner->GetObjectName() : "");
        return;
    }
    skillIds.push_back(skill->GetObjectId());
    createdSkillIds.push_back(skill->GetObjectId());
    skill->SetSkillLevel(level);
}

void SkillManager::Initialize(CombatManager* combatManager, Character* character)
{
    combat = combatManager;
    owner = character;
}

void SkillManager::Load(const LoadTable& table)
{
    masteryIncrementLevels.clear();
    table.GetArrayInt("masteryIncrementLevel", masteryIncrementLevels);
}

bool SkillManager::PreLoad(int /*priority*/, bool /*force*/)
{
    return true;
}

void SkillManager::Update(int /*elapsedMs*/) {}

void SkillManager::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    ObjectManager* objects = ObjectManager::Get();
    for (const uint32_t id : skillIds) {
        const Skill* skill = objects != nullptr ? objects->GetObject<Skill>(id) : nullptr;
        if (skill != nullptr && skill->GetCurrentLevel() > 0 && skill->GetSkillProfile() != nullptr)
            skill->GetSkillProfile()->GetRacialBonusDamage(races, out, skill->GetCurrentLevel());
    }
}

void SkillManager::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const
{
    ObjectManager* objects = ObjectManager::Get();
    for (const uint32_t id : skillIds) {
        const Skill* skill = objects != nullptr ? objects->GetObject<Skill>(id) : nullptr;
        if (skill != nullptr && skill->GetCurrentLevel() > 0 && skill->GetSkillProfile() != nullptr)
            skill->GetSkillProfile()->GetRacialBonusDefense(races, out, skill->GetCurrentLevel());
    }
}

uint32_t SkillManager::GetSkillReferenceNumber(uint32_t skillId) const
{
    for (std::size_t i = 0; i < skillIds.size(); ++i)
        if (skillIds[i] == skillId)
            return static_cast<uint32_t>(i);
    return 0xffffffffu;
}

uint32_t SkillManager::GetSkillIdFromReference(uint32_t reference) const
{
    return reference < skillIds.size() ? skillIds[reference] : 0;
}

void SkillManager::IncrementSkill(uint32_t skillId, uint32_t amount)
{
    if (skillId == 0 || GetSkillReferenceNumber(skillId) == 0xffffffffu)
        return;
    if (Skill* skill = ObjectManager::Get()->GetObject<Skill>(skillId); skill != nullptr)
        skill->IncrementSkillLevel(static_cast<int>(amount));
}

void SkillManager::UpdateMasteriesAllowed(uint32_t level)
{
    if (masteriesAllowed >= masteryIncrementLevels.size())
        return;
    const int next = masteryIncrementLevels[masteriesAllowed];
    if (next == 0 || static_cast<uint32_t>(next) > level)
        return;
    ++masteriesAllowed;
    if (gGameEngine != nullptr)
        gGameEngine->AutoSave();
}

namespace {

std::string AugmentKey(const std::string& record)
{
    std::string key = record;
    FileSystem::ConvertFileName(key);
    return key;
}

// A removal takes off at most what was given.
void Lower(uint32_t& value, uint32_t amount)
{
    value = amount >= value ? 0 : value - amount;
}

} // namespace

void SkillManager::SetSkillLevelAugment(const std::string& skill, uint32_t amount)
{
    skillAugments[AugmentKey(skill)] += amount;
}

void SkillManager::RemoveSkillLevelAugment(const std::string& skill, uint32_t amount)
{
    Lower(skillAugments[AugmentKey(skill)], amount);
}

void SkillManager::SetMasteryAugment(const std::string& mastery, uint32_t amount)
{
    masteryAugments[AugmentKey(mastery)] += amount;
}

void SkillManager::RemoveMasteryAugment(const std::string& mastery, uint32_t amount)
{
    Lower(masteryAugments[AugmentKey(mastery)], amount);
}

void SkillManager::SetAllSkillAugment(uint32_t amount, const std::string& /*source*/)
{
    allSkillAugment += amount;
}

void SkillManager::RemoveAllSkillAugment(uint32_t amount, const std::string& /*source*/)
{
    Lower(allSkillAugment, amount);
}

uint32_t SkillManager::GetSkillLevelAugment(const std::string& skill) const
{
    const auto found = skillAugments.find(AugmentKey(skill));
    return found != skillAugments.end() ? found->second : 0;
}

uint32_t SkillManager::GetMasteryAugment(const std::string& mastery) const
{
    const auto found = masteryAugments.find(AugmentKey(mastery));
    return found != masteryAugments.end() ? found->second : 0;
}

uint32_t SkillManager::FindSkillId(const std::string& skillName) const
{
    std::string wanted = skillName;
    FileSystem::ConvertFileName(wanted);
    if (wanted.empty())
        return 0;
    for (const uint32_t id : skillIds) {
        const Object* skill = ObjectManager::Get()->GetObject(id);
        if (skill == nullptr)
            continue;
        std::string name = skill->GetObjectName();
        FileSystem::ConvertFileName(name);
        if (name == wanted)
            return id;
    }
    return 0;
}

} // namespace GAME

namespace GAME {

void SkillManager::CreateProjectile(uint32_t reference, uint32_t weaponId, const WorldCoords& origin, uint32_t targetId,
                                    const WorldVec3& point, uint32_t projectileId, uint32_t seed, int hitIteration)
{
    received.push_back({"CreateProjectile", reference, {weaponId, targetId, projectileId}, {origin}, point, {},
                        {seed, hitIteration}, Name()});
}

void SkillManager::SkillSpawnObject(uint32_t reference, const WorldCoords& origin, uint32_t targetId,
                                    const std::vector<WorldCoords>& places, const std::vector<uint32_t>& spawnIds,
                                    uint32_t value)
{
    ReceivedCommand command{"SkillSpawnObject", reference, spawnIds, places, WorldVec3(), {}, {targetId, value}, Name()};
    command.places.insert(command.places.begin(), origin);
    received.push_back(command);
}

void SkillManager::SkillStateUpdateCommand(uint32_t reference, const SkillState& state)
{
    received.push_back({"SkillStateUpdateCommand", reference, {}, {}, WorldVec3(), {}, {state.level, state.enabled}, Name()});
}

void SkillManager::SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state)
{
    received.push_back({"SkillActiveStateUpdateCommand", reference, {}, {}, WorldVec3(), {},
                        {state.subLevel, state.active, state.transition}, Name()});
}

void SkillManager::SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, uint32_t seed, uint32_t weaponId, bool useWeapon,
                                     int hitIteration)
{
    received.push_back({"SkillTargetResult", reference, targets, {origin}, WorldVec3(), {},
                        {seed, weaponId, useWeapon, hitIteration}, Name()});
}

void SkillManager::CreateRemoveSkillBuff(uint32_t skillId, const std::string& record, uint32_t level,
                                         const std::string& record2, uint32_t level2, const std::string& record3,
                                         uint32_t level3, int timeToLive, uint32_t casterId)
{
    received.push_back({"CreateRemoveSkillBuff", skillId, {casterId}, {}, WorldVec3(), {record, record2, record3},
                        {level, level2, level3, timeToLive}, Name()});
}

void SkillManager::ActivateSkill(uint32_t reference, const Name& callback, uint32_t targetId, const WorldVec3& point)
{
    received.push_back({"ActivateSkill", reference, {targetId}, {}, point, {}, {}, callback});
}

} // namespace GAME
