/*
 * Runs a creature described by a database record, from loading through leadership, death, saving
 * and network transfer. Load reads the record and creates controllers, sounds and skills;
 * InitialUpdate attaches a controller and picks the look; UpdateSelf then handles sounds, boss
 * music and the bond to a leader. Behaviour itself is left to the controller, so many methods here
 * store a value and pass it on if a controller exists. Owned objects are held as object ids, with
 * zero for none, and looked up at each use. Saved and replicated loot travels as a seed and level
 * from which it is rebuilt.
 */
#include "Game/Creatures/Monster.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Characters/PetSummaryText.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Items/SimulationInformation.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Monster, Character)
GAME_REGISTER_CLASS(Guard, Monster)
GAME_REGISTER_CLASS(Turret, Monster)

namespace {

constexpr const char* kMonsterStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
constexpr const char* kMonsterEditorController = "Records/Controllers/Editor/EditorController.dbr";
constexpr unsigned kMonsterSkillCount = 17;
constexpr int kMonsterTutorialPetPage = 34;

SoundPak* MonsterSoundPak(uint32_t id)
{
    // A null result stands for no sound, so callers test the pointer before they play anything.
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

void MonsterDestroyById(uint32_t& id)
{
    // The manager may already be gone at shutdown, and the object may have been destroyed
    // elsewhere. The id is zeroed through the reference in either case, so a second call does
    // nothing.
    if (id != 0 && ObjectManager::Get() != nullptr)
        if (Object* object = ObjectManager::Get()->GetObject(id); object != nullptr)
            ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/Monster", __LINE__);
    id = 0;
}

// The special attack key groups: "specialAttack", "specialAttack2" ...
std::string SpecialAttackKey(int index, const char* field)
{
    // The first group carries no number: index 0 with "Delay" gives "specialAttackDelay", and
    // index 1 gives "specialAttack2Delay".
    return index == 0 ? std::string("specialAttack") + field
                      : "specialAttack" + std::to_string(index + 1) + field;
}

const char* MonsterIconKey(MonsterClassification classification)
{
    switch (classification) {
    case MonsterClassificationChampion: return "ChampionIcon";
    case MonsterClassificationHero: return "HeroIcon";
    case MonsterClassificationBoss: return "BossIcon";
    case MonsterClassificationQuest: return "QuestIcon";
    default: return "CommonIcon";
    }
}

bool MonsterUsesBossCaps(MonsterClassification classification)
{
    // Heroes and champions are not included, so they share the speed caps of common monsters.
    return classification == MonsterClassificationBoss || classification == MonsterClassificationQuest;
}

std::vector<std::string> MonsterPathList(const LoadTable& table, const char* key)
{
    std::vector<std::string> values;
    table.GetArrayValue(key, values);
    return values;
}

// A float of the process-wide generator between the bounds: presentation
// only, as fall spins and ambient periods are.
float MonsterRandomFloat(float low, float high)
{
    return low + (high - low) * static_cast<float>(Rand15()) / 32767.0f;
}

unsigned MonsterDifficulty()
{
    // Used as the index into record arrays that hold one value per difficulty; without a game
    // engine the first entry applies.
    return gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0;
}

// Where each worn item is, in the order a dying monster lets them fall:
// the loosely attached ones, then the firmly attached.
struct MonsterDropSlot
{
    // Index into the objectIds of the loot struct, which is ordered differently from this table.
    std::size_t lootIndex;
    EquipLocations location;
};
constexpr MonsterDropSlot kMonsterDropOrder[] = {
    {3, EquipLocations_LeftHand}, {2, EquipLocations_RightHand}, {0, EquipLocations_Head},
    {1, EquipLocations_Neck},     {7, EquipLocations_Finger},    {8, EquipLocations_Finger},
    {4, EquipLocations_UpperBody}, {5, EquipLocations_LowerBody}, {6, EquipLocations_Forearm},
};

} // namespace

Monster::Monster() = default;

Monster::~Monster()
{
    // Asking first avoids creating the event manager during shutdown. The handler is a member of
    // the monster, so it must be unregistered before its memory goes.
    if (Singleton<EventManager>::HasInstantiated())
        EventManager::Get()->UnRegister(kGameBalanceEventId, &balanceHandler);
    confusionEffect.UnLoad();
    confusionEffect.SetParent(0);
    DestroyControllers();
    // The gear it still wears goes with it: it made it from its loot, and nothing else holds it
    // (gear it dropped lies in the world, detached).
    for (uint32_t id : GetLootStruct().objectIds)
        if (id != 0 && GetCombatManager().GetEquipManager().HasItem(id))
            MonsterDestroyById(id);
    for (uint32_t* id : {&ambientSound, &alertSound, &rallySound, &rampageSound, &emoteSound, &fleeSound,
                         &petAttackSound, &petAcknowledgeSound, &aliveSound, &waitingAnimSound, &baseBanner,
                         &convertBanner, &controlBanner, &iconEntity})
        MonsterDestroyById(*id);
}

bool Monster::ShouldLoadLoot() const
{
    // A restored monster gets its loot from the saved seed in RestoreState, so rolling here would
    // make it twice.
    if (IsRestored())
        return false;
    // A network client does not roll loot either; ApplyReplicationData builds it from the values
    // the host sent.
    return gGameEngine == nullptr || gGameEngine->IsServerOrSingle();
}

void Monster::DestroyControllers()
{
    for (uint32_t& id : controllerIds) {
        // The one driving the monster goes with it too.
        if (id != 0 && id == GetControllerId())
            SetControllerId(0);
        MonsterDestroyById(id);
    }
}

void Monster::Load(const LoadTable& table)
{
    const std::string classificationText = table.GetValue("monsterClassification", "");
    // Classification, speed cap keys and loot weights are set before Character::Load, so anything
    // that call derives from them already sees this record's values.
    classification = GameEngine::ResolveMonsterClassificationEnum(classificationText);
    SetNoBrokenItems(classification == MonsterClassificationHero || classification == MonsterClassificationBoss ||
                     classification == MonsterClassificationQuest);
    classificationIcon.clear();
    if (const LoadTable* icons = ObjectManager::Get()->LoadTableFile(kIconSetRecord); icons != nullptr)
        classificationIcon = icons->GetValue(MonsterIconKey(classification), "");
    // The keys are stored as minimum and maximum pairs for running, casting and attacking.
    // CapRunSpeed, CapSpellCastSpeed and CapAttackSpeed rely on that order when they index the
    // list.
    if (MonsterUsesBossCaps(classification))
        speedCapKeys = {"bossRunSpeedCapMin",        "bossRunSpeedCapMax",     "bossSpellCastSpeedCapMin",
                        "bossSpellCastSpeedCapMax",  "bossAttackSpeedCapMin",  "bossAttackSpeedCapMax"};
    else
        speedCapKeys = {"monsterRunSpeedCapMin",       "monsterRunSpeedCapMax",    "monsterSpellCastSpeedCapMin",
                        "monsterSpellCastSpeedCapMax", "monsterAttackSpeedCapMin", "monsterAttackSpeedCapMax"};
    if (gGameEngine != nullptr) {
        RandomizerWeightModifiers modifiers;
        gGameEngine->GetMonsterLootWeightModifiers(classification, modifiers);
        SetLootWeightModifiers(modifiers);
    }
    Character::Load(table);

    MonsterLoadSoundPak(table, ambientSound, "ambientSound");
    MonsterLoadSoundPak(table, alertSound, "alertSound");
    MonsterLoadSoundPak(table, rallySound, "rallySound");
    MonsterLoadSoundPak(table, rampageSound, "rampageSound");
    MonsterLoadSoundPak(table, emoteSound, "emoteSound");
    MonsterLoadSoundPak(table, fleeSound, "fleeSound");
    MonsterLoadSoundPak(table, petAttackSound, "petAttackSound");
    MonsterLoadSoundPak(table, petAcknowledgeSound, "petAcknowledgeSound");
    MonsterLoadSoundPak(table, aliveSound, "aliveSound");
    // The chance is read as a float and truncated, so 12.9 counts as 12.
    alertSoundChance = static_cast<int>(table.GetFloat("alertSoundChance", 0.0f));
    alertAnimChance = table.GetInt("alertAnimChance", 0);
    rallySoundChance = static_cast<int>(table.GetFloat("rallySoundChance", 0.0f));
    rallyAnimChance = table.GetInt("rallyAnimChance", 0);
    fleeSoundChance = table.GetInt("fleeSoundChance", 0);
    fleeAnimChance = table.GetInt("fleeAnimChance", 0);
    rampageSoundChance = static_cast<int>(table.GetFloat("rampageSoundChance", 0.0f));
    // Seconds in the record become milliseconds, as UpdateSelf counts them for the ambient periods
    // below: 1.5 becomes 1500.
    rampageSoundDelay = static_cast<int>(table.GetFloat("rampageSoundDelay", 0.0f) * 1000.0f);
    ambientPeriodMin = table.GetFloat("ambientPeriodMin", 0.0f) * 1000.0f;
    ambientPeriodMax = table.GetFloat("ambientPeriodMax", 0.0f) * 1000.0f;
    waitingAnimChance = table.GetInt("waitingAnimChance", 50);
    // Unlike the rampage delay this value is used as stored, without a factor of 1000.
    waitingAnimDelay = table.GetInt("waitingAnimDelay", 5000);
    MonsterLoadSoundPak(table, waitingAnimSound, "waitingAnimSound");
    if (gGameEngine != nullptr)
        confusionEffect.LoadFromDatabase(gGameEngine->GetDatabase().GetArrayValue(
                "confusionDamageFxPak", static_cast<unsigned>(GetEffectIndex()), ""));
    bossMusic = table.GetValue("MonsterMusic", "");
    const float musicRadius = table.GetFloat("MonsterMusicRadius", 0.0f);
    // Kept squared because UpdateSelf compares it with a squared distance: a radius of 20 is
    // stored as 400.
    musicRadiusSquared = musicRadius * musicRadius;
    showStatusWidgetWhenPet = table.GetBool("showStatusWidgetWhenPet", false);
    statusIcon = table.GetValue("StatusIcon", "");
    statusIconRed = table.GetValue("StatusIconRed", "");
    // A team assigned before loading is kept; only a monster without one joins the default monster
    // team.
    if (!GetOwnTeam().IsInitialized())
        SetTeam(TeamManager::DefaultMonsterTeam());
    SetOutlineColor(Color(1.0f, 0.0f, 0.0f, 0.3f));
    deathFromEnemyRange = table.GetFloat("deathFromEnemyRange", 0.0f);

    // Controllers and skills must both exist before InitSkillsInController can hand the skill ids
    // over, which fixes the order of the steps below.
    CreateControllers(table);
    GetSkillManager().ParentIsMonster();
    GetSkillManager().LoadSkills(table, kMonsterSkillCount);
    const uint32_t defaultSkill = GetSkillManager().LoadDefaultSkills();
    // Each of the monster's controllers receives the same skills, so UseController can switch
    // between them without setting them up again.
    for (uint32_t id : controllerIds)
        if (auto* controller = id != 0 ? ObjectManager::Get()->GetObject<ControllerMonster>(id) : nullptr)
            InitSkillsInController(table, *controller, defaultSkill);
    // The draw depends on the ambient periods read above, so it cannot move before them.
    ambientTimer = DrawAmbientPeriod();

    // The three lists belong together by index; ChooseLook pairs a mesh with the textures at the
    // same position.
    meshes = MonsterPathList(table, "monsterMesh");
    baseTextures = MonsterPathList(table, "monsterBaseTexture");
    bumpTextures = MonsterPathList(table, "monsterBumpTexture");
    const std::string perPartyItem = table.GetValue("perPartyMemberDropItemName", "");
    if (!perPartyItem.empty())
        dropPerPartyMember.baseName = perPartyItem;
    // The lifetime goes to the first controller only, the one InitialUpdate attaches by default.
    if (const int lifetime = table.GetInt("lifeTime", 0); lifetime != 0)
        if (auto* controller = ObjectManager::Get()->GetObject<ControllerMonster>(controllerIds[0]))
            controller->SetLifetime(lifetime);
    treasureProxyName = table.GetValue("treasureProxyName", "");
    ambushDissolveTime = table.GetInt("ambushDissolveTime", 0);
    ambushDissolveTexture = table.GetValue("ambushDissolveTexture", "System/Textures/Cloud.tex");
    dropItems = table.GetBool("dropItems", true);
    giveExperience = table.GetBool("giveXP", true);
}

void Monster::CreateControllers(const LoadTable& table)
{
    // Loading again would otherwise leave the previous controllers behind with nothing holding
    // their ids.
    DestroyControllers();
    ObjectManager* objects = ObjectManager::Get();
    const auto make = [&](const std::string& record) -> uint32_t {
        if (record.empty())
            return 0;
        Object* controller = objects->CreateObjectFromFile(record);
        return controller != nullptr ? controller->GetObjectId() : 0;
    };
    // Either engine object can mark this machine as a client, and both may be absent, so each is
    // tested for null before it is asked.
    const bool client = (gEngine != nullptr && gEngine->IsNetworkClient()) ||
                        (gGameEngine != nullptr && !gGameEngine->IsServerOrSingle());
    if (client) {
        // On a client the decisions come from the host, so a stub fills the slot and the monster
        // is marked as not controlling itself.
        controllerIds[0] = make(kMonsterStubController);
        SetIsControllingCharacter(false);
    } else if (gEngine != nullptr && gEngine->IsEditorMode()) {
        controllerIds[0] = make(kMonsterEditorController);
        SetIsControllingCharacter(true);
    } else {
        controllerIds[0] = make(table.GetValue("controller", ControllerMonster::kDefaultControllerRecord));
        // The aggressive and defensive records are optional. An empty entry leaves the slot at
        // zero, and UseController then ignores a request for it.
        controllerIds[1] = make(table.GetValue("controllerAggressive", ""));
        controllerIds[2] = make(table.GetValue("controllerDefensive", ""));
        GetSkillManager().SetAsControllingManager();
        SetIsControllingCharacter(true);
    }
}

void Monster::InitialUpdate()
{
    // A controller attached by hand (tests, spawners) wins over the record's.
    if (GetControllerId() == 0)
        SetControllerId(controllerIds[0]);
    // The controller needs the monster's object id as its parent whether it came from the record
    // or was attached by hand.
    if (Controller* controller = GetControllerId() != 0 ? ObjectManager::Get()->GetObject<Controller>(GetControllerId())
                                                        : nullptr)
        controller->AttachParent(GetObjectId());
    // Balance events are heard from the first update on, on the thread that sends them: a monster
    // is made and loaded on the level-loading thread, where a delivered change would reload its
    // attributes while that thread still fills them; a level set before is read here.
    if (!hearsBalance) {
        EventManager::Get()->Register(kGameBalanceEventId, &balanceHandler);
        // The flag keeps a repeated InitialUpdate from registering the handler twice.
        hearsBalance = true;
    }
    if (gGameEngine != nullptr)
        balanceLevel = gGameEngine->GetBalanceDifficulty();
    Character::InitialUpdate();
    confusionEffect.SetParent(GetObjectId());
    for (uint32_t sound : {alertSound, rallySound, rampageSound, fleeSound, waitingAnimSound, emoteSound})
        if (SoundPak* pak = MonsterSoundPak(sound); pak != nullptr)
            RegisterNetSound(pak);
    confusionEffect.InitializeFxPak();
    ChooseLook();
    // Gives UnJoinLeader a team to return to even if JoinMe has not run since.
    savedTeam = TeamManager::DefaultMonsterTeam();
    // The life state is settled before the sound is considered, so a monster that starts out dead
    // stays silent.
    RestoreLifeState();
    if (GetLifeState() != Character_LifeStateDead)
        StartAliveSound();
    // Load only stored the name, because no controller was attached yet; this passes it on.
    SetTreasureProxy(treasureProxyName, false);
    // The id check keeps a repeated InitialUpdate from attaching a second icon.
    if (!classificationIcon.empty() && iconEntity == 0)
        if (Entity* icon = ObjectManager::Get()->CreateObjectFromFile<Entity>(classificationIcon); icon != nullptr) {
            iconEntity = icon->GetObjectId();
            Attach(icon, Coords(), kIconAttachPoint, false, false);
        }
}

void Monster::ChooseLook()
{
    const uint32_t id = GetObjectId();
    if (!meshes.empty()) {
        // The object id picks the look, so the same id gets the same result each time. With id 17
        // and 3 meshes the index is 2, and the textures at index 2 are used with it.
        const std::size_t i = id % meshes.size();
        SetMesh(meshes[i].c_str());
        // The texture lists may be shorter than the mesh list; past their end the mesh keeps its
        // own texture.
        if (i < baseTextures.size())
            SetBaseTexture(baseTextures[i].c_str());
        if (i < bumpTextures.size())
            SetBumpTexture(bumpTextures[i].c_str());
    } else if (!baseTextures.empty()) {
        const std::size_t i = id % baseTextures.size();
        SetBaseTexture(baseTextures[i].c_str());
        if (i < bumpTextures.size())
            SetBumpTexture(bumpTextures[i].c_str());
    } else if (!bumpTextures.empty()) {
        SetBumpTexture(bumpTextures[id % bumpTextures.size()].c_str());
    }
}

float Monster::DrawAmbientPeriod() const
{
    return MonsterRandomFloat(ambientPeriodMin, ambientPeriodMax);
}

void Monster::UpdateSelf(int elapsedMs)
{
    Character::UpdateSelf(elapsedMs);
    // Nothing below applies to a dead monster: no sounds, no music and no leader checks.
    if (!IsAlive())
        return;
    // Catches up when StartAliveSound ran before the monster entered the world, and restarts the
    // sound whenever it has stopped.
    if (aliveSoundWanted && IsInWorld())
        if (SoundPak* alive = MonsterSoundPak(aliveSound); alive != nullptr && !alive->IsPlaying()) {
            alive->Play3D(GetCoords().GetOrigin(), true, true);
            alive->Track(GetObjectId());
        }
    // A timer that starts at zero is never counted down, so a record without ambient periods makes
    // no ambient sound here. Otherwise each expiry plays the sound and draws a new random period.
    if (ambientTimer > 0.0f) {
        ambientTimer -= static_cast<float>(elapsedMs);
        if (ambientTimer <= 0.0f) {
            PlayAmbientSound(false);
            ambientTimer = DrawAmbientPeriod();
        }
    }
    // A boss near the main player asks for its music each frame it wants it.
    if (!bossMusic.empty() && gGameEngine != nullptr)
        if (Player* hero = gGameEngine->GetMainPlayer(); hero != nullptr)
            if (World* world = WorldOf(GetRegion()); world != nullptr &&
                world->GetDistanceSquared(GetCoords().GetOrigin(), hero->GetCoords().GetOrigin()) < musicRadiusSquared)
                hero->RegisterMonsterMusic(GetObjectId(), bossMusic);
    if (leaderId == 0)
        return;
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    // A leader that has become an enemy loses the monster at once, even in the middle of a timed
    // join.
    if (teams != nullptr && teams->IsFoe(GetObjectId(), leaderId)) {
        UnJoinLeader(true);
        return;
    }
    // A positive joinTime is a temporary join counting down in milliseconds. While it runs, the
    // leader's death is not checked. A permanent join holds -1 and skips this block.
    if (joinTime > 0) {
        joinTime -= elapsedMs;
        if (joinTime <= 0)
            UnJoinLeader(true);
        return;
    }
    const Character* leader = ObjectManager::Get()->GetObject<Character>(leaderId);
    // A leader that no longer exists is treated like a dead one.
    if (leader != nullptr && leader->IsAlive())
        return;
    // What follows depends on who led: a player's follower is killed through its controller, while
    // any other monster goes back to its earlier team and leader.
    if (leaderIsPlayer) {
        if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(GetControllerId()))
            controller->KillMe();
    } else {
        UnJoinLeader(true);
    }
}

void Monster::StartAliveSound()
{
    // The wish is remembered even if the monster is not in the world yet, and UpdateSelf starts
    // the sound later.
    aliveSoundWanted = true;
    if (SoundPak* alive = MonsterSoundPak(aliveSound); alive != nullptr && IsInWorld()) {
        alive->Play3D(GetCoords().GetOrigin(), true, true);
        alive->Track(GetObjectId());
    }
}

void Monster::PlayAmbientSound(bool)
{
    // The count goes up even when the record names no ambient sound.
    ++ambientPlays;
    if (SoundPak* pak = MonsterSoundPak(ambientSound); pak != nullptr)
        pak->Play3D(GetCoords().GetOrigin(), false, true);
}

// ---- Leader and banners ----

void Monster::SetLeader(uint32_t id)
{
    leaderId = id;
    if (gEngine == nullptr)
        return;
    // Clearing the leader also ends the forced updates that a player as leader brings with it.
    if (id == 0) {
        gEngine->UnregisterForForcedUpdates(GetObjectId());
        registeredForUpdates = false;
    } else if (ObjectManager::Get()->GetObject<Player>(id) != nullptr) {
        gEngine->RegisterForForcedUpdates(GetObjectId());
        registeredForUpdates = true;
    }
}

void Monster::JoinMe(unsigned leader, int durationMs, bool showBanner, bool notLocalPet)
{
    // Only a permanent join to the local player, with the record asking for the status widget,
    // counts as a local pet. A timed charm does not appear there.
    if (!notLocalPet && gGameEngine != nullptr && leader == gGameEngine->GetPlayerId() && durationMs == -1 &&
        showStatusWidgetWhenPet) {
        localPet = true;
        gGameEngine->RegisterLocalPet(GetObjectId());
        gGameEngine->UnlockTutorialPage(kMonsterTutorialPetPage, true);
    }
    // Only a running timed join blocks another one. After a permanent join joinTime is -1, so a
    // new leader can take over.
    if (joinTime > 0) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityInfo, "Monster::JoinMe() called on (%d): has already joined.",
                         static_cast<int>(GetObjectId()));
        return;
    }
    Character* leaderCharacter = ObjectManager::Get()->GetObject<Character>(leader);
    if (leaderCharacter == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Monster::JoinMe() called by invalid target %d", static_cast<int>(leader));
        return;
    }
    convertLevel = leaderCharacter->GetConvertLevel();
    // Team and leader are saved before SetTeam and SetLeader overwrite them, because UnJoinLeader
    // restores exactly these two values.
    savedTeam = GetOwnTeam();
    previousLeader = leaderId;
    joinTime = durationMs;
    SetTeam(leaderCharacter->GetOwnTeam());
    SetLeader(leader);
    // The controller is told last, once the monster already reports its new team and leader.
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->NewLeader(leader);
    leaderIsPlayer = DynamicCast<Player>(leaderCharacter) != nullptr;
    if (showBanner && gGameEngine != nullptr) {
        if (GetOwnTeam().GetTeamMajor() == 2) {
            SetConvertBanner(gGameEngine->GetDatabase().GetValue("playerPetBannerName", ""));
            // The flag makes GetRaceText show the mind control text instead of the races, and
            // RemoveConvertBanner clears it.
            mindControlled = true;
        } else {
            SetConvertBanner(gGameEngine->GetDatabase().GetValue("monsterPetBannerName", ""));
        }
    }
}

void Monster::UnJoinLeader(bool restoreTeam)
{
    RemoveConvertBanner();
    // A negative value marks that no timed join is running, so JoinMe accepts the next one.
    joinTime = -1;
    if (restoreTeam)
        SetTeam(savedTeam);
    // The monster returns to the leader it had before the join, which may be zero for none.
    SetLeader(previousLeader);
    convertLevel = 0;
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->NewLeader(previousLeader);
}

unsigned Monster::GetConvertLevel() const
{
    // Zero means no leader's level was taken over. A level 12 monster that took over 30 in JoinMe
    // reports 30 until UnJoinLeader resets it.
    return convertLevel != 0 ? convertLevel : GetCharLevel();
}

void Monster::SetBaseBanner(const std::string& record) { SetBanner(baseBanner, record); }
void Monster::SetConvertBanner(const std::string& record) { SetBanner(convertBanner, record); }
void Monster::SetControlBanner(const std::string& record) { SetBanner(controlBanner, record); }
void Monster::RemoveBaseBanner() { RemoveBanner(baseBanner); }
void Monster::RemoveControlBanner() { RemoveBanner(controlBanner); }

void Monster::RemoveConvertBanner()
{
    RemoveBanner(convertBanner);
    mindControlled = false;
}

void Monster::RemoveAllPetBanners()
{
    // Removal runs from the highest display priority down. Each step may bring up the next banner
    // that is left, and the last one leaves none.
    RemoveControlBanner();
    RemoveConvertBanner();
    RemoveBaseBanner();
}

// The reference is one of the three banner fields. The old banner is removed first, so an empty
// record simply clears the field.
void Monster::SetBanner(uint32_t& banner, const std::string& record)
{
    RemoveBanner(banner);
    if (record.empty())
        return;
    if (Actor* made = ObjectManager::Get()->CreateObjectFromFile<Actor>(record); made != nullptr)
        banner = made->GetObjectId();
    // The new banner is not necessarily the one displayed; ShowBanner picks again by priority.
    ShowBanner();
}

void Monster::RemoveBanner(uint32_t& banner)
{
    if (banner == 0)
        return;
    // A banner on display is detached before it is destroyed, so the monster is not left with an
    // attachment that no longer exists.
    if (banner == shownBanner) {
        if (Entity* shown = ObjectManager::Get()->GetObject<Entity>(shownBanner); shown != nullptr)
            Detach(shown);
        shownBanner = 0;
    }
    // This zeroes the field through the reference, and must come before ShowBanner so that the
    // destroyed banner cannot be picked again.
    MonsterDestroyById(banner);
    if (shownBanner == 0)
        ShowBanner();
}

void Monster::ShowBanner()
{
    if (shownBanner != 0)
        if (Entity* shown = ObjectManager::Get()->GetObject<Entity>(shownBanner); shown != nullptr)
            Detach(shown);
    // One banner is shown at a time: control first, then convert, then base. The others keep their
    // ids and wait.
    shownBanner = controlBanner != 0 ? controlBanner : (convertBanner != 0 ? convertBanner : baseBanner);
    Actor* banner = shownBanner != 0 ? ObjectManager::Get()->GetObject<Actor>(shownBanner) : nullptr;
    if (banner == nullptr)
        return;
    // The banner keeps its size on large and small creatures.
    const Vec3 own = GetCurrentScale();
    const Vec3 scale = banner->GetCurrentScale();
    banner->SetScale(Vec3(own.x != 0.0f ? scale.x / own.x : scale.x, own.y != 0.0f ? scale.y / own.y : scale.y,
                          own.z != 0.0f ? scale.z / own.z : scale.z));
    Coords above;
    above.origin = Vec3(0.0f, 1.0f, 0.0f);
    Attach(banner, above, kIconAttachPoint, false, false);
}

// ---- Death ----

void Monster::CharacterIsDying()
{
    Character::CharacterIsDying();
    if (gGameEngine != nullptr)
        gGameEngine->UnregisterLocalPet(GetObjectId());
    // A copy, because DropItemFromEquipLocation zeroes the id it is given; the monster's own loot
    // struct keeps its ids.
    LootStruct loot = GetLootStruct();
    for (const MonsterDropSlot& slot : kMonsterDropOrder) {
        uint32_t& id = loot.objectIds[slot.lootIndex];
        if (id == 0)
            continue;
        DetachItemAction(id);
        // With dropItems off the gear still falls from the body, but it dissolves and cannot be
        // picked up.
        DropItemFromEquipLocation(id, slot.location, true, !dropItems);
    }
    // Cleared before the fade so that UpdateSelf has no reason to start the sound again.
    aliveSoundWanted = false;
    if (SoundPak* alive = MonsterSoundPak(aliveSound); alive != nullptr) {
        alive->StopTracking();
        alive->FadeLastPlayedSound(250, false);
    }
    if (gEngine != nullptr)
        gEngine->UnregisterForForcedUpdates(GetObjectId());
    RemoveAllPetBanners();
    // The icon is detached before its object is destroyed, in the same order as a banner.
    if (Entity* icon = iconEntity != 0 ? ObjectManager::Get()->GetObject<Entity>(iconEntity) : nullptr)
        Detach(icon);
    MonsterDestroyById(iconEntity);
}

// The caller's id is zeroed on every path, whether or not the item reached a world. The location
// is not used.
void Monster::DropItemFromEquipLocation(uint32_t& itemId, EquipLocations /*location*/, bool physics, bool dissolve)
{
    Item* item = itemId != 0 ? ObjectManager::Get()->GetObject<Item>(itemId) : nullptr;
    // The gear falls into the world the monster stands in.
    World* world = GetRegion() != nullptr ? GetRegion()->GetWorld() : nullptr;
    // A monster without a region falls back to the engine's current world.
    if (world == nullptr && gEngine != nullptr)
        world = gEngine->GetWorld();
    if (item == nullptr || world == nullptr) {
        itemId = 0;
        return;
    }
    item->SetAltPickUpLocation(GetCoords().GetOrigin());
    // The gear falls from the creature's body: a little above its feet.
    WorldCoords place = GetCoords();
    place.Translate(Vec3(0.0f, 1.0f, 0.0f));
    // The item has to leave the hand or body it hangs on before it enters the world as an entity
    // of its own.
    if (item->GetParent() != nullptr)
        if (Entity* parent = DynamicCast<Entity>(item->GetParent()); parent != nullptr)
            parent->Detach(item);
    if (physics) {
        item->SetPhysicsType(PhysicsTypeRigidBody);
        // Through the physics engine: an item put into the world has no body until the
        // simulation takes it in, and without one it would hang where the hand held it.
        PhysicsEngine* physicsEngine = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
        if (world->AddEntity(item, place, false) && physicsEngine != nullptr) {
            // The item hops upward at 4 and tumbles with a random spin of up to 4 either way on
            // each axis, while its fall is limited to 25.
            physicsEngine->SetEntityLinearVelocity(item, Vec3(0.0f, 4.0f, 0.0f));
            physicsEngine->SetEntityAngularVelocity(item,
                                                    Vec3(MonsterRandomFloat(-4.0f, 4.0f), MonsterRandomFloat(-4.0f, 4.0f),
                                                         MonsterRandomFloat(-4.0f, 4.0f)));
            physicsEngine->SetEntityMaxFallVelocity(item, -25.0f);
        }
    } else {
        // Without physics the item is placed at the same spot and stays there, with no hop or
        // spin.
        item->SetPhysicsType(PhysicsTypeNone);
        world->AddEntity(item, place, false);
    }
    if (dissolve) {
        // Pickup is switched off first, so nobody can take the item while it dissolves.
        item->SetPickupOk(false);
        item->Dissolve(true);
    }
    item->SetDropSoundToPlay();
    // The removal still needs the id, so the reference is zeroed only afterwards.
    GetInventory().RemoveItemFromInventory(itemId);
    itemId = 0;
}

void Monster::CharacterHasDied()
{
    Character::CharacterHasDied();
    // The attacker is looked up as a player; a kill by anything else makes no contact.
    if (auto* killer = ObjectManager::Get()->GetObject<Player>(GetAttackerId()); killer != nullptr)
        killer->ContactWithObject(GetObjectId());
}

unsigned Monster::GetExperienceReward(unsigned partyLevel)
{
    // The record can switch the reward off with giveXP, whatever points the monster carries.
    if (!giveExperience || gGameEngine == nullptr)
        return 0;
    return gGameEngine->CalculateExperienceReward(GetCharLevel(), partyLevel, GetExperiencePoints());
}

// ---- Caps ----

float Monster::GetDefenseAttributeCap() const
{
    if (gGameEngine == nullptr)
        return 0.0f;
    return gGameEngine->GetDatabase().GetArrayReal("monsterDefenseCap", MonsterDifficulty(), 0.0f);
}

float Monster::GetSleepAggressionFalloffRate() const
{
    if (gGameEngine == nullptr)
        return 0.0f;
    return gGameEngine->GetDatabase().GetArrayReal("monsterSleepAggressionFalloffRate", MonsterDifficulty(), 0.0f);
}

unsigned Monster::GetCharLevelGapFixer(unsigned level) const
{
    if (gGameEngine == nullptr)
        return 0;
    const int value = gGameEngine->GetDatabase().GetArrayInt("monsterLevelGapFixer", level, 0);
    // Negative entries become zero, since converting them to unsigned would give a huge level.
    return value > 0 ? static_cast<unsigned>(value) : 0;
}

float Monster::CapSpeed(float value, const char* minKey, const char* maxKey, CharAttributeType base) const
{
    if (gGameEngine == nullptr || minKey == nullptr || maxKey == nullptr)
        return value;
    const LoadTable& record = gGameEngine->GetDatabase();
    const float minimum = record.GetArrayReal(minKey, MonsterDifficulty(), 0.0f);
    const float maximum = record.GetArrayReal(maxKey, MonsterDifficulty(), 0.0f);
    // Both bounds must be positive for a cap to apply, so a missing record entry, read as zero,
    // leaves the speed uncapped.
    if (!(minimum > 0.0f) || !(maximum > 0.0f))
        return value;
    const float baseValue = const_cast<Monster*>(this)->GetCharacterBio().GetBaseCharAttribute(base);
    // The bounds are percentages of the character's base value. With base 4, minimum 50 and
    // maximum 150 the range is 2 to 6, so 7 is cut to 6 and 1 is raised to 2.
    const float low = baseValue * minimum * 0.01f;
    const float high = baseValue * maximum * 0.01f;
    return value < low ? low : (value > high ? high : value);
}

float Monster::CapRunSpeed(float value) const
{
    return CapSpeed(value, speedCapKeys[0], speedCapKeys[1], CharAttributeType_RunSpeed);
}

float Monster::CapSpellCastSpeed(float value) const
{
    return CapSpeed(value, speedCapKeys[2], speedCapKeys[3], CharAttributeType_SpellCastSpeed);
}

float Monster::CapAttackSpeed(float value) const
{
    return CapSpeed(value, speedCapKeys[4], speedCapKeys[5], CharAttributeType_AttackSpeed);
}

// ---- Level state ----

bool Monster::ShouldSaveState() const
{
    return leaderId == 0;
}

void Monster::SaveState(BinaryWriter& writer) const
{
    // The Actor part comes first in the stream, and RestoreState reads it in the same order.
    Actor::SaveState(writer);
    MonsterLevelState state;
    state.lifeState = static_cast<uint32_t>(GetLifeState());
    state.patrolPoints = patrolPoints;
    // The items themselves are not written; RestoreState builds them again from seed and level.
    state.lootSeed = GetLootStruct().seed;
    state.lootLevel = GetLootStruct().level;
    state.leaderId = leaderId;
    state.convertLevel = convertLevel;
    state.proxyParent = proxyParent;
    state.proxySiblings = proxySiblings;
    state.perPartyMemberDrop = dropPerPartyMember;
    state.poppedOut = poppedOut;
    state.treasureProxy = treasureProxyName;
    // An animation is marked for restoring only if one is set and its flag is on.
    state.hasAnimation = GetCurrentAnimationType() != AnimationSet_TypeNone && GetCurrentAnimationFlag();
    state.animationType = static_cast<int32_t>(GetCurrentAnimationType());
    state.animationLoop = GetCurrentAnimationFlag();
    state.Write(writer);
}

void Monster::RestoreState(BinaryReader& reader)
{
    Actor::RestoreState(reader);
    MonsterLevelState state;
    // With an invalid stream or a state that cannot be read, the monster keeps what Load gave it.
    if (!reader.IsValid() || !state.Read(reader))
        return;
    // A value beyond the last known life state is replaced by 0 before the cast, so damaged data
    // cannot produce an undefined state.
    const auto lifeState = static_cast<Character_LifeState>(
        state.lifeState <= static_cast<uint32_t>(Character_LifeStateRespawning) ? state.lifeState : 0u);
    SetLifeState(lifeState);
    RestoreLifeState();
    patrolPoints = state.patrolPoints;
    // A dead monster gets no loot back, which keeps a restored corpse from carrying a second set.
    if (lifeState != Character_LifeStateDead)
        LoadLootFromSeed(state.lootSeed, state.lootLevel);
    // The duration of -1 makes the restored join permanent, and no banner is requested.
    if (state.leaderId != 0 && lifeState != Character_LifeStateDead)
        JoinMe(state.leaderId, -1, false, false);
    // This has to follow JoinMe, which sets convertLevel from the leader and would overwrite the
    // saved value.
    convertLevel = state.convertLevel;
    proxyParent = state.proxyParent;
    proxySiblings = state.proxySiblings;
    dropPerPartyMember = state.perPartyMemberDrop;
    poppedOut = state.poppedOut;
    // Unlike InitialUpdate this passes true for replace, so the saved name takes the place of the
    // one from the record.
    SetTreasureProxy(state.treasureProxy, true);
    if (state.hasAnimation)
        QuestCommandPlayAnimation("", static_cast<AnimationSet_Type>(state.animationType), state.animationLoop, false);
}

// ---- Replication ----

void Monster::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Character::WriteReplicationData(buffer);
    MonsterReplica replica;
    replica.lifeState = static_cast<uint8_t>(GetLifeState());
    replica.alive = IsAlive();
    replica.moving = GetActionState() == Character_ActionStateMove;
    replica.tainted = GetCharacterBio().GetTaintedBio();
    replica.actionState = static_cast<int32_t>(GetActionState());
    replica.life = GetCharacterBio().GetCurrentLife();
    replica.mana = GetCharacterBio().GetCurrentMana();
    replica.leaderId = leaderId;
    replica.convertLevel = convertLevel;
    // The count travels as a single byte, so it has to stay within 0 to 255.
    replica.proxySiblings = static_cast<uint8_t>(proxySiblings);
    replica.visibility = static_cast<int32_t>(GetVisibility());
    replica.proxyParent = proxyParent;
    replica.team = GetOwnTeam();
    GetCombatManager().GetDurationDamageMgr().GetDamageReplica(replica.damage);
    GetCombatManager().GetDurationDamageMgr().GetFixedDamageReplica(replica.fixedDamage);
    replica.skillTransfer.TakeFrom(GetSkillManager());
    const LootStruct& loot = GetLootStruct();
    // Seed and level travel together with the item ids, so the receiver can rebuild the loot under
    // the ids used here.
    replica.lootSeed = loot.seed;
    replica.lootLevel = loot.level;
    replica.lootIds = loot.objectIds;
    // Path target and attack target are filled in only while the monster moves; otherwise the
    // replica keeps its initial values.
    if (replica.moving) {
        replica.pathTarget = GetPathTarget();
        WorldVec3 position;
        GetCurrentAttackTarget(replica.attackTargetId, position, replica.attackSkillId);
    }
    replica.Write(buffer);
}

void Monster::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Character::ReadReplicationData(buffer);
    // The state is only parked here. ApplyReplicationData uses it later, so reading the packet
    // changes nothing else on the monster.
    auto replica = std::make_unique<MonsterReplica>();
    // A cut packet leaves nothing to apply.
    if (replica->Read(buffer))
        receivedState = std::move(replica);
    else
        receivedState.reset();
}

void Monster::ApplyReplicationData()
{
    Character::ApplyReplicationData();
    if (receivedState == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Monster::ApplyReplicationData: Attempt to Apply NULL replication data.");
        return;
    }
    const MonsterReplica& state = *receivedState;
    CharacterBioReplicaInfo bio;
    // Converting a float outside the target range is undefined in C++. Negative, NaN and oversized
    // values become 0 instead, and the limit of 4.0e9 lies just below the 32 bit maximum.
    bio.currentLife = state.life > 0.0f && state.life < 4.0e9f ? static_cast<uint32_t>(state.life) : 0;
    bio.currentMana = state.mana > 0.0f && state.mana < 4.0e9f ? static_cast<uint32_t>(state.mana) : 0;
    bio.tainted = state.tainted;
    GetCharacterBio().RestoreCurrentBioStats(bio, false);
    SetTeam(state.team);
    // The leader is set directly and not through JoinMe, so no join timer starts and neither
    // savedTeam nor previousLeader changes.
    SetLeader(state.leaderId);
    convertLevel = state.convertLevel;
    // An unknown visibility is ignored and the current one stays.
    if (state.visibility >= VisibilityHidden && state.visibility <= VisibilityFull)
        SetVisibility(static_cast<Visibility>(state.visibility));
    GetCombatManager().GetDurationDamageMgr().SetDamageReplica(state.damage);
    GetCombatManager().GetDurationDamageMgr().SetFixedDamageReplica(state.fixedDamage);
    // The same range check as in RestoreState, here for a value from the network.
    const auto lifeState = static_cast<Character_LifeState>(
        state.lifeState <= static_cast<uint8_t>(Character_LifeStateRespawning) ? state.lifeState : 0);
    SetLifeState(lifeState);
    proxyParent = state.proxyParent;
    proxySiblings = state.proxySiblings;
    const auto action = static_cast<Character_ActionState>(state.actionState);
    SetInitialStateInfo(action, state.pathTarget, state.attackTargetId, state.attackSkillId);
    receivedState->skillTransfer.Apply(GetSkillManager());
    // Only a living monster is given its gear, built from the received seed, level and ids.
    if (state.alive) {
        LootStruct loot;
        loot.seed = state.lootSeed;
        loot.level = state.lootLevel;
        loot.objectIds = state.lootIds;
        LoadLootFromStruct(loot);
    }
    // Each received state is applied once, and another call without a new packet ends in the
    // warning above. The local reference to the state is invalid from here on.
    receivedState.reset();
}

// ---- Controllers and skills ----

void Monster::UseController(ControllerType type)
{
    // The check keeps the index inside the controller list, and an empty slot leaves the current
    // controller in charge.
    if (type > ControllerTypeDefensive || controllerIds[type] == 0)
        return;
    SetControllerId(controllerIds[type]);
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerMonster>(controllerIds[type])) {
        // InitialUpdate attached only the controller active at that time, so a newly chosen one
        // still needs its parent.
        controller->AttachParent(GetObjectId());
        controller->SetPlayStartupAnim(false);
    }
}

void Monster::InitSkillsInController(const LoadTable& table, ControllerMonster& controller,
                                     uint32_t defaultAttackSkill)
{
    // Zero stands for a skill the record does not name, and the calls below then leave that
    // setting of the controller alone.
    const auto skill = [&](const std::string& key) -> uint32_t {
        const std::string name = table.GetValue(key, "");
        return name.empty() ? 0 : GetSkillManager().FindSkillId(name);
    };
    controller.SetDefaultAttackSkill(defaultAttackSkill);
    if (const uint32_t id = skill("attackSkillName"); id != 0)
        controller.SetNormalAttackSkill(id);
    // Groups are independent: an empty one is skipped, and later ones keep their own index instead
    // of moving up.
    for (int index = 0; index < 5; ++index) {
        SpecialAttackSkill entry;
        entry.skillId = skill(SpecialAttackKey(index, "SkillName"));
        if (entry.skillId == 0)
            continue;
        // Timeout and delay go from seconds to milliseconds, so 2.5 becomes 2500; the chance is
        // truncated to a whole number.
        entry.timeout = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Timeout"), 0.0f) * 1000.0f);
        entry.delay = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Delay"), 0.0f) * 1000.0f);
        entry.chance = static_cast<int>(table.GetFloat(SpecialAttackKey(index, "Chance"), 0.0f));
        entry.range = SkillUseRangeFromText(table.GetValue(SpecialAttackKey(index, "Range"), ""));
        controller.SetSpecialAttackSkill(index, entry);
    }
    // Pairs a record key with a controller setter and calls it only when the key leads to a skill.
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
    // Healing needs a delay beside the id, so it does not fit the helper above. A record without a
    // delay gets 3 seconds, or 3000.
    if (const uint32_t id = skill("healSkillName"); id != 0)
        controller.SetHealSkill(id, static_cast<int>(table.GetFloat("healSkillDelay", 3.0f) * 1000.0f));
    set("berserkSkillName", &ControllerMonster::SetBerserkSkill);
    set("dyingSkillName", &ControllerMonster::SetDyingSkill);
    set("initialSkillName", &ControllerMonster::SetInitialSkill);
    // The default bands join without a gap: 0 to 4, 4 to 8 and 8 to 16.
    controller.SetSkillRanges(table.GetFloat("shortRangeMin", 0.0f), table.GetFloat("shortRangeMax", 4.0f),
                              table.GetFloat("mediumRangeMin", 4.0f), table.GetFloat("mediumRangeMax", 8.0f),
                              table.GetFloat("longRangeMin", 8.0f), table.GetFloat("longRangeMax", 16.0f));
    set("chainInitialSkill", &ControllerMonster::SetChainInitialSkill);
    set("chainNextSkill", &ControllerMonster::SetChainNextSkill);
    // The null default tells a missing key from an unknown text: a missing key leaves the
    // controller as it is, an unknown text sets the behaviour to None.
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
    // Null without a controller, so the result has to be tested before use.
    return Character::GetControllerId() != 0
               ? ObjectManager::Get()->GetObject<ControllerMonster>(Character::GetControllerId())
               : nullptr;
}

SoundPak* Monster::GetAmbientSound() const { return MonsterSoundPak(ambientSound); }
SoundPak* Monster::GetAlertSound() const { return MonsterSoundPak(alertSound); }
SoundPak* Monster::GetRallySound() const { return MonsterSoundPak(rallySound); }
SoundPak* Monster::GetRampageSound() const { return MonsterSoundPak(rampageSound); }
SoundPak* Monster::GetEmoteSound() const { return MonsterSoundPak(emoteSound); }
SoundPak* Monster::GetFleeSound() const { return MonsterSoundPak(fleeSound); }
SoundPak* Monster::GetWaitingAnimSound() const { return MonsterSoundPak(waitingAnimSound); }
SoundPak* Monster::GetPetAcknowledgeSound() const { return MonsterSoundPak(petAcknowledgeSound); }
SoundPak* Monster::GetPetAttackSound() const { return MonsterSoundPak(petAttackSound); }

void Monster::SetTreasureProxy(const std::string& name, bool replace)
{
    // The name is kept even without a controller, and InitialUpdate hands it over once one is
    // attached.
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
    // Both monsters need a controller; if either lacks one, nothing is transferred.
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

bool Monster::RequestConversation(const Monster& other)
{
    // Looked up as the more general ControllerAI, so the request is not limited to a
    // ControllerMonster.
    auto* controller = GetControllerId() != 0 ? ObjectManager::Get()->GetObject<ControllerAI>(GetControllerId()) : nullptr;
    if (controller == nullptr) {
        LogLine(2, "%s does not have a controller.", GetObjectName());
        return false;
    }
    return controller->RequestConversation(other.GetObjectId());
}

ControllerMonster* Monster::Lobotomize()
{
    ControllerMonster* previous = GetMonsterController();
    if (previous == nullptr) {
        SetControllerId(0);
        return nullptr;
    }
    // The caller owns the old controller now; the stub takes its place among
    // ours, and so is destroyed with the monster.
    Controller* stub = ObjectManager::Get()->CreateObjectFromFile<Controller>(kMonsterStubController);
    const uint32_t stubId = stub != nullptr ? stub->GetObjectId() : 0;
    // The old controller's id is replaced in the list, so DestroyControllers will not destroy an
    // object the caller now owns.
    for (uint32_t& id : controllerIds)
        if (id == previous->GetObjectId())
            id = stubId;
    SetControllerId(stubId);
    if (stub != nullptr)
        stub->AttachParent(GetObjectId());
    return previous;
}

// ---- Texts ----

std::u16string Monster::GetGameDescription(bool, bool) const
{
    std::u16string text;
    if (gGameEngine != nullptr)
        text = gGameEngine->GetMonsterColorText(classification);
    text += LocalizationManager::Instance()->Localize("SimpleStringFormat", GetDescriptionTag().c_str());
    return TrimSpacesKeepBraces(StripFormatCodes(text));
}

void Monster::GetRaceText(std::u16string& text) const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (mindControlled) {
        // This replaces the text, whereas the races below are appended to whatever the caller
        // passed in.
        text = localization->Localize("SimpleStringFormat", "xtagMindcontrolledMonster");
        return;
    }
    // The separator goes in front of each race but the first, so two races read "A - B".
    bool first = true;
    for (const std::string& race : GetRace()) {
        if (!first)
            text += u" - ";
        first = false;
        // Without a game engine the raw race name serves as the tag to localize.
        const std::string tag = gGameEngine != nullptr ? gGameEngine->GetMonsterRaceTagSingular(race) : race;
        text += localization->Localize("SimpleStringFormat", tag.c_str());
    }
}

void Monster::CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    AppendPetSummaryText(*this, textClass, lines, true);
}

void Monster::WriteSimulationInformation() const
{
    if (gGameEngine != nullptr) {
        SimulationInformation& information = gGameEngine->GetSimInformation();
        for (const MonsterDropSlot& slot : kMonsterDropOrder)
            information.AddItemInformation(GetLootStruct().objectIds[slot.lootIndex]);
    }
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->WriteSimulationInformation();
}

// ---- Game balance and confusion ----

void Monster::BalanceHandler::HandleEvent(const GameEvent* event)
{
    // The id is checked before the cast, because the handler receives events through their base
    // type.
    if (event != nullptr && event->eventId == kGameBalanceEventId)
        owner.OnGameBalanceLevel(*static_cast<const GameEvent_GameBalance*>(event));
}

void Monster::OnGameBalanceLevel(const GameEvent_GameBalance& event)
{
    // The level is stored before the bio is updated, since the contribution methods below pass
    // balanceLevel to the attribute pak.
    balanceLevel = static_cast<unsigned>(event.level);
    GetCharacterBio().BalanceHasChanged();
    GetCharacterBio().Update(*this, 0);
}

// This and the five methods after it follow one pattern: each asks the shared monster attribute
// pak for one kind of bonus at the current balance level, and adds nothing without a game engine.
void Monster::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetCharAttributes(accumulator, balanceLevel);
}

void Monster::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetSkillAttributes(accumulator, balanceLevel);
}

void Monster::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetDefenseAttributes(accumulator, balanceLevel);
}

void Monster::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetOffensiveDamageAttributes(accumulator, balanceLevel);
}

void Monster::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetOffensiveModifierAttributes(accumulator, balanceLevel);
}

void Monster::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetMonsterAttributePak().GetRetaliationAttributes(accumulator, balanceLevel);
}

void Monster::CombatExertInfluenceConfusion(int ms)
{
    // The duration must not be negative, as the conversion to unsigned would turn it into a very
    // long one.
    if (ControllerMonster* controller = GetMonsterController(); controller != nullptr)
        controller->Confuse(static_cast<uint32_t>(ms));
}

void Monster::StartDamageEffect(CombatAttributeType type)
{
    Character::StartDamageEffect(type);
    // Confusion has an effect of its own here, on top of what Character does for the damage type;
    // StopDamageEffect switches it off again.
    if (type == CombatAttributeType_Confusion)
        confusionEffect.Enable(true);
}

void Monster::StopDamageEffect(CombatAttributeType type)
{
    Character::StopDamageEffect(type);
    if (type == CombatAttributeType_Confusion)
        confusionEffect.Enable(false);
}

// ---- Guard ----

void Guard::WriteSimulationInformation() const {}

void Guard::Load(const LoadTable& table)
{
    Monster::Load(table);
    // This follows Monster::Load, which puts a monster without a team on the default monster team;
    // set here, the player team wins.
    SetTeam(TeamManager::DefaultPlayerTeam());
    SetInvincible(true);
}

} // namespace GAME
