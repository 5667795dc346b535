#include "Game/Creatures/Monster.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Monster, Character)

namespace {

constexpr const char* kMonsterStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
constexpr const char* kMonsterEditorController = "Records/Controllers/Editor/EditorController.dbr";
constexpr unsigned kMonsterSkillCount = 17;

SoundPak* MonsterSoundPak(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<SoundPak>(id) : nullptr;
}

// The record's sound pak, held by object id like the character's own.
void MonsterLoadSoundPak(const LoadTable& table, uint32_t& out, const char* key)
{
    const std::string record = table.GetValue(key, "");
    if (record.empty())
        return;
    if (Object* pak = ObjectManager::Get()->CreateObjectFromFile(record); pak != nullptr)
        out = pak->GetObjectId();
}

// The special attack key groups: "specialAttack", "specialAttack2" ...
std::string SpecialAttackKey(int index, const char* field)
{
    return index == 0 ? std::string("specialAttack") + field
                      : "specialAttack" + std::to_string(index + 1) + field;
}

} // namespace

Monster::~Monster()
{
    DestroyPendingController();
}

bool Monster::ShouldLoadLoot() const
{
    if (IsRestored())
        return false;
    return gGameEngine == nullptr || gGameEngine->IsServerOrSingle();
}

void Monster::DestroyPendingController()
{
    if (pendingControllerId != 0 && ObjectManager::Get() != nullptr)
        if (Object* controller = ObjectManager::Get()->GetObject(pendingControllerId); controller != nullptr)
            ObjectManager::Get()->DestroyObjectEx(controller, "Project/Game/Monster", __LINE__);
    pendingControllerId = 0;
}

void Monster::Load(const LoadTable& table)
{
    const std::string classificationText = table.GetValue("monsterClassification", "");
    classification = GameEngine::ResolveMonsterClassificationEnum(classificationText);
    Character::Load(table);

    MonsterLoadSoundPak(table, alertSound, "alertSound");
    MonsterLoadSoundPak(table, rampageSound, "rampageSound");
    MonsterLoadSoundPak(table, fleeSound, "fleeSound");
    MonsterLoadSoundPak(table, petAttackSound, "petAttackSound");
    MonsterLoadSoundPak(table, petAcknowledgeSound, "petAcknowledgeSound");
    alertSoundChance = static_cast<int>(table.GetFloat("alertSoundChance", 0.0f));
    alertAnimChance = table.GetInt("alertAnimChance", 0);
    fleeSoundChance = table.GetInt("fleeSoundChance", 0);
    fleeAnimChance = table.GetInt("fleeAnimChance", 0);
    rampageSoundChance = static_cast<int>(table.GetFloat("rampageSoundChance", 0.0f));
    waitingAnimDelay = table.GetInt("waitingAnimDelay", 5000);
    if (!GetOwnTeam().IsInitialized())
        SetTeam(TeamManager::DefaultMonsterTeam());
    deathFromEnemyRange = table.GetFloat("deathFromEnemyRange", 0.0f);

    DestroyPendingController();
    ObjectManager* objects = ObjectManager::Get();
    Object* controller = nullptr;
    if (gEngine != nullptr && gEngine->IsNetworkClient()) {
        controller = objects->CreateObjectFromFile(kMonsterStubController);
    } else if (gEngine != nullptr && gEngine->IsEditorMode()) {
        controller = objects->CreateObjectFromFile(kMonsterEditorController);
    } else {
        const std::string record = table.GetValue("controller", ControllerMonster::kDefaultControllerRecord);
        if (!record.empty())
            controller = objects->CreateObjectFromFile(record);
        GetSkillManager().SetAsControllingManager();
    }
    pendingControllerId = controller != nullptr ? controller->GetObjectId() : 0;

    GetSkillManager().ParentIsMonster();
    GetSkillManager().LoadSkills(table, kMonsterSkillCount);
    const uint32_t defaultSkill = GetSkillManager().LoadDefaultSkills();
    if (auto* monsterController = DynamicCast<ControllerMonster>(controller); monsterController != nullptr)
        InitSkillsInController(table, *monsterController, defaultSkill);

    const std::string perPartyItem = table.GetValue("perPartyMemberDropItemName", "");
    if (!perPartyItem.empty())
        dropPerPartyMember.baseName = perPartyItem;
    if (const int lifetime = table.GetInt("lifeTime", 0); lifetime != 0)
        if (auto* monsterController = DynamicCast<ControllerMonster>(controller); monsterController != nullptr)
            monsterController->SetLifetime(lifetime);
    treasureProxyName = table.GetValue("treasureProxyName", "");
    ambushDissolveTime = table.GetInt("ambushDissolveTime", 0);
    ambushDissolveTexture = table.GetValue("ambushDissolveTexture", "System/Textures/Cloud.tex");
}

void Monster::InitialUpdate()
{
    Character::InitialUpdate();
    if (pendingControllerId == 0)
        return;
    auto* controller = ObjectManager::Get()->GetObject<Controller>(pendingControllerId);
    // A controller attached by hand (tests, spawners) wins over the record's.
    if (controller == nullptr || GetControllerId() != 0) {
        DestroyPendingController();
        return;
    }
    SetControllerId(controller->GetObjectId());
    controller->AttachParent(GetObjectId());
    pendingControllerId = 0;
    if (!treasureProxyName.empty())
        if (auto* monsterController = GetMonsterController(); monsterController != nullptr)
            monsterController->SetTreasureProxy(treasureProxyName, false);
}

float Monster::GetSleepAggressionFalloffRate() const
{
    if (gGameEngine == nullptr)
        return 0.0f;
    const unsigned difficulty = static_cast<unsigned>(gGameEngine->GetGameDifficulty());
    return gGameEngine->GetDatabase().GetArrayReal("monsterSleepAggressionFalloffRate", difficulty, 0.0f);
}

void Monster::InitSkillsInController(const LoadTable& table, ControllerMonster& controller,
                                     uint32_t defaultAttackSkill)
{
    const auto skill = [&](const std::string& key) -> uint32_t {
        const std::string name = table.GetValue(key, "");
        return name.empty() ? 0 : GetSkillManager().FindSkillId(name);
    };
    controller.SetDefaultAttackSkill(defaultAttackSkill);
    if (const uint32_t id = skill("attackSkillName"); id != 0)
        controller.SetNormalAttackSkill(id);
    for (int index = 0; index < 5; ++index) {
        SpecialAttackSkill entry;
        entry.skillId = skill(SpecialAttackKey(index, "SkillName"));
        if (entry.skillId == 0)
            continue;
        entry.timeout = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Timeout"), 0.0f) * 1000.0f);
        entry.delay = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Delay"), 0.0f) * 1000.0f);
        entry.chance = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Chance"), 0.0f));
        entry.range = SkillUseRangeFromText(table.GetValue(SpecialAttackKey(index, "Range"), ""));
        controller.SetSpecialAttackSkill(index, entry);
    }
    const auto set = [&](const char* key, void (ControllerMonster::*setter)(uint32_t)) {
        if (const uint32_t id = skill(key); id != 0)
            (controller.*setter)(id);
    };
    set("buffSelfSkillName", &ControllerMonster::SetBuffSelfSkill);
    set("buffSelf2SkillName", &ControllerMonster::SetBuffSelf2Skill);
    set("buffSelf3SkillName", &ControllerMonster::SetBuffSelf3Skill);
    set("buffOtherSkillName", &ControllerMonster::SetBuffOtherSkill);
    set("buffOther2SkillName", &ControllerMonster::SetBuffOther2Skill);
    set("buffOther3SkillName", &ControllerMonster::SetBuffOther3Skill);
    if (const uint32_t id = skill("healSkillName"); id != 0)
        controller.SetHealSkill(id, static_cast<int>(table.GetFloat("healSkillDelay", 3.0f) * 1000.0f));
    set("berserkSkillName", &ControllerMonster::SetBerserkSkill);
    set("dyingSkillName", &ControllerMonster::SetDyingSkill);
    set("initialSkillName", &ControllerMonster::SetInitialSkill);
    controller.SetSkillRanges(table.GetFloat("shortRangeMin", 0.0f), table.GetFloat("shortRangeMax", 4.0f),
                              table.GetFloat("mediumRangeMin", 4.0f), table.GetFloat("mediumRangeMax", 8.0f),
                              table.GetFloat("longRangeMin", 8.0f), table.GetFloat("longRangeMax", 16.0f));
    set("chainInitialSkill", &ControllerMonster::SetChainInitialSkill);
    set("chainNextSkill", &ControllerMonster::SetChainNextSkill);
    const char* chain = table.GetValue("chainBehavior", nullptr);
    if (chain != nullptr) {
        const std::string text = chain;
        controller.SetChainBehavior(text == "UseOnLeader"   ? ChainedSkillBehavior_UseOnLeader
                                    : text == "UseOnSelf"   ? ChainedSkillBehavior_UseOnSelf
                                    : text == "UseOnAllies" ? ChainedSkillBehavior_UseOnAllies
                                                            : ChainedSkillBehavior_None);
    }
}

ControllerMonster* Monster::GetMonsterController() const
{
    return GetControllerId() != 0 ? ObjectManager::Get()->GetObject<ControllerMonster>(GetControllerId()) : nullptr;
}

SoundPak* Monster::GetAlertSound() const { return MonsterSoundPak(alertSound); }
SoundPak* Monster::GetRampageSound() const { return MonsterSoundPak(rampageSound); }
SoundPak* Monster::GetFleeSound() const { return MonsterSoundPak(fleeSound); }
SoundPak* Monster::GetPetAcknowledgeSound() const { return MonsterSoundPak(petAcknowledgeSound); }
SoundPak* Monster::GetPetAttackSound() const { return MonsterSoundPak(petAttackSound); }

void Monster::JoinMe(unsigned leader, int /*slot*/, bool /*a*/, bool /*b*/)
{
    if (leader == leaderId)
        return;
    leaderId = leader;
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->NewLeader(leader);
}

void Monster::SetTreasureProxy(const std::string& name, bool replace)
{
    treasureProxyName = name;
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->SetTreasureProxy(name, replace);
}

void Monster::ClearAnger()
{
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->ClearAnger();
}

void Monster::TransferAnger(Monster& other)
{
    ControllerMonster* from = GetMonsterController();
    ControllerMonster* to = other.GetMonsterController();
    if (from != nullptr && to != nullptr)
        from->TransferAnger(*to);
}

void Monster::SetLifetime(int ms)
{
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->SetLifetime(ms);
}

void Monster::EnableSkills(bool enable)
{
    skillsEnabled = enable;
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->EnableSkills(enable);
}

void Monster::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Character::WriteReplicationData(buffer);
    SkillReplicaTransfer::Write(buffer, GetSkillManager(), SkillReplicaTransfer::FormMonster);
}

void Monster::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Character::ReadReplicationData(buffer);
    skillTransfer.Read(buffer, SkillReplicaTransfer::FormMonster);
}

void Monster::ApplyReplicationData()
{
    Character::ApplyReplicationData();
    skillTransfer.Apply(GetSkillManager());
}


} // namespace GAME
