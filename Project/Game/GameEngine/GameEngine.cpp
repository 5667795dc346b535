/*
 * Holds the game's rules and ties its subsystems together. The constructor reads the rules from
 * the engine's record, builds the services and selects the stub interface; Update then drives the
 * subsystems in a fixed order each frame. EnableGameEngine and ExitPlayingMode bracket a played
 * game, creating and dropping its sounds and resources, while UnloadWorld clears what belongs to
 * one world. Requests to create things go through currentInterface, and saving and windows through
 * userInterface; either may be null, in which case nothing is made or the answer is false.
 */
#include "Game/Rules/GameEngine.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Decoration.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/NpcWanderPoint.h"
#include "Game/Creatures/PatrolPoint.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Creatures/StrategicMovementRespawnShrine.h"
#include "Game/Creatures/StrategicMovementTeleportShrine.h"
#include "Game/Creatures/VozodirTeleportPoint.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/PetBonus.h"
#include "Game/Items/Player.h"
#include "Game/Items/SimulationInformation.h"
#include "Game/Items/TradeManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Protocol/GameEngineOutboundInterface.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

extern "C" {
GameEngine* gGameEngine = nullptr;
}

namespace {

// Set by the program before the library's objects exist.
struct AssertSettingsOfGame
{
    // Guards the fields below; the accessors at the end of the file take it for each read and
    // write.
    std::mutex mutex;
    AssertHandler handler = nullptr;
    bool first = false;
    bool second = false;
    std::string logPath;
};

AssertSettingsOfGame& GetAssertSettingsOfGame()
{
    // Built on first use and not at library load, so the settings can be stored before other
    // static objects exist. The language makes this first construction safe between threads.
    static AssertSettingsOfGame settings;
    return settings;
}

constexpr float kPi = 3.14159265358979323846f;

} // namespace

GameEngine::CreatureDeathHandler::CreatureDeathHandler()
{
    // Registered for the whole life of the handler, which is longer than the time owner is set;
    // HandleEvent therefore has to cope with a null owner.
    EventManager::Get()->Register(kCreatureDeathEventId, this);
}

GameEngine::CreatureDeathHandler::~CreatureDeathHandler()
{
    EventManager::Get()->UnRegister(kCreatureDeathEventId, this);
}

void GameEngine::CreatureDeathHandler::HandleEvent(const GameEvent* event)
{
    // The id is compared before the cast, since the cast itself checks nothing. Deaths reported
    // before the constructor sets owner, or after the destructor clears it, are ignored.
    if (owner != nullptr && event != nullptr && event->eventId == kCreatureDeathEventId)
        owner->OnCreatureDeath(*static_cast<const GameEvent_CreatureDeath*>(event));
}

GameEngine::GameEngine()
    : nullSkillResource(std::make_unique<SkillProfile>()),
      camera(std::make_unique<GameCamera>()),
      monsterAttributePak(std::make_unique<AttributePak>()),
      playerAttributePak(std::make_unique<AttributePak>()),
      petAttributePak(std::make_unique<AttributePak>()),
      simInformation(std::make_unique<SimulationInformation>()),
      playerStash(std::make_unique<InventorySack>()),
      playerTransfer(std::make_unique<InventorySack>()),
      skillManagerLite(std::make_unique<SkillManagerLite>())
{
    // The seed is the time in whole seconds, so two engines made within the same second start with
    // the same sequence.
    randomGen.Seed(static_cast<uint32_t>(std::time(nullptr)));
    ResetTutorialState();
    // Zeroed after the reset above, so the constructor's own reset is not counted as one of the
    // game's.
    tutorialResetCount = 0;
    LoadFromDatabase(recordPath);
    // White with alpha 0: the overlay starts out invisible.
    overlayColor = Color(1.0f, 1.0f, 1.0f, 0.0f);

    outboundInterface = std::make_unique<GameEngineOutboundInterface>();
    inboundInterface = std::make_unique<GameEngineInboundInterface>();
    nullServerServices = std::make_unique<GameEngineServerServicesModuleBase>();
    serverServices = std::make_unique<GameEngineServerServicesModule>();
    clientServices = std::make_unique<GameEngineClientServicesModule>();
    teamManager = std::make_unique<TeamManager>();
    partyManager = std::make_unique<PartyManager>();
    tradeManager = std::make_unique<TradeManager>();
    // The services receive the address of currentInterface and not its value, so they can follow a
    // later change of interface without being initialized again.
    nullServerServices->Initialize(&currentInterface);
    serverServices->Initialize(&currentInterface);
    clientServices->Initialize(&currentInterface);
    SetAsNetworkStub();
    // Set late, so a creature death reaches the engine only once the interfaces, services and
    // managers exist.
    creatureDeathHandler.owner = this;
    InitializeActionMatrix();
    InitializeMonsterRaceMap();
    FillClassArray();
}

GameEngine::~GameEngine()
{
    // The current pointers are cleared before the objects they may point to are destroyed, so that
    // teardown code testing them finds null and not a dead object.
    currentInterface = nullptr;
    // From here on creature deaths caused by the teardown itself are ignored; the handler stays
    // registered until its own destructor.
    creatureDeathHandler.owner = nullptr;
    outboundInterface.reset();
    inboundInterface.reset();
    experienceEquation.reset();
    deathPenaltyEquation.reset();
    currentServerServices = nullptr;
    currentClientServices = nullptr;
    nullServerServices.reset();
    serverServices.reset();
    clientServices.reset();
    teamManager.reset();
    tradeManager.reset();
    // The caravan's stash and transfer hold item objects of their own.
    playerStash->DestroyAllItems();
    playerTransfer->DestroyAllItems();
    partyManager.reset();
    ActivityManager::Destroy();
    InstanceGroupManager::Destroy();
    itemSets.clear();
    // The sounds are kept as object ids, because the object may already be gone by now; a failed
    // lookup then just clears the id. Zero means that no sound has been made.
    for (uint32_t* sound : {&marketPurchaseSound, &marketSaleSound}) {
        if (*sound != 0) {
            if (Object* object = ObjectManager::Get()->GetObject<Object>(*sound))
                ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/GameEngine", __LINE__);
            *sound = 0;
        }
    }
    RemoveAllPetBonuses();
}

// ---- Life ----

void GameEngine::Initialize()
{
    struct Affiliation
    {
        const char* group;
        const RTTI_ClassInfo& classInfo;
    };
    // Lists which classes each instance group accepts. A group with several rows accepts several
    // classes: "Vozodir" takes both monsters and proxies.
    const Affiliation affiliations[] = {
        {"Unified Proxies", Proxy::GetStaticClassInfo()},
        {"Unique Proxies", Proxy::GetStaticClassInfo()},
        {"Any Entity", Entity::GetStaticClassInfo()},
        {"Decorations", Decoration::GetStaticClassInfo()},
        {"Monsters And Weapons", Monster::GetStaticClassInfo()},
        {"Monsters And Weapons", Weapon::GetStaticClassInfo()},
        {"Patrol Points", PatrolPoint::GetStaticClassInfo()},
        {"Patrollers", Monster::GetStaticClassInfo()},
        {"ProxyPatrollers", Proxy::GetStaticClassInfo()},
        {"Wander Points", NpcWanderPoint::GetStaticClassInfo()},
        {"Npc Wanderers", Npc::GetStaticClassInfo()},
        {"TeleportShrine", StrategicMovementTeleportShrine::GetStaticClassInfo()},
        {"RespawnShrine", StrategicMovementRespawnShrine::GetStaticClassInfo()},
        {"Vozodir", Monster::GetStaticClassInfo()},
        {"Vozodir", Proxy::GetStaticClassInfo()},
        {"Vozodir Teleport Points", VozodirTeleportPoint::GetStaticClassInfo()},
        {"Terracotta Warriors", Monster::GetStaticClassInfo()},
        {"Terracotta Warriors", Proxy::GetStaticClassInfo()},
    };
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // The row holds a reference, so the address passed on is that of the class info itself and not
    // of this local array, which ends with the method.
    for (const Affiliation& affiliation : affiliations)
        groups->AddGroupAffiliation(affiliation.group, &affiliation.classInfo);
}

void GameEngine::Update(int milliseconds)
{
    // Counts calls, not time; it goes up even when there is no main player.
    ++updateCount;
    // 1.
    Player* mainPlayer = GetMainPlayer();
    // 2.
    UpdateTutorial(milliseconds, mainPlayer);
    // 3.
    partyManager->Update();
    // 4.
    UpdatePortalConfirmation();
    // 5.
    UpdateMusic();
    // 6.
    UpdateBanConfirmation();
    // 7.
    ActivityManager::Get().Update(milliseconds);
    // 8.
    if (mainPlayer != nullptr) {
        TraceEngineCall("GameEngine::UpdateMainPlayerView");
        WorldFrustum frustum;
        // Read after the activities of step 7, so a move made there is already in the position the
        // ambiance gets in this frame.
        const WorldVec3 position = mainPlayer->GetCoords().GetOrigin();
        GetFrustumForPlayer(frustum, position);
        if (gEngine != nullptr) {
            if (AmbianceManager* ambiance = gEngine->GetAmbianceManager())
                ambiance->SetTarget(position, frustum);
            gEngine->GetGameInfo().SetPlayerLevel(mainPlayer->GetCharLevel());
        }
    }
    // 9.
    tradeManager->Update();
    // 10.
    QuestRepository::Get()->Update(milliseconds);
    // 11.
    if (currentServerServices != nullptr)
        currentServerServices->Update(milliseconds);
    if (currentClientServices != nullptr)
        currentClientServices->Update(milliseconds);
    // 12.
    UpdateDebugVolumes(milliseconds);
    // 13.
    skillManagerLite->Update(milliseconds);
}

void GameEngine::Shutdown()
{
    // Every pointer handed out by LoadSkillResource or found by GetSkillResource dies here, so no
    // skill may use its profile afterwards. The shared empty profile is a separate object and
    // stays.
    CriticalSectionLock guard(skillResourceLock);
    skillResources.clear();
}

const LoadTable& GameEngine::GetDatabase() const
{
    return *ObjectManager::Get()->LoadTableFile(recordPath);
}

void GameEngine::LoadFromDatabase(const std::string& path)
{
    // A record that cannot be loaded leaves the rules at the values they had.
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
    if (table != nullptr)
        ReadRecord(*table);
    // The sharing equations live in a record of their own, readable once the records are.
    // (The constructor reads its record before the services exist; they read theirs when made.)
    if (serverServices != nullptr)
        if (PlayerManagerServer* sharing = serverServices->GetPlayerManagerServer())
            sharing->LoadEquations();
}

void GameEngine::ReadRecord(const LoadTable& table)
{
    armorDefensiveAbsorption = table.GetFloat("armorDefensiveAbsorption", 0.0f);
    meleeRange = table.GetFloat("meleeRange", 0.0f);
    shortRange = table.GetFloat("shortRange", 0.0f);
    moderateRange = table.GetFloat("moderateRange", 0.0f);
    longRange = table.GetFloat("longRange", 0.0f);
    maximumRange = table.GetFloat("maximumRange", 0.0f);
    // This distance and the next two fall back to their present values and not to 0, so a record
    // without the keys keeps the defaults, or what an earlier record set.
    meleeAutoTargetDistance = table.GetFloat("meleeAutoTargetDistance", meleeAutoTargetDistance);
    meleeTargetDistance = table.GetFloat("meleeTargetDistance", meleeTargetDistance);
    alertDistance = table.GetFloat("alertDistance", alertDistance);
    minRotationSpeed = table.GetFloat("minRotationSpeed", 0.0f);
    maxRotationSpeed = table.GetFloat("maxRotationSpeed", 0.0f);
    pathSlowdownLength = table.GetFloat("pathSlowdownLength", 0.0f);
    minPlayerRotationSpeed = table.GetFloat("minPlayerRotationSpeed", 0.0f);
    maxPlayerRotationSpeed = table.GetFloat("maxPlayerRotationSpeed", 0.0f);
    playerPathSlowdownLength = table.GetFloat("playerPathSlowdownLength", 0.0f);
    redemptionMultiplier = table.GetFloat("RedemptionMultiplier", 0.5f);
    marketPurchaseSoundName = table.GetValue("marketPurchaseSound", "");
    marketSaleSoundName = table.GetValue("marketSaleSound", "");

    // A formula that does not parse is left out; its rule falls back.
    auto readEquation = [this, &table](const char* key, std::unique_ptr<DesignerEquation<float>>& equation) {
        // Dropped before the key is read, so that a second record without the formula does not go
        // on using the first one's.
        equation.reset();
        const std::string text = table.GetValue(key, "");
        if (text.empty())
            return;
        auto parsed = std::make_unique<DesignerEquation_Algebra>();
        if (parsed->ParseEquation(text.c_str(), this))
            equation = std::move(parsed);
        else if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "-=- GameEngine Equation load failure : %s ", key);
    };
    readEquation("experienceEquation", experienceEquation);
    readEquation("deathPenaltyEquation", deathPenaltyEquation);

    deathPenaltyMin = table.GetInt("deathPenaltyMin", 0);
    deathPenaltyMax = table.GetInt("deathPenaltyMax", 0);

    ReadRuleTables(table);

    // An absent key reads 0 like the others: the camera then sits on its
    // target and looks along its yaw and pitch.
    const float distanceMin = table.GetFloat("CameraDistanceMin", 0.0f);
    const float distanceMax = table.GetFloat("CameraDistanceMax", 0.0f);
    const float pitchMin = table.GetFloat("CameraPitchMin", 0.0f);
    const float pitchMax = table.GetFloat("CameraPitchMax", 0.0f);
    const float distanceDefault = table.GetFloat("CameraDistanceDefault", 0.0f);
    const float pitchDefault = table.GetFloat("CameraPitchDefault", 0.0f);
    camera->SetCameraDistanceDefault(distanceDefault);
    camera->SetCameraPitchDefault(pitchDefault);
    camera->SetCameraDistance(distanceDefault);
    // The record gives degrees and this setter takes radians: 45 becomes about 0.785. The default
    // pitch and the extents are passed on in degrees.
    camera->SetCameraPitch(pitchDefault * kPi / 180.0f);
    camera->SetMovementExtents(distanceMin, distanceMax, pitchMin, pitchMax);

    const std::string monsterPak = table.GetValue("monsterAttributePak", "");
    const std::string playerPak = table.GetValue("playerAttributePak", "");
    const std::string petPak = table.GetValue("petAttributePak", "");
    // An empty name leaves the pak as it is; the three paks exist from construction on and are not
    // replaced here.
    if (!monsterPak.empty())
        monsterAttributePak->Load(monsterPak);
    if (!playerPak.empty())
        playerAttributePak->Load(playerPak);
    if (!petPak.empty())
        petAttributePak->Load(petPak);

    // One statement a key: the record is read in the order of its keys.
    const int sack0Width = table.GetInt("UICharWindowInventorySack0DimsX", 0);
    const int sack0Height = table.GetInt("UICharWindowInventorySack0DimsY", 0);
    const int sack1Width = table.GetInt("UICharWindowInventorySack1DimsX", 0);
    const int sack1Height = table.GetInt("UICharWindowInventorySack1DimsY", 0);
    sackDims[0] = Vec2(static_cast<float>(sack0Width), static_cast<float>(sack0Height));
    sackDims[1] = Vec2(static_cast<float>(sack1Width), static_cast<float>(sack1Height));
    // Only a graphics engine that is downsizing changes the sizes. They were set afresh from the
    // record just above, so reading the record again never scales an already scaled size.
    if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr && gEngine->GetGraphicsEngine()->IsDownsizing()) {
        for (Vec2& dims : sackDims) {
            Rect adjusted;
            gEngine->GetGraphicsEngine()->GetResAdjRect(Rect(0.0f, 0.0f, dims.x, dims.y), adjusted);
            dims = Vec2(adjusted.width, adjusted.height);
        }
    }

    table.GetArrayInt("skillMasteryTierLevel", skillMasteryTierLevels);
    ReadTextStyles(table);
    ReadLootWeights(table);
}

namespace {

// A colour text of the record as the interface's text renderer takes it.
std::u16string ReadColor(const LoadTable& table, const char* key)
{
    // The conversion is given the size of the buffer, 512 units; the returned string is a copy
    // that ends at the first zero.
    char16_t buffer[512];
    LocalizationManager::Instance()->ToWChar(table.GetValue(key, ""), buffer, 512);
    return buffer;
}

} // namespace

void GameEngine::ReadRuleTables(const LoadTable& table)
{
    struct ItemRow
    {
        ItemClassification classification;
        const char* colorKey;
        const char* sparkleKey;
        GameTextClass textClass;
    };
    // Each row joins the two record keys of a classification to its text class, so a new
    // classification needs just one row here. One without a row gets the fallbacks of the getters
    // below: no colour, no sparkle and the common text class.
    static constexpr ItemRow kItemRows[] = {
        {ItemClassificationMagical, "magicalItemColor", "magicalItemSparkle", GameTextClassItemNameMagical},
        {ItemClassificationRare, "rareItemColor", "rareItemSparkle", GameTextClassItemNameRare},
        {ItemClassificationEpic, "epicItemColor", "epicItemSparkle", GameTextClassItemNameEpic},
        {ItemClassificationLegendary, "legendaryItemColor", "legendaryItemSparkle", GameTextClassItemNameLegendary},
        {ItemClassificationBroken, "brokenItemColor", "brokenItemSparkle", GameTextClassItemNameBroken},
        {ItemClassificationPotion, "potionItemColor", "potionItemSparkle", GameTextClassItemNamePotion},
        {ItemClassificationRelic, "relicItemColor", "relicItemSparkle", GameTextClassItemNameRelic},
        {ItemClassificationQuest, "questItemColor", "questItemSparkle", GameTextClassItemNameQuest},
        {ItemClassificationArtifactFormula, "artifactFormulaColor", "artifactFormulaSparkle",
         GameTextClassItemNameArtifactFormula},
        {ItemClassificationArtifact, "artifactColor", "artifactSparkle", GameTextClassItemNameArtifact},
        {ItemClassificationScroll, "scrollColor", "scrollSparkle", GameTextClassItemNameScroll},
    };
    // Emptied first, so that the table holds exactly the rows above after a second read as well.
    itemClassifications.clear();
    for (const ItemRow& row : kItemRows) {
        ItemClassificationInfo info;
        info.color = ReadColor(table, row.colorKey);
        info.sparkle = table.GetValue(row.sparkleKey, "");
        info.textClass = row.textClass;
        itemClassifications[row.classification] = std::move(info);
    }

    itemForearmAnimationName = table.GetValue("itemForearmAnimationName", "");

    static constexpr std::pair<MonsterClassification, const char*> kMonsterColors[] = {
        {MonsterClassificationCommon, "commonMonsterColor"}, {MonsterClassificationChampion, "championMonsterColor"},
        {MonsterClassificationHero, "heroMonsterColor"},     {MonsterClassificationBoss, "bossMonsterColor"},
        {MonsterClassificationQuest, "questMonsterColor"},
    };
    // Rebuilt from nothing in the same way as the item classifications.
    monsterColors.clear();
    for (const auto& [classification, key] : kMonsterColors)
        monsterColors[classification] = ReadColor(table, key);
}

void GameEngine::ReadTextStyles(const LoadTable& table)
{
    // The name of each text class is itself the record key of its style, and the same name with
    // "Indent" added is the key of its indent. Going through the whole range means that every
    // class gets an entry, with an empty style name if the record has none.
    for (int index = 0; index < kNumGameTextClasses; ++index) {
        const auto textClass = static_cast<GameTextClass>(index);
        const std::string name = GetGameTextClassName(textClass);
        GameTextStyle style;
        style.styleName = table.GetValue(name, "");
        style.indent = table.GetInt(name + "Indent", 0);
        // A class already present keeps its first entry.
        textStyles.emplace(textClass, std::move(style));
    }
}

void GameEngine::ReadLootWeights(const LoadTable& table)
{
    // Builds each key from a prefix and the suffix: read("Hero") asks for
    // "noPrefixNoSuffixModifierHero" and its four companions. An absent key weighs 0.
    auto read = [&table](const std::string& suffix) {
        // Whole weights: the record's reals are cut toward zero.
        auto weight = [&](const char* prefix) {
            // So 2.9 becomes 2, and 0.9 becomes 0.
            return static_cast<int>(table.GetFloat(std::string(prefix) + suffix, 0.0f));
        };
        RandomizerWeightModifiers weights;
        weights.noPrefixNoSuffix = weight("noPrefixNoSuffixModifier");
        weights.bothPrefixSuffix = weight("bothPrefixSuffixModifier");
        weights.prefixOnly = weight("prefixOnlyModifier");
        weights.suffixOnly = weight("suffixOnlyModifier");
        weights.brokenOnly = weight("brokenOnlyModifier");
        return weights;
    };
    monsterLootWeights[MonsterClassificationCommon] = read("Common");
    monsterLootWeights[MonsterClassificationChampion] = read("Champion");
    monsterLootWeights[MonsterClassificationHero] = read("Hero");
    monsterLootWeights[MonsterClassificationBoss] = read("Boss");
    // Quest monsters have no keys of their own: they drop as bosses do.
    monsterLootWeights[MonsterClassificationQuest] = monsterLootWeights[MonsterClassificationBoss];
    chestLootWeights[ChestClassificationCommon] = read("CommonChest");
    chestLootWeights[ChestClassificationChampion] = read("ChampionChest");
    chestLootWeights[ChestClassificationHero] = read("HeroChest");
}

std::u16string GameEngine::GetItemColorText(ItemClassification classification) const
{
    // Searched with find, since indexing would add an entry for an unknown classification and is
    // not possible on a const map.
    auto found = itemClassifications.find(classification);
    return found != itemClassifications.end() ? found->second.color : std::u16string();
}

std::string GameEngine::GetItemSparkleName(ItemClassification classification) const
{
    auto found = itemClassifications.find(classification);
    return found != itemClassifications.end() ? found->second.sparkle : std::string();
}

GameTextClass GameEngine::GetItemTextClass(ItemClassification classification) const
{
    auto found = itemClassifications.find(classification);
    return found != itemClassifications.end() ? found->second.textClass : GameTextClassItemNameCommon;
}

std::u16string GameEngine::GetMonsterColorText(MonsterClassification classification) const
{
    auto found = monsterColors.find(classification);
    return found != monsterColors.end() ? found->second : std::u16string();
}

void GameEngine::GetMonsterLootWeightModifiers(MonsterClassification classification,
                                               RandomizerWeightModifiers& out) const
{
    // An unknown classification leaves out untouched, so the caller's own starting values are what
    // then counts.
    auto found = monsterLootWeights.find(classification);
    if (found != monsterLootWeights.end())
        out = found->second;
}

void GameEngine::GetChestLootWeightModifiers(ChestClassification classification, RandomizerWeightModifiers& out) const
{
    // As with monsters, out is written only on a match; three chest classes have weights.
    auto found = chestLootWeights.find(classification);
    if (found != chestLootWeights.end())
        out = found->second;
}

std::string GameEngine::GetGameTextStyleName(GameTextClass textClass) const
{
    auto found = textStyles.find(textClass);
    return found != textStyles.end() ? found->second.styleName : std::string();
}

float GameEngine::GetGameTextStyleIndent(GameTextClass textClass) const
{
    auto found = textStyles.find(textClass);
    // The indent is stored as a whole number and converted here; a class without a style has none.
    return found != textStyles.end() ? static_cast<float>(found->second.indent) : 0.0f;
}

const SkillProfile* GameEngine::LoadSkillResource(const Name& name, const LoadTable& table)
{
    // Held across the loading too, so two threads asking for the same name cannot both build a
    // profile.
    CriticalSectionLock guard(skillResourceLock);
    auto found = skillResources.find(name);
    // The name alone decides: once a profile is stored, the table of a later call is not read.
    if (found != skillResources.end())
        return found->second.get();
    auto profile = std::make_unique<SkillProfile>();
    profile->LoadProfile(table);
    // Taken before the move, which empties profile. The object itself stays where it is on the
    // heap, so the pointer remains good while the map grows, until Shutdown clears it.
    const SkillProfile* stored = profile.get();
    skillResources.emplace(name, std::move(profile));
    return stored;
}

const SkillProfile* GameEngine::GetSkillResource(const Name& name) const
{
    CriticalSectionLock guard(skillResourceLock);
    auto found = skillResources.find(name);
    // Never null while the engine lives: an unknown name gets the shared empty profile, so callers
    // can read it without a test.
    return found != skillResources.end() ? found->second.get() : nullSkillResource.get();
}

Jukebox* GameEngine::GetJukebox() const
{
    return Jukebox::Get();
}

void GameEngine::TobrinDebug()
{
    // Flips at each call; the engine is given the new state and not asked to flip its own, so the
    // two stay in step.
    tobrinDebug = !tobrinDebug;
    if (gEngine != nullptr)
        gEngine->SetTobrinDebug(tobrinDebug);
}

bool GameEngine::IsRenderingEnabled() const
{
    // Each bit stands for one reason to keep rendering off, and a single set bit is enough.
    return renderingDisabled.none();
}

void GameEngine::SetRenderingEnabled(bool enabled, RenderingDisable reason)
{
    // A reason outside the range has no bit of its own and is ignored.
    if (reason < 0 || reason >= kNumRenderingDisableReasons)
        return;
    // A set bit means disabled, hence the negation. The bits do not count: two disables for one
    // reason are undone by one enable, but enabling for the teleport leaves rendering off if
    // another reason is still set.
    renderingDisabled.set(static_cast<size_t>(reason), !enabled);
}

void GameEngine::GetFrustumForPlayer(WorldFrustum& frustum, const WorldVec3& position)
{
    // A camera of its own at the record's defaults: what a player standing
    // there sees, whatever the main camera's zoom or target.
    GameCamera view;
    view.SetCameraDistanceDefault(camera->GetCameraDistanceDefault());
    view.SetCameraPitchDefault(camera->GetCameraPitchDefault());
    view.SetMovementExtents(camera->GetDistanceMin(), camera->GetDistanceMax(), camera->GetPitchMin(),
                            camera->GetPitchMax());
    // The defaults and extents have to be in place before this call, which starts the view from
    // them; the target and the update come after it, so that the frustum is taken from the
    // finished view.
    view.ResetToDefaults(true);
    view.SetTarget(position);
    view.Update();
    // A fixed viewport makes the result the same whatever the size of the real window.
    frustum = view.GetFrustum(Viewport(0, 0, 1024, 768));
}

void GameEngine::SetCameraFOV(float degrees)
{
    // Takes degrees where the camera takes radians: 60 becomes about 1.047.
    camera->SetCameraFOV(degrees * kPi / 180.0f);
}

// ---- Play state ----

void GameEngine::UnloadWorld()
{
    // Done before the world goes, so the camera does not keep a target inside a region that is
    // about to be unloaded.
    camera->SetTarget(WorldVec3());
    if (gEngine != nullptr)
        gEngine->UnloadWorld();
    // Runs after the unloading, so that objects this put up for destruction are finished off as
    // well, without a limit on their number.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    // The ids of a past world never collect what they were owed.
    damageRegistry.clear();
    experienceLosses.clear();
    RemoveAllPetBonuses();
    // Stays false until EnableGameEngine is called for the next world.
    engineEnabled = false;
}

void GameEngine::SuperPreRun()
{
    ++superPreRunCount;
    QuestRepository* quests = QuestRepository::Get();
    quests->FireTriggers();
    quests->SimulateRewards();
    quests->FindZombieAnimationCompleteConditions();
}

void GameEngine::EnableGameEngine()
{
    engineEnabled = true;
    // Bonuses that were queued earlier are handed on now in the order they were queued. The queue
    // is emptied afterwards, so enabling again does not grant them twice.
    for (const QueuedPetBonus& bonus : queuedPetBonuses)
        if (currentInterface != nullptr)
            currentInterface->SetPetBonus(bonus.owner, bonus.record, bonus.level);
    queuedPetBonuses.clear();
    auto createSound = [](const std::string& record, uint32_t& sound) {
        // A sound that already has an id is kept, so a second call makes no second object. A
        // record without a sound name leaves the id at 0, as does one that cannot be created.
        if (record.empty() || sound != 0)
            return;
        if (Object* object = ObjectManager::Get()->CreateObjectFromFile(record))
            sound = object->GetObjectId();
    };
    createSound(marketPurchaseSoundName, marketPurchaseSound);
    createSound(marketSaleSoundName, marketSaleSound);
    partyManager->CreateResources();
    tradeManager->CreateResources();
}

void GameEngine::ExitPlayingMode()
{
    ++exitPlayingModeCount;
    if (PlayerManagerServer* server = GetPlayerManagerServer())
        server->Clear();
    if (PlayerManagerClient* client = GetPlayerManagerClient())
        client->Clear();
    ClearPetList();
    if (gEngine != nullptr && gEngine->GetAmbianceManager() != nullptr)
        gEngine->GetAmbianceManager()->Reset();
    heroBossProxies.clear();
    teleports.clear();
    // Any teleport destroyed with the activities releases the mouse and its needs-sleep count in
    // its own destructor.
    ActivityManager::Get().Clear();
    RemoveAllPetBonuses();
    // Setting the ids back to 0 is what lets the next EnableGameEngine create the sounds again.
    for (uint32_t* sound : {&marketPurchaseSound, &marketSaleSound}) {
        if (*sound != 0) {
            if (Object* object = ObjectManager::Get()->GetObject<Object>(*sound))
                ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/GameEngine", __LINE__);
            *sound = 0;
        }
    }
    // Gives back what EnableGameEngine had the party and trade managers create.
    partyManager->DestroyResources();
    tradeManager->DestroyResources();
    camera->ResetToDefaults(true);
    // A question left unanswered, or an answer nobody took, belongs to the game
    // that ended.
    dialogManager.Clear();
}

bool GameEngine::IsGameWaiting() const
{
    const Player* mainPlayer = GetMainPlayer();
    // The order matters: the player is dereferenced only after IsPlayerAlive has answered true,
    // which relies on that answer being false when there is no main player.
    return gameLoading || !IsPlayerAlive() || mainPlayer->IsTeleporting();
}

void GameEngine::CreateEntity(const WorldCoords& coords, const std::string& record)
{
    if (record.empty())
        return;
    // Recorded before the interface is looked at, so a request made without one is still listed.
    // An empty record name is not.
    entityRequests.push_back({coords, record});
    // The current interface makes it: here alone, or on every machine of a network game.
    if (currentInterface != nullptr)
        currentInterface->CreateEntity(coords, record, 0);
}

void GameEngine::CreateItemForCharacter(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                                        const std::u16string* message)
{
    if (currentInterface == nullptr)
        return;
    // The machine that makes the item gives it its id.
    ItemReplicaInfo copy = item;
    copy.objectId = 0;
    // The interface takes a pointer it could write through, so it gets a copy and the caller's
    // text stays as it was. No message is passed on as null, which keeps it distinct from an empty
    // one.
    std::u16string text = message != nullptr ? *message : std::u16string();
    currentInterface->CreateItem(characterId, coords, copy, message != nullptr ? &text : nullptr);
}

// ---- Player and difficulty ----

void GameEngine::SetPlayer(Player* player)
{
    camera->SetPlayer(player);
    // A null player is passed on as id 0, the value that stands for no main player here.
    if (PlayerManagerClient* players = GetPlayerManagerClient())
        players->SetMainPlayer(player != nullptr ? player->GetObjectId() : 0);
}

GameDifficulty GameEngine::GetGameDifficulty() const
{
    // The engine's game info decides whenever there is an engine; the local value serves only
    // without one.
    if (gEngine != nullptr)
        return static_cast<GameDifficulty>(gEngine->GetGameInfo().GetDifficulty());
    return fallbackDifficulty;
}

void GameEngine::SetGameDifficulty(GameDifficulty difficulty)
{
    // Stored in both places, so the getter gives the last difficulty set even if the engine goes
    // away.
    fallbackDifficulty = difficulty;
    if (gEngine != nullptr)
        gEngine->GetGameInfo().SetDifficulty(static_cast<unsigned>(difficulty));
}

const char* GameEngine::GetGameDifficultyAsString(GameDifficulty difficulty)
{
    // The full qualification picks the free function; the bare name would find this method and
    // call itself without end.
    return ::GAME::GetGameDifficultyAsString(difficulty);
}

bool GameEngine::BackupGame()
{
    // Without an interface there is nothing to do the work, so this and the save and window calls
    // below answer false.
    return userInterface != nullptr && userInterface->BackupGame();
}

bool GameEngine::AutoSave()
{
    // Switched off counts as success: a caller sees false only when a save was wanted and did not
    // work.
    return autoSave ? SaveGame() : true;
}

bool GameEngine::AutoSaveQuest(bool immediately)
{
    // Follows the same rule as AutoSave, so disabled autosaving is not reported as a failed quest
    // save.
    return autoSave ? SaveQuest(immediately) : true;
}

bool GameEngine::SaveGame()
{
    return userInterface != nullptr && userInterface->SaveGame();
}

bool GameEngine::SaveGame(GameDifficulty difficulty)
{
    return userInterface != nullptr && userInterface->SaveGame(difficulty);
}

bool GameEngine::SaveQuest(bool immediately)
{
    return userInterface != nullptr && userInterface->SaveQuest(immediately);
}

bool GameEngine::DisplaySkillReallocationWindow(uint32_t npcId)
{
    return userInterface != nullptr && userInterface->DisplaySkillReallocationWindow(npcId);
}

bool GameEngine::DisplayEnchanterWindow(uint32_t npcId)
{
    return userInterface != nullptr && userInterface->DisplayEnchanterWindow(npcId);
}

bool GameEngine::DisplayCaravanWindow(uint32_t caravan)
{
    // Stored first, because the window call carries no id; it is kept even if no window can be
    // shown.
    caravanId = caravan;
    return userInterface != nullptr && userInterface->DisplayCaravanWindow();
}

bool GameEngine::GiveArtifactToEnchanterWindow(uint32_t itemId)
{
    return userInterface != nullptr && userInterface->GiveArtifactToEnchanterWindow(itemId);
}

bool GameEngine::GiveRecoveredItemToEnchanterWindow(uint32_t itemId)
{
    return userInterface != nullptr && userInterface->GiveRecoveredItemToEnchanterWindow(itemId);
}

void GameEngine::HandleInboundInspectHelper(const InspectHelperPacket* packet)
{
    if (userInterface != nullptr)
        userInterface->HandleInboundInspectHelper(packet);
}

void GameEngine::InspectPlayer(uint32_t characterId)
{
    if (userInterface == nullptr)
        return;
    // An id that no longer names a character does nothing, so a late request for a player who has
    // left is harmless.
    if (Character* character = ObjectManager::Get()->GetObject<Character>(characterId))
        userInterface->InspectPlayer(character);
}

void GameEngine::InitializeAssertHandler(AssertHandler handler, bool first, bool second)
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    // One lock covers all three values, so a reader never sees a new handler with old flags. The
    // log path is set on its own and is not touched.
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.handler = handler;
    settings.first = first;
    settings.second = second;
}

AssertHandler GameEngine::GetAssertHandler()
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.handler;
}

void GameEngine::SetAssertHandlerLogPath(const std::string& path)
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.logPath = path;
}

std::string GameEngine::GetAssertHandlerLogPath()
{
    AssertSettingsOfGame& settings = GetAssertSettingsOfGame();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // Returns a copy, made before the lock is released, so the caller's text is unaffected by a
    // later change of path.
    return settings.logPath;
}

} // namespace GAME
