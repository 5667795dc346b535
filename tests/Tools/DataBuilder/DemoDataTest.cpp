// The generated demo data set (build/demo), read back through the engine: the
// installation the program starts on.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Object.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/File.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Framework/Options.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Plugins/RenderCommon/FontData.h"
#include "Support/OpenGLLeakChecks.h"
#include "Support/EngineFixture.h"
#include "Support/XvfbDisplay.h"


namespace GAME {
namespace {

// Mesa loads its software driver for each display connection and unloads it
// when the connection closes; its leaks would then come from no known module
// and no suppression above could name them. Keeping it resident keeps its name.
[[maybe_unused]] void* const gResidentDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
// No session bus to start (Support/OpenGLLeakChecks.h).
[[maybe_unused]] const bool gDemoNoSessionBus = DisableSessionBusForOpenGL();

[[maybe_unused]] ::testing::Environment* const gDisplay = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

const std::string kDemo = DEMO_DATA_DIR;

const char* const kShaders[] = {"Shaders/Basic.ssh",    "Shaders/Overlay.ssh",        "Shaders/Filter.ssh",
                                "Shaders/Mesh.ssh",     "Shaders/MeshSeeThrough.ssh", "Shaders/PortalMask.ssh",
                                "Shaders/Terrain/TerrainStandard.ssh", "Shaders/Terrain/TerrainLowQuality.ssh",
                                "Shaders/Grass.ssh",    "Shaders/Debug/Impassable.ssh",
                                "Shaders/Effects/TrailAdditive.ssh", "Shaders/Effects/Chaos.ssh",
                                "Shaders/Effects/DecalCombine.ssh", "Shaders/BasicTextureMasked.ssh",
                                "Shaders/StandardDissolveStatic.ssh", "Shaders/StandardDissolveSkinned.ssh"};

// Every style the ground asks its layer shader for: those its solid pass maps
// the renderers' styles to, and those its layers are drawn in.
const std::vector<const char*> kGroundStyles = {
    "depthStyle", "alphaStyle", "dShadowFilterStyle", "pShadowFilterStyle", "fogStyle", "ambientLightStyle",
    "dLightDiffuseAmbientStyle", "dLightDiffuseStyle", "pLightDiffuseAmbientStyle", "pLightDiffuseStyle",
    "pLightSimpleAmbientStyle", "pLightSimpleStyle", "reflectionStyle"};
const std::vector<const char*> kGroundParameters = {
    "objectToScreenMatrix", "objectToRegionMatrix", "regionToSceneOffset", "textureOffset", "textureScale",
    "opacityTexture", "baseTexture", "bumpTexture", "lightColor", "lightDirection"};

// Every style the renderers select of a mesh's shader.
const std::vector<const char*> kMeshStyles = {
    "ambientLightStyle", "depthOnlyStyle", "depthStyle", "emissiveStyle", "fogStyle", "colorStyle",
    "postRenderStyle", "dLightDiffuseAmbientStyle", "dLightDiffuseStyle", "pLightDiffuseAmbientStyle",
    "pLightDiffuseStyle", "pLightSimpleAmbientStyle", "pLightSimpleStyle", "transparencyMaskStyle", "shadow",
    "pLightShadowStyle", "mask", "reflectionStyle"};
// The parameters the normal renderer and the mesh instances set.
const std::vector<const char*> kMeshParameters = {
    "objectToScreenMatrix", "objectToWorldMatrix", "diffuseColor", "transparencyValue", "baseTexture",
    "cameraOrigin", "time", "cameraDirection", "fogColor", "depthFogParams", "heightFogParams",
    "transparencyHeight", "skyAmbientColor", "groundAmbientColor", "lightColor", "lightPosition",
    "lightMaxDistance", "lightShadowIntensity", "lightDirection", "worldToShadowMatrix", "shadowBluriness",
    "shadowTexture", "alphaMaskTexture", "alphaMaskFactor", "screenTexture", "screenTextureScale"};

// An engine over the data set as the program mounts it: the database folder,
// the resource and text archives, the installation named by the data set's
// own registry file (copied, so nothing the engine writes lands in it).
class DemoDataTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemo)) << kDemo << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        std::filesystem::copy_file(kDemo + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Database", nullptr, false, false, false));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Resources", nullptr, false, true, false));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Text", nullptr, false, true, false));
    }

    void StartEngine(const char* device, void* window = nullptr)
    {
        GraphicsEngineSettings settings;
        settings.deviceName = device;
        settings.width = 64;
        settings.height = 64;
        settings.forceWindowed = true;
        ASSERT_TRUE(engine->Initialize(window, settings, false, false, &fileSystem, "install"));
    }

    std::vector<uint8_t> Read(const std::string& name)
    {
        File* file = fileSystem.OpenFile(name.c_str(), FileMode::Read);
        if (file == nullptr)
            return {};
        std::vector<uint8_t> bytes;
        if (const unsigned char* data = file->Lock())
        {
            bytes.assign(data, data + file->GetLength());
            file->Unlock();
        }
        fileSystem.CloseFile(file);
        return bytes;
    }
};

TEST_F(DemoDataTest, TheRegistryFileNamesTheDataSetAsTheBaseGame)
{
    std::string installed;
    ASSERT_TRUE(Registry::ReadString(kBaseGameKey, kInstallLocationValue, installed));
    EXPECT_EQ(std::filesystem::canonical(installed), std::filesystem::canonical(kDemo));
    ASSERT_TRUE(std::filesystem::is_directory(kDemo + "/Videos"));
    EXPECT_TRUE(std::filesystem::is_empty(kDemo + "/Videos"));
    EXPECT_TRUE(std::filesystem::is_regular_file(kDemo + "/Audio/Sounds.arc"));
}

TEST_F(DemoDataTest, RecordsCarryTheirClassesAndThePlacedOnesAreKnown)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const struct
    {
        const char* record;
        const char* className;
        bool placed; // made by the engine when a level holds it
    } cases[] = {
        {"Records/UI/FontStyles/WhiteArial.dbr", "FontStyle", false},
        {"Records/ZIrad/Creatures/PC/MalePC01.dbr", "Player", false},
        {"Records/ZIrad/Creatures/PC/FemalePC01.dbr", "Player", false},
        {"Records/Demo/Crate.dbr", "FixedItem", true},
        {"Records/Demo/Lantern.dbr", "LightTorch", true},
        {"Records/Demo/SatyrStatue.dbr", "Decoration", true},
        {"Records/Demo/PondSound.dbr", "SoundObject", true},
        {"Records/Demo/Terrain/Earth.dbr", "TerrainType", true},
        {"Records/Demo/Terrain/Meadow.dbr", "TerrainType", true},
        {"Records/Demo/Scorch.dbr", "DecalType", true},
        {"Records/WaterType/WaterInteraction.dbr", "WaterInteraction", false},
        {"Records/WaterType/NoiseTextures/defaultWaves.dbr", "NoiseTexture", true},
        {"Records/Demo/Splash.dbr", "EffectEntity", true},
        {"Records/Demo/Creatures/Satyr.dbr", "Monster", true},
        {"Records/Demo/Creatures/SatyrScout.dbr", "Monster", true},
        {"Records/Demo/Creatures/SatyrLurker.dbr", "Monster", true},
        {"Records/Demo/Proxies/SatyrProxy.dbr", "Proxy", true},
        {"Records/Demo/Proxies/SatyrCairn.dbr", "FixedItem", true},
        {"Records/Controllers/Monster/AmbushControllerAI.dbr", "ControllerMonsterHidden", true},
        {"Records/Demo/Creatures/Townsperson.dbr", "Npc", true},
        {"Records/Demo/Creatures/Minstrel.dbr", "Npc", true},
        {"Records/Demo/WanderPoint.dbr", "NpcWanderPoint", true},
        {"Records/Demo/Creatures/Cerberus.dbr", "Cerberus", true},
        {"Records/Controllers/Monster/CerberusControllerAI.dbr", "ControllerCerberus", true},
        {"Records/Skills/Demo/CerberusRoar.dbr", "Skill_CerberusGeysers", true},
        {"Records/Demo/CerberusGeyserA.dbr", "CerberusGeyserMarker", true},
        {"Records/Demo/CerberusGeyserB.dbr", "CerberusGeyserMarker", true},
        {"Records/Demo/Icons/BossIcon.dbr", "EffectEntity", true},
        {"Records/Items/Loot/ChiefShield.dbr", "LootItemTable_FixedWeight", true},
        {"Records/Items/Loot/BossGold.dbr", "OneShot_Gold", true},
        {"Records/Demo/PatrolPoint.dbr", "PatrolPoint", true},
        {"Records/Controllers/Monster/DefaultControllerAI.dbr", "ControllerMonster", true},
        {"Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer", true},
        {"Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter", true},
        {"Records/Demo/TeleportShrine.dbr", "StrategicMovementTeleportShrine", true},
        {"Records/Demo/Chest.dbr", "FixedItemContainer", true},
        {"Records/Items/Relics/StormShard.dbr", "ItemRelic", true},
        {"Records/Items/Relics/WolfCharm.dbr", "ItemCharm", true},
        {"Records/Items/Artifacts/ValeCrown.dbr", "ItemArtifact", true},
        {"Records/Items/Artifacts/ValeCrownFormula.dbr", "ItemArtifactFormula", true},
        {"Records/Demo/Door.dbr", "FixedItemDoorSwapping", true},
        {"Records/Demo/HealingShrine.dbr", "FixedItemShrine", true},
        {"Records/Demo/RespawnShrine.dbr", "StrategicMovementRespawnShrine", true},
        {"Records/InGameUI/TeleportMap/TeleportMap.dbr", "UIWorldMap", false},
        {"Records/InGameUI/TutorialWindow/TutorialWindow.dbr", "UITutorialWindow", false},
        {"Records/Skills/Demo/StormChain.dbr", "Skill_AttackChain", false},
        {"Records/Skills/Demo/StormChainBolt.dbr", "Lightning", false},
        {"Records/Skills/Demo/StormWave.dbr", "Skill_AttackWave", false},
        {"Records/Skills/Demo/StormSprite.dbr", "Skill_SpawnPet", false},
        {"Records/Demo/Creatures/StormSprite.dbr", "Monster", true},
        {"Records/Skills/Demo/WarfareCharge.dbr", "Skill_AttackWeaponCharge", false},
        {"Records/Skills/Demo/WarfareShield.dbr", "Skill_BuffSelfShield", false},
        {"Records/Skills/Demo/WarfareCry.dbr", "Skill_BuffRadiusToggled", false},
        {"Records/Skills/Demo/WarfareCryBuff.dbr", "SkillBuff", false},
        {"Records/Skills/Demo/WarfareSpread.dbr", "Skill_AttackWeaponRangedSpread", false},
        {"Records/Items/Bow.dbr", "WeaponHunting_Bow", false},
        {"Records/Items/Arrow.dbr", "ProjectileArrowLike", false},
    };
    for (const auto& c : cases)
    {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(c.record);
        EXPECT_STREQ(table->GetValue("Class", ""), c.className) << c.record;
        if (!c.placed)
            continue;
        Object* object = Object::GetStaticClassInfo().CreateObject(c.className);
        EXPECT_NE(object, nullptr) << c.className << " is not a registered class";
        delete object;
    }
    // The crates are fixed items: a server makes them on its clients.
    FixedItem* crate = ObjectManager::Get()->CreateObjectFromFile<FixedItem>("Records/Demo/Crate.dbr", 0, false);
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->ShouldServerSpawn());
    ObjectManager::Get()->DestroyObjectEx(crate, __FILE__, __LINE__);

    const LoadTable* style = ObjectManager::Get()->LoadTableFile(engine->GetUtilityFontStyle());
    EXPECT_STREQ(style->GetValue("fontName", ""), "Fonts/Arial.fnt");
    EXPECT_TRUE(style->GetBool("fontDropShadow", false));
    EXPECT_STREQ(ObjectManager::Get()->LoadTableFile("Records/Demo/Crate.dbr")->GetValue("mesh", ""),
                 "Meshes/Demo/Crate.msh");
}

// What the merchant stocks, what the chest gives and what the recipe asks for are records of
// the data set of the kind their users make of them: a name that leads nowhere, or to a record
// of another kind, leaves a tab empty, a chest short or a recipe that can never be made.
TEST_F(DemoDataTest, TheMarketChestAndRecipeNameRecordsOfTheKindsTheyNeed)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    constexpr const char* kMarket = "Records/Demo/Market/ValeMarket.dbr";
    constexpr const char* kRecipe = "Records/Items/Artifacts/ValeCrownFormula.dbr";
    constexpr const char* kShard = "Records/Items/Relics/StormShard.dbr";
    constexpr const char* kCharm = "Records/Items/Relics/WolfCharm.dbr";
    const struct
    {
        const char* record;
        const char* key;
        const char* className; // of the record the key names; "" for a record without a class
    } cases[] = {
        {"Records/Demo/Creatures/Merchant.dbr", "marketFileName", ""},
        {kMarket, "marketSwordTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketStaffTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketBodyArmorTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketShieldTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketRingTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketScrollTable1", "LootItemTable_FixedWeight"},
        {kMarket, "marketHealthPotion", "OneShot_Potion"},
        {"Records/Demo/Market/Formulas.dbr", "lootName1", "ItemArtifactFormula"},
        {kRecipe, "artifactName", "ItemArtifact"},
        {kRecipe, "artifactBonusTableName", "LootRandomizerTable"},
        {kRecipe, "reagent1BaseName", "WeaponMelee_Sword"},
        {kRecipe, "reagent2BaseName", "ArmorJewelry_Ring"},
        {kRecipe, "reagent3BaseName", "ItemRelic"},
        {kShard, "bonusTableName", "LootRandomizerTable"},
        {kCharm, "bonusTableName", "LootRandomizerTable"},
        {"Records/Items/Relics/RelicBonuses.dbr", "randomizerName1", ""},
        {"Records/Items/Relics/RelicBonuses.dbr", "randomizerName2", ""},
        {"Records/Demo/Chest.dbr", "tables", ""},
        {"Records/Demo/Loot/ChestLoot.dbr", "loot1Name1", "LootItemTable_FixedWeight"},
        {"Records/Demo/Loot/ChestLoot.dbr", "loot2Name1", "LootItemTable_FixedWeight"},
        {"Records/Demo/Loot/ChestRelics.dbr", "lootName1", "ItemRelic"},
        {"Records/Demo/Loot/ChestRelics.dbr", "lootName2", "ItemCharm"},
    };
    for (const auto& c : cases)
    {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(c.record);
        ASSERT_NE(table, nullptr) << c.record;
        const std::string named = table->GetValue(c.key, "");
        ASSERT_FALSE(named.empty()) << c.record << " " << c.key;
        const LoadTable* target = ObjectManager::Get()->LoadTableFile(named);
        ASSERT_NE(target, nullptr) << c.record << " " << c.key << " names " << named;
        // A missing record reads as an empty one.
        EXPECT_FALSE(target->GetFields().empty()) << c.record << " " << c.key << " names " << named;
        EXPECT_STREQ(target->GetValue("Class", ""), c.className) << named;
    }
    // A shard is one piece of a relic of three; a charm of two.
    EXPECT_EQ(ObjectManager::Get()->LoadTableFile(kShard)->GetInt("completedRelicLevel", 0), 3);
    EXPECT_EQ(ObjectManager::Get()->LoadTableFile(kCharm)->GetInt("completedRelicLevel", 0), 2);
}

// The demo's item code is how a new hero comes by the crown: it hands out the recipe and, counted
// as the enchanter takes them (a relic only whole, so as many shards as it has pieces), each of
// the recipe's reagents, and the recipe asks no more gold than a new hero starts with.
TEST_F(DemoDataTest, TheDemoCodeGivesTheRecipeAndItsReagentsAtAPriceANewHeroCanPay)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    ObjectManager& records = *ObjectManager::Get();
    const auto key = [](std::string name) {
        for (char& c : name)
            c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    const LoadTable* window = records.LoadTableFile("Records/ZIrad/UI/ItemSpawnWindow/ItemSpawnWindow.dbr");
    ASSERT_NE(window, nullptr);
    const LoadTable* list = records.LoadTableFile(window->GetValue("ItemMasterList", ""));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> codes;
    list->GetArrayValue("dbrArray", codes);
    // A later record of the same code replaces the earlier list, as the window reads them.
    std::vector<std::string> items;
    for (const std::string& name : codes) {
        const LoadTable* code = records.LoadTableFile(name);
        ASSERT_NE(code, nullptr) << name;
        if (key(code->GetValue("Code", "")) == "valegift") {
            items.clear();
            code->GetArrayValue("Items", items);
        }
    }
    ASSERT_FALSE(items.empty()) << "no record gives VALEGIFT anything";

    std::map<std::string, int> given;
    std::string recipe;
    for (const std::string& item : items) {
        const LoadTable* table = records.LoadTableFile(item);
        ASSERT_NE(table, nullptr) << item;
        ASSERT_FALSE(table->GetFields().empty()) << item << " names no record";
        const std::string className = table->GetValue("Class", "");
        Object* object = Object::GetStaticClassInfo().CreateObject(className.c_str());
        EXPECT_NE(object, nullptr) << item << ": " << className << " is not a registered class";
        delete object;
        ++given[key(item)];
        if (className == "ItemArtifactFormula")
            recipe = item;
    }
    ASSERT_EQ(key(recipe), key("Records/Items/Artifacts/ValeCrownFormula.dbr"));

    const LoadTable* formula = records.LoadTableFile(recipe);
    std::map<std::string, int> needed;
    for (const char* reagent : {"reagent1BaseName", "reagent2BaseName", "reagent3BaseName"}) {
        const std::string base = formula->GetValue(reagent, "");
        if (base.empty())
            continue;
        const LoadTable* table = records.LoadTableFile(base);
        ASSERT_NE(table, nullptr) << base;
        needed[key(base)] += std::max(1, table->GetInt("completedRelicLevel", 0));
    }
    ASSERT_FALSE(needed.empty());
    for (const auto& [base, count] : needed)
        EXPECT_GE(given[base], count) << base;

    const int cost = formula->GetInt("artifactCreationCost", 0);
    EXPECT_GT(cost, 0);
    for (const char* hero : {"Records/ZIrad/Creatures/PC/MalePC01.dbr", "Records/ZIrad/Creatures/PC/FemalePC01.dbr"})
        EXPECT_LE(cost, records.LoadTableFile(hero)->GetInt("defaultGold", 0)) << hero;
}

TEST_F(DemoDataTest, TheCampaignMapHasTwoRegionsSideBySideAndASpawnTwentyUnitsInsideTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    World* world = engine->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->Load("Levels/World/World01.map", false, true));
    ASSERT_EQ(world->GetNumRegions(), 2);
    Region* first = world->GetRegion(0);
    Region* second = world->GetRegion(1);
    const float firstMaxX = first->GetOffsetFromWorld().x + first->GetBoundingBox().GetMax().x;
    const float secondMinX = second->GetOffsetFromWorld().x + second->GetBoundingBox().GetMin().x;
    EXPECT_EQ(firstMaxX, secondMinX) << "the regions share a border";
    EXPECT_EQ(first->GetOffsetFromWorld().z, second->GetOffsetFromWorld().z);

    ASSERT_EQ(world->GetNumPlayerSpawnPoints(), 1u);
    const WorldCoords spawn = world->GetPlayerSpawnPoint(0);
    ASSERT_EQ(spawn.GetRegion(), first);
    const Vec3 at = spawn.GetOrigin().GetRegionPosition();
    EXPECT_EQ(first->GetBoundingBox().GetMax().x - at.x, 20.0f);

    // A view at the spawn sees the first region, whose level loads at once,
    // and lies near the second, which loads on the level-loading thread.
    Frustum view;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (const Vec3& axis : axes)
    {
        view.AddPlane(Plane(axis, 10.0f - axis.Dot(at)));
        view.AddPlane(Plane(axis * -1.0f, 10.0f + axis.Dot(at)));
    }
    engine->Update(nullptr, false); // a new frame: the world streams once a frame
    world->Update({WorldFrustum(first, view)});
    EXPECT_TRUE(first->IsLevelLoaded());
    EXPECT_EQ(second->GetLevel(true), nullptr) << "not on the calling thread";
    second->WaitForLoadingToFinish();
    EXPECT_TRUE(second->IsLoadingFinished());

    // Each level also stands alone in the archive, the same bytes as in the map.
    for (Region* region : {first, second})
    {
        const std::vector<uint8_t> level = Read(region->GetName());
        ASSERT_FALSE(level.empty()) << region->GetName();
        EXPECT_EQ(level.size(), region->GetLevelDataSize()) << region->GetName();
    }
    Level* level = first->GuaranteedGetLevel(false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetEntityCount(), 32 + 2 + 3)
        << "a slab, a chest and a crate on it, a lantern and its flame, a sword by the spawn, the satyrs' spawn proxy and "
           "its three patrol posts, the keeper, the caravan driver, the merchant, the enchanter, the tutor, the pen's five walls, its gate and the satyr chief, a crate by the pond, "
           "a statue and the sound by the pond, a teleport shrine, a townsperson, its three wander points, the "
           "minstrel and the lurking satyr, a door, a healing shrine and a respawn shrine; and the satyr and the scout "
           "the proxy placed when it first ran (without game rules, as here, it draws no accessory)";
    Level* meadows = second->GuaranteedGetLevel(false);
    ASSERT_NE(meadows, nullptr);
    EXPECT_EQ(meadows->GetEntityCount(), 7) << "a slab, a crate, a teleport shrine, Cerberus and its three geysers";
    // A teleport shrine in each region, each region a zone of the teleport map:
    // the map finds a shrine's region and place through its group.
    std::vector<int> shrineGroups;
    InstanceGroupManager::Get()->GetGroupsOfType("Teleport Shrines", shrineGroups);
    ASSERT_EQ(shrineGroups.size(), 1u);
    const InstanceGroup* shrines = InstanceGroupManager::Get()->GetGroup(shrineGroups[0]);
    ASSERT_EQ(shrines->GetNumID(), 2);
    const struct
    {
        Region* region;
        const char* zone;
        Vec3 place;
    } shrineRows[] = {{first, "records/ingameui/teleportmap/zones/vale.dbr", Vec3(100, 0, 94)},
                      {second, "records/ingameui/teleportmap/zones/meadows.dbr", Vec3(40, 0, 72)}};
    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(shrineRows[index].zone);
        std::string zone = shrineRows[index].region->GetZoneRecord();
        std::replace(zone.begin(), zone.end(), '\\', '/');
        std::transform(zone.begin(), zone.end(), zone.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(zone, shrineRows[index].zone);
        const InstanceGroup::EntityData* shrine = InstanceGroupManager::Get()->GetEntityData(shrines->GetID(index));
        ASSERT_NE(shrine, nullptr);
        EXPECT_EQ(world->GetRegionById(shrine->region), shrineRows[index].region);
        EXPECT_EQ(shrine->position, shrineRows[index].place);
    }
    // The respawn shrine is found through its group, as a hero's respawn point is.
    std::vector<int> respawnGroups;
    InstanceGroupManager::Get()->GetGroupsOfType("Respawn Shrines", respawnGroups);
    ASSERT_EQ(respawnGroups.size(), 1u);
    const InstanceGroup* respawn = InstanceGroupManager::Get()->GetGroup(respawnGroups[0]);
    ASSERT_EQ(respawn->GetNumID(), 1);
    const InstanceGroup::EntityData* respawnShrine = InstanceGroupManager::Get()->GetEntityData(respawn->GetID(0));
    ASSERT_NE(respawnShrine, nullptr);
    EXPECT_EQ(world->GetRegionById(respawnShrine->region), first);
    EXPECT_EQ(respawnShrine->position, Vec3(112, 0, 84));
    // The satyrs' round: the proxy's patrollers group holds the proxy, the child group the posts.
    std::vector<int> patrollers;
    InstanceGroupManager::Get()->GetGroupsOfType("ProxyPatrollers", patrollers);
    ASSERT_EQ(patrollers.size(), 1u);
    const InstanceGroup* satyr = InstanceGroupManager::Get()->GetGroup(patrollers[0]);
    EXPECT_EQ(satyr->GetNumID(), 1);
    ASSERT_EQ(satyr->GetNumChildren(), 1);
    const InstanceGroup* round = InstanceGroupManager::Get()->GetGroup(satyr->GetChildId(0));
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->GetTypeString(), "Patrol Points");
    EXPECT_EQ(round->GetNumID(), 3);
    // The townsperson's wander points hang under its wanderers group the same way.
    std::vector<int> wanderers;
    InstanceGroupManager::Get()->GetGroupsOfType("Npc Wanderers", wanderers);
    ASSERT_EQ(wanderers.size(), 1u);
    const InstanceGroup* townsfolk = InstanceGroupManager::Get()->GetGroup(wanderers[0]);
    EXPECT_EQ(townsfolk->GetNumID(), 1);
    ASSERT_EQ(townsfolk->GetNumChildren(), 1);
    const InstanceGroup* points = InstanceGroupManager::Get()->GetGroup(townsfolk->GetChildId(0));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetTypeString(), "Wander Points");
    EXPECT_EQ(points->GetNumID(), 3);
    // Each region's box spans its ground; the spawn, the slab and the crates
    // stand on it, and the meadow is painted over the earth.
    for (Region* region : {first, second})
    {
        const TerrainBase* ground = region->GuaranteedGetLevel(false)->GetTerrain();
        ASSERT_NE(ground, nullptr) << region->GetName();
        EXPECT_EQ(ground->GetNumXSamples(), 129u);
        EXPECT_EQ(ground->GetNumTextureLayers(), 2u);
        EXPECT_EQ(region->GetBoundingBox().GetMin().x, 0.0f);
        EXPECT_EQ(region->GetBoundingBox().GetMax().z, 128.0f);
    }
    const TerrainBase* ground = level->GetTerrain();
    for (const Vec3& standing : {at, Vec3(104, 0, 64), Vec3(104, 0, 68), Vec3(102, 0, 61)})
        EXPECT_FLOAT_EQ(ground->GetHeightInterpolated(standing.x, standing.z), standing.y)
            << standing.x << ", " << standing.z;
    EXPECT_GT(ground->GetHeightInterpolated(30, 30), 7.0f) << "the hill";
    EXPECT_LT(ground->GetHeightInterpolated(40, 96), -2.0f) << "the hollow";
    EXPECT_EQ(ground->GetLayerOpacity(1, 84, 64), 255) << "meadow";
    EXPECT_EQ(ground->GetLayerOpacity(1, 104, 64), 0) << "earth under the crates";
    world->Unload();

    // The editor's world file names the same regions.
    ASSERT_TRUE(world->Load("Levels/World/World01.wrl", false, true));
    ASSERT_EQ(world->GetNumRegions(), 2);
    EXPECT_EQ(world->GetRegion(1)->GetOffsetFromWorld().x, 128);
    world->Unload();
}

TEST_F(DemoDataTest, TexturesHoldOneDdsImageEachOfTheirSize)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const struct
    {
        const char* file;
        unsigned size;
        bool dxt1;
    } cases[] = {
        {"UI/UI_Cursor.tex", 32, false},
        {"InGameUI/Cursor/CursorReticle01.tex", 32, false},
        {"InGameUI/Cursor/CursorReticleAttack01.tex", 32, false},
        {"InGameUI/Cursor/CursorAttack01.tex", 32, false},
        {"InGameUI/Cursor/CursorDialog01.tex", 32, false},
        {"InGameUI/Cursor/MerchantCursor01.tex", 32, false},
        {"InGameUI/Cursor/CursorNoBuy01.tex", 32, false},
        {"InGameUI/Cursor/CursorOpen01.tex", 32, false},
        {"InGameUI/Cursor/TextEdit01.tex", 32, false},
        {"InGameUI/Cursor/CursorNoPlacement01.tex", 32, false},
        {"InGameUI/UI_LoadingArt_01.tex", 128, false},
        {"InGameUI/UI_LoadingArt_Grey01.tex", 128, false},
        {"Meshes/Demo/Crate.tex", 64, true},
        {"Meshes/Demo/Slab.tex", 64, true},
        {"System/Textures/InvTransparencyMask.tex", 16, false},
        {"System/Textures/DepthMapLookup.tex", 64, false},
        {"Terrain/Earth.tex", 64, false},
        {"Terrain/Meadow.tex", 64, false},
        {"Terrain/Blade.tex", 32, false},
        {"System/Textures/White.tex", 4, false},
        {"System/Textures/MissingRecord.tex", 16, false},
        {"Effects/Decals/Scorch.tex", 16, false},
        // The map icons of the enchanter, caravan and grave kinds.
        {"ZIrad/UI/Map/Icons/IconSmallEnchanter01.tex", 16, false},
        {"ZIrad/UI/Map/Icons/IconSmallEnchanterOver01.tex", 16, false},
        {"ZIrad/UI/DetailMap/Icons/IconSmallCaravan01.tex", 16, false},
        {"ZIrad/UI/DetailMap/Icons/IconSmallCaravanOver01.tex", 16, false},
        {"ZIrad/Items/Gravestones/GraveIcon01.tex", 16, false},
        // The pictures of the relics, charms, the recipe and its artifact.
        {"Items/Bitmaps/RelicShard.tex", 32, false},
        {"Items/Bitmaps/Relic.tex", 32, false},
        {"Items/Bitmaps/CharmPart.tex", 32, false},
        {"Items/Bitmaps/Charm.tex", 32, false},
        {"Items/Bitmaps/Formula.tex", 32, false},
        {"Items/Bitmaps/Artifact.tex", 64, false},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = Read(c.file);
        // The cursor set takes the DDS image after the 12-byte texture header.
        ASSERT_GT(bytes.size(), 16u + 128u) << c.file;
        EXPECT_EQ(std::memcmp(bytes.data(), "TEX", 3), 0) << c.file;
        EXPECT_EQ(std::memcmp(bytes.data() + 12, "DDS ", 4), 0) << c.file;
        EXPECT_EQ(std::memcmp(bytes.data() + 12 + 84, "DXT1", 4) == 0, c.dxt1) << c.file;
        GraphicsTexture texture(nullptr, c.file, engine->GetGraphicsEngine());
        ASSERT_EQ(texture.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess)
            << c.file;
        EXPECT_EQ(texture.GetWidth(), c.size) << c.file;
        EXPECT_EQ(texture.GetHeight(), c.size) << c.file;
    }
}

TEST_F(DemoDataTest, TheCrateMeshIsATexturedBoxOfVersionEleven)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const std::vector<uint8_t> bytes = Read("Meshes/Demo/Crate.msh");
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[3], 11);
    GraphicsMesh mesh(nullptr, "Meshes/Demo/Crate.msh", engine->GetGraphicsEngine());
    ASSERT_EQ(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    EXPECT_EQ(mesh.GetNumVertices(), 24u);
    EXPECT_EQ(mesh.GetNumFaces(), 12u);
    ASSERT_EQ(mesh.GetNumMaterials(), 1u);
    EXPECT_EQ(mesh.GetMaterial(0).shaderFileName, "Shaders/Mesh.ssh");
    EXPECT_EQ(mesh.GetBoundingBox().GetMin().y, 0.0f) << "standing on the ground";
    EXPECT_EQ(mesh.GetBoundingBox().GetMax().y, 1.0f);
}

// The heroes wear a figure of three boxes (legs, body, head) as tall as their records say,
// standing on the ground and in one face set, so that the one material draws it whole.
TEST_F(DemoDataTest, TheHeroesWearAFigureAsTallAsTheirRecordsSay)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    for (const char* record : {"Records/ZIrad/Creatures/PC/MalePC01.dbr", "Records/ZIrad/Creatures/PC/FemalePC01.dbr"})
        EXPECT_STREQ(ObjectManager::Get()->LoadTableFile(record)->GetValue("mesh", ""), "Meshes/Demo/Hero.msh")
            << record;
    const std::vector<uint8_t> bytes = Read("Meshes/Demo/Hero.msh");
    GraphicsMesh mesh(nullptr, "Meshes/Demo/Hero.msh", engine->GetGraphicsEngine());
    ASSERT_EQ(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    EXPECT_EQ(mesh.GetNumVertices(), 72u);
    EXPECT_EQ(mesh.GetNumFaces(), 36u);
    ASSERT_EQ(mesh.GetNumMaterials(), 1u);
    EXPECT_EQ(mesh.GetBoundingBox().GetMin().y, 0.0f);
    EXPECT_NEAR(mesh.GetBoundingBox().GetMax().y,
                ObjectManager::Get()->LoadTableFile("Records/ZIrad/Creatures/PC/MalePC01.dbr")->GetFloat("actorHeight", 0),
                0.05f);
    // Its hands, where a bow's or a staff's shot leaves from: at the body's height, not its feet.
    for (const char* hand : {"L Hand", "R Hand"}) {
        const auto* point = mesh.GetAttachPoint(Name::Create(hand));
        ASSERT_NE(point, nullptr) << hand;
        EXPECT_GT(point->coords.origin.y, 0.8f) << hand;
        EXPECT_LT(point->coords.origin.y, 1.4f) << hand;
    }
}

// Cerberus stands on the ground, a head taller than the hero, and its mesh names the place over
// its heads where the mark of its rank hangs.
TEST_F(DemoDataTest, CerberusWearsAMeshWithAPlaceForItsMarkOverItsHeads)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const LoadTable* record = ObjectManager::Get()->LoadTableFile("Records/Demo/Creatures/Cerberus.dbr");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetValue("mesh", ""), "Meshes/Demo/Cerberus.msh");
    const std::vector<uint8_t> bytes = Read("Meshes/Demo/Cerberus.msh");
    GraphicsMesh mesh(nullptr, "Meshes/Demo/Cerberus.msh", engine->GetGraphicsEngine());
    ASSERT_EQ(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    EXPECT_EQ(mesh.GetBoundingBox().GetMin().y, 0.0f);
    EXPECT_NEAR(mesh.GetBoundingBox().GetMax().y, 2.17f, 0.01f);
    const auto* mark = mesh.GetAttachPoint(Name::Create("Prey_Effect"));
    ASSERT_NE(mark, nullptr);
    EXPECT_GT(mark->coords.origin.y, mesh.GetBoundingBox().GetMax().y);
    EXPECT_EQ(mesh.GetAttachPoint(Name::Create("Hand_Right")), nullptr);
}

// Every record of a monster kind wears a mesh naming the point bolts strike and effects hang
// from ("Target"), inside its body and well above its feet: without it a bolt aims at the
// ground under the foe.
TEST_F(DemoDataTest, EveryMonsterMeshNamesATargetInsideItsBody)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    DatabaseArchive database;
    ASSERT_TRUE(database.LoadFile(kDemo + "/Database/database.arz"));
    std::set<std::string> meshes;
    for (const std::string& name : database.GetRecordNames()) {
        const LoadTable* record = ObjectManager::Get()->LoadTableFile(name);
        if (record == nullptr)
            continue;
        Object* monster = Monster::GetStaticClassInfo().CreateObject(record->GetValue("Class", ""));
        if (monster == nullptr)
            continue;
        delete monster;
        const std::string mesh = record->GetValue("mesh", "");
        EXPECT_FALSE(mesh.empty()) << name;
        if (!mesh.empty())
            meshes.insert(mesh);
    }
    for (const char* known : {"Meshes/Demo/Satyr.msh", "Meshes/Demo/SatyrScout.msh", "Meshes/Demo/SatyrChief.msh",
                              "Meshes/Demo/Cerberus.msh"})
        EXPECT_EQ(meshes.count(known), 1u) << known << " is worn by a monster";
    for (const std::string& name : meshes) {
        const std::vector<uint8_t> bytes = Read(name);
        GraphicsMesh mesh(nullptr, name, engine->GetGraphicsEngine());
        ASSERT_EQ(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess) << name;
        const auto* target = mesh.GetAttachPoint(Name::Create("Target"));
        ASSERT_NE(target, nullptr) << name;
        const Vec3 at = target->coords.origin;
        const Vec3 low = mesh.GetBoundingBox().GetMin();
        const Vec3 high = mesh.GetBoundingBox().GetMax();
        EXPECT_TRUE(at.x > low.x && at.x < high.x && at.z > low.z && at.z < high.z) << name;
        EXPECT_GT(at.y, low.y + (high.y - low.y) / 3.0f) << name << ": not at the feet";
        EXPECT_LT(at.y, high.y) << name;
    }
}

// Every skill of the heroes' two trees is a registered kind of the first tier (a radius buff
// through the buff it hands out), with both icons built; the pictures the skills bring with
// them are there: the bolt's shard and the bow's arrow in flight, the sprite a figure as tall as
// its record says.
TEST_F(DemoDataTest, TheSkillTreesHoldFirstTierKindsWithTheirIconsAndShapes)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    ObjectManager* objects = ObjectManager::Get();
    size_t skills = 0;
    for (const char* tree : {"Records/Skills/Demo/WarfareTree.dbr", "Records/Skills/Demo/StormTree.dbr"}) {
        const LoadTable* table = objects->LoadTableFile(tree);
        ASSERT_NE(table, nullptr) << tree;
        for (int n = 2;; ++n) {
            const std::string name = table->GetValue(("skillName" + std::to_string(n)).c_str(), "");
            if (name.empty())
                break;
            ++skills;
            const LoadTable* skill = objects->LoadTableFile(name);
            ASSERT_NE(skill, nullptr) << name;
            const std::string className = skill->GetValue("Class", "");
            Object* made = Object::GetStaticClassInfo().CreateObject(className.c_str());
            EXPECT_NE(made, nullptr) << name << ": " << className << " is not a registered kind";
            delete made;
            const std::string buff = skill->GetValue("buffSkillName", "");
            const LoadTable* profile = buff.empty() ? skill : objects->LoadTableFile(buff);
            ASSERT_NE(profile, nullptr) << buff;
            EXPECT_EQ(profile->GetInt("skillTier", 0), 1) << name;
            for (const char* icon : {"skillUpBitmapName", "skillDownBitmapName"})
                EXPECT_FALSE(Read(profile->GetValue(icon, "")).empty()) << name << " " << icon;
        }
    }
    EXPECT_EQ(skills, 10u) << "Cleave, Bulwark, charge, shield, cry and spread; bolt, chain, wave and sprite";

    EXPECT_STREQ(objects->LoadTableFile("Records/Skills/Demo/StormBoltProjectile.dbr")->GetValue("mesh", ""),
                 "Meshes/Demo/StormBolt.msh");
    // The spread shoots what the bow in hand names, three at a time.
    const LoadTable* spread = objects->LoadTableFile("Records/Skills/Demo/WarfareSpread.dbr");
    EXPECT_EQ(spread->GetArrayInt("skillProjectileNumber", 0, 0), 3);
    EXPECT_LT(spread->GetFloat("driftMin", 0), spread->GetFloat("driftMax", 0));
    const LoadTable* arrow = objects->LoadTableFile(objects->LoadTableFile("Records/Items/Bow.dbr")->GetValue("basicProjectileName", ""));
    ASSERT_NE(arrow, nullptr) << "the bow names its arrow";
    EXPECT_STREQ(arrow->GetValue("mesh", ""), "Meshes/Items/Arrow.msh");
    EXPECT_GT(arrow->GetFloat("projectileDistance", 0), 15.0f) << "the arrow reaches a foe across the view";
    const struct
    {
        const char* mesh;
        float height; // 0: not standing on the ground
    } shapes[] = {{"Meshes/Demo/StormBolt.msh", 0.0f}, {"Meshes/Items/Arrow.msh", 0.0f}, {"Meshes/Demo/StormSprite.msh", 1.2f}};
    for (const auto& shape : shapes) {
        const std::vector<uint8_t> bytes = Read(shape.mesh);
        GraphicsMesh mesh(nullptr, shape.mesh, engine->GetGraphicsEngine());
        ASSERT_EQ(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess)
            << shape.mesh;
        ASSERT_EQ(mesh.GetNumMaterials(), 1u);
        if (shape.height == 0.0f) {
            EXPECT_LT(mesh.GetBoundingBox().GetMax().y, 0.5f) << shape.mesh << " is small";
            continue;
        }
        EXPECT_EQ(mesh.GetBoundingBox().GetMin().y, 0.0f);
        EXPECT_NEAR(mesh.GetBoundingBox().GetMax().y, shape.height, 0.05f);
    }
    EXPECT_NEAR(objects->LoadTableFile("Records/Demo/Creatures/StormSprite.dbr")->GetFloat("actorHeight", 0), 1.2f,
                0.001f);

    // The storm's strikes crack: each names the crack's sound pack (the sound's own bytes are
    // the sound data test's).
    for (const char* record :
         {"Records/Skills/Demo/StormBolt.dbr", "Records/Skills/Demo/StormChain.dbr", "Records/Skills/Demo/StormWave.dbr"}) {
        const LoadTable* pack = objects->LoadTableFile(objects->LoadTableFile(record)->GetValue("skillHitSound", ""));
        ASSERT_NE(pack, nullptr) << record;
        EXPECT_STREQ(pack->GetValue("Class", ""), "SoundPak") << record;
        EXPECT_STREQ(pack->GetValue("soundName1", ""), "Sounds/Skills/StormCrack.wav") << record;
    }
}

// Either hero made on the menus can fight: an attack plays at the record's attack speed, and a
// speed of 0 leaves the swing standing still forever.
TEST_F(DemoDataTest, BothHeroesSwingAndCastAtAFullSpeedAndHaveBothSkillTrees)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    for (const char* record : {"Records/ZIrad/Creatures/PC/MalePC01.dbr", "Records/ZIrad/Creatures/PC/FemalePC01.dbr"})
    {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
        ASSERT_NE(table, nullptr) << record;
        EXPECT_GT(table->GetFloat("characterAttackSpeed", 0), 0.0f) << record;
        EXPECT_GT(table->GetFloat("characterSpellCastSpeed", 0), 0.0f) << record;
        EXPECT_GT(table->GetFloat("handHitDamageMax", 0), 0.0f) << record;
        EXPECT_STRNE(table->GetValue("skillTree2", ""), "") << record;
        // The self buffs and auras start by the buff animation: without it they never begin.
        const LoadTable* animations = ObjectManager::Get()->LoadTableFile(table->GetValue("charAnimationTableName", ""));
        ASSERT_NE(animations, nullptr) << record;
        EXPECT_STRNE(animations->GetValue("unarmedBuffSelfAnim1", ""), "") << record;
        EXPECT_GT(animations->GetInt("unarmedBuffSelfWeight1", 0), 0) << record;
        // With the bow (held in the left hand) the hero runs, and shoots by the left hand's hit:
        // another event would loose no arrow.
        EXPECT_STRNE(animations->GetValue("bowRunAnim", ""), "") << record;
        // The hero plays the set of the weapons in its hands: each style the demo's weapons
        // give (a sword, two swords, the bow, the staff) stands, runs, walks and attacks, or
        // the hero holding them could not move.
        for (const std::string style : {"sHanded", "dHanded", "bow", "staff"})
            for (const char* kind : {"AttackIdleAnim", "RunAnim", "WalkAnim", "AttackAnim1"})
                EXPECT_STRNE(animations->GetValue((style + kind).c_str(), ""), "") << record << " " << style << kind;
        const std::vector<uint8_t> shot = Read(animations->GetValue("bowAttackAnim1", ""));
        EXPECT_NE(std::string(shot.begin(), shot.end()).find("\"LeftHandHit\""), std::string::npos) << record;
        // A spell leaves from the right hand at the cast's hit; the plain hit would throw it
        // from the hero's feet, along the ground.
        for (const std::string style : {"unarmed", "sHanded", "dHanded", "bow", "staff"}) {
            const std::vector<uint8_t> cast = Read(animations->GetValue((style + "SpellAttackAnim").c_str(), ""));
            const std::string text(cast.begin(), cast.end());
            EXPECT_NE(text.find("\"RightHandHit\""), std::string::npos) << record << " " << style;
            EXPECT_EQ(text.find("\"Hit\""), std::string::npos) << record << " " << style;
        }
        // The first mastery is chosen at the first level-up, else the skills button never shows.
        EXPECT_EQ(table->GetArrayInt("masteryIncrementLevel", 0, 0), 2) << record;
    }
}

// The chat's pop-ups stand at their place measured from the chat window, which sits at the
// bottom of the screen: a place as far down as the screen's own height puts every pop-up below
// the screen, where nobody reads it.
TEST_F(DemoDataTest, ChatPopUpsStandOnTheScreenAboveTheChatWindowsPlace)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const LoadTable* table = ObjectManager::Get()->LoadTableFile("Records/InGameUI/Chat/ChatWindow.dbr");
    ASSERT_NE(table, nullptr);
    ASSERT_STREQ(table->GetValue("windowScreenAlignmentY", ""), "Bottom");
    constexpr int kScreenHeight = 768;
    const int windowTop = kScreenHeight - table->GetInt("windowDefaultY", 0) - table->GetInt("windowDefaultExtentY", 0);
    // A one-line pop-up of the normal text ends 6 pixels above its place.
    const int popUpBottom = windowTop + table->GetInt("PopupLocationY", 0) - 6;
    EXPECT_GT(popUpBottom - 20, 0);
    EXPECT_LE(popUpBottom, kScreenHeight);
}

TEST_F(DemoDataTest, ShadersHaveTheStylesAndParametersTheirUsersAskFor)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    const struct
    {
        const char* file;
        std::vector<const char*> styles;
        std::vector<const char*> parameters;
        unsigned programs;
    } cases[] = {
        {"Shaders/Basic.ssh", {"normal"}, {"objectToScreenMatrix", "diffuseColor", "baseTexture"}, 2},
        {"Shaders/Overlay.ssh", {"normal"}, {"projection", "texture"}, 2},
        {"Shaders/BasicTextureMasked.ssh", {"normal"}, {"baseTexture", "maskTexture"}, 1},
        {"Shaders/Filter.ssh",
         {"normal", "alphaMask", "extractHot"},
         {"sampleOffset0", "sampleOffset7", "sampleWeight0", "sampleWeight1", "texture", "blendDstFactor",
          "extractConst", "saturation"},
         3},
        {"Shaders/Mesh.ssh", kMeshStyles, kMeshParameters, 13},
        {"Shaders/MeshSeeThrough.ssh", kMeshStyles, kMeshParameters, 13},
        {"Shaders/PortalMask.ssh", {"normal", "shadow"}, {"objectToScreenMatrix"}, 2},
        {"Shaders/Terrain/TerrainStandard.ssh", kGroundStyles, kGroundParameters, 5},
        {"Shaders/Terrain/TerrainLowQuality.ssh", kGroundStyles, kGroundParameters, 5},
        {"Shaders/Grass.ssh",
         {"ambientLightStyle", "dLightDiffuseAmbientStyle", "reflectionStyle", "depthStyle"},
         {"objectToScreenMatrix", "objectToWorldMatrix", "terrainOffset", "baseTexture", "bladeHeight"},
         3},
        {"Shaders/Debug/Impassable.ssh", {"normal"}, {"objectToScreenMatrix"}, 2},
        {"Shaders/Effects/TrailAdditive.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}, 2},
        {"Shaders/Effects/Chaos.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}, 2},
        {"Shaders/Effects/DecalCombine.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}, 2},
        {"Shaders/Water/WaterBasic.ssh",
         {"waterBlockStyle", "waterBlockReflectStyle", "waterPathStyle", "waterPathReflectStyle"},
         {"objectToScreenMatrix", "waterColor", "depthParams", "surfaceParams", "reflectTexture", "skyTexture"},
         3},
        {"Shaders/Water/WaterWaves.ssh", {"blendStyle", "bumpStyle"}, {"objectToScreenMatrix", "baseTexture"}, 2},
        {"Shaders/Water/WaterRipple.ssh", {"emissiveStyle"}, {"objectToScreenMatrix"}, 2},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = Read(c.file);
        GraphicsShader2 shader(nullptr, c.file);
        ASSERT_EQ(shader.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess)
            << c.file;
        for (const char* style : c.styles)
            EXPECT_GE(shader.FindStyleByName(Name::Create(style)), 0) << c.file << " " << style;
        for (const char* parameter : c.parameters)
            EXPECT_TRUE(shader.HasParameter(Name::Create(parameter))) << c.file << " " << parameter;
        EXPECT_EQ(shader.GetProgramCount(false), c.programs) << c.file;
    }
    // The lit styles of see-through meshes are drawn with the see-through
    // surfaces (sort order 10000); the shadow styles are not.
    const std::vector<uint8_t> bytes = Read("Shaders/MeshSeeThrough.ssh");
    GraphicsShader2 seeThrough(nullptr, "Shaders/MeshSeeThrough.ssh");
    ASSERT_EQ(seeThrough.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    EXPECT_EQ(10000, seeThrough.GetSortOrder(static_cast<unsigned>(seeThrough.FindStyleByName(Name::Create("ambientLightStyle")))));
    EXPECT_EQ(0, seeThrough.GetSortOrder(static_cast<unsigned>(seeThrough.FindStyleByName(Name::Create("shadow")))));
}

TEST_F(DemoDataTest, TheFontHoldsEveryPrintableAsciiGlyph)
{
    const std::vector<uint8_t> bytes = Read("Fonts/Arial.fnt");
    FontData font;
    ASSERT_TRUE(ReadFontData(bytes.data(), static_cast<int>(bytes.size()), font));
    EXPECT_GT(font.lineHeight, 10);
    ASSERT_EQ(font.glyphs.size(), 95u);
    for (uint32_t code = 32; code <= 126; ++code)
    {
        const FontGlyph* glyph = font.FindGlyph(code);
        ASSERT_NE(glyph, nullptr) << code;
        EXPECT_GT(glyph->advance, 0) << code;
    }
    // A rasterised letter covers some of its pixels, a space none.
    const FontGlyph* letter = font.FindGlyph('W');
    int covered = 0;
    for (int y = 0; y < letter->height; ++y)
        for (int x = 0; x < letter->width; ++x)
            covered += font.atlas[static_cast<size_t>(letter->y + y) * font.atlasWidth + letter->x + x] > 128;
    EXPECT_GT(covered, 10);
    EXPECT_EQ(font.FindGlyph(' ')->width * font.FindGlyph(' ')->height, 0);
}

TEST_F(DemoDataTest, TextTablesHoldTheStartUpTags)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    LocalizationManager* texts = LocalizationManager::Instance();
    texts->SetFileSystem(&fileSystem);
    texts->Load("English");
    EXPECT_TRUE(texts->IsEnglish());
    for (const char* tag : {"xtagMenuError01", "xtagMenuError06", "tagMenuError33", "tagMenuError37",
                            "tagInstallerText35", "xtagHardDiskError"})
    {
        const std::u16string text = texts->Localize(tag);
        EXPECT_FALSE(text.empty()) << tag;
        EXPECT_EQ(text.find(u"Tag not found"), std::u16string::npos) << tag;
    }
    // The wrapper every start-up error goes through takes the error's tag.
    const std::u16string wrapped = texts->Localize("SimpleStringFormat", "tagMenuError37");
    EXPECT_EQ(wrapped, std::u16string(texts->Localize("tagMenuError37")));
    // UTF-8 sources arrive as UTF-16.
    EXPECT_NE(std::u16string(texts->Localize("tagInstallerText35")).find(u'\u2014'), std::u16string::npos);
}

// Weapons and armour name themselves through these formats (name, quality, style, prefix,
// suffix tags); a missing one labels every sword on the ground with the missing tag.
TEST_F(DemoDataTest, EquipmentNameFormatsNameTheItem)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    LocalizationManager* texts = LocalizationManager::Instance();
    texts->SetFileSystem(&fileSystem);
    texts->Load("English");
    for (const char* format :
         {"CommonWeaponFormat", "RandomMagicalWeaponFormat", "CommonArmorFormat", "RandomMagicalArmorFormat"})
    {
        const std::u16string text = texts->Localize(format, "tagDemoSword", "", "", "", "");
        EXPECT_EQ(text.find(u"Tag not found"), std::u16string::npos) << format;
        EXPECT_NE(text.find(u"Sword"), std::u16string::npos) << format;
    }
    // Every name of the demo's items is in the tables.
    for (const char* tag : {"tagDemoSword", "tagDemoBow", "tagDemoShield", "tagDemoBodyArmor", "tagDemoRing", "tagDemoSetRingSun",
                            "tagDemoSetRingMoon", "tagDemoHealthPotion", "tagDemoGold", "tagDemoSlab"})
        EXPECT_EQ(std::u16string(texts->Localize(tag)).find(u"Tag not found"), std::u16string::npos) << tag;
}

TEST_F(DemoDataTest, DefaultSettingsNameEveryOptionAndStartWindowed)
{
    std::ifstream in(kDemo + "/Settings/defaults.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = "\n" + text.str();
    for (int i = 0; i < Options::NumKeys; ++i)
    {
        const std::string key = Options::GetKeyTable()[i].key;
        // The device is left to the program (OpenGL, or Null without a display).
        EXPECT_EQ(lines.find("\n" + key + " ") != std::string::npos, key != "device") << key;
    }
    Options options;
    options.LoadDefaults(kDemo + "/Settings/defaults.txt");
    EXPECT_EQ(options.GetInt2(Options::resolution), (Options::Int2{1024, 768}));
    EXPECT_FALSE(options.GetBool(Options::fullscreen));
    EXPECT_TRUE(options.GetBool(Options::useArchives));
    EXPECT_EQ(options.GetString(Options::language), "English");
}

// The same shaders on the OpenGL device, under a virtual X server: every
// program compiles.
class DemoShadersOnOpenGLTest : public DemoDataTest
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(DemoDataTest::SetUp());
        ASSERT_TRUE(window.Create("Demo shaders", 0, 0, 64, 64, WindowFrameBorderless, nullptr));
    }

    void TearDown() override
    {
        if (engine != nullptr)
            EngineFixture::TearDown();
        window.Destroy();
    }

    SdlWindow window;
};

TEST_F(DemoShadersOnOpenGLTest, EveryProgramCompiles)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("OpenGL", window.GetHandle()));
    for (const char* file : kShaders)
    {
        const std::vector<uint8_t> bytes = Read(file);
        // Made on the engine's device: each program's text goes to OpenGL.
        GraphicsShader2 shader(nullptr, file);
        ASSERT_EQ(shader.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess)
            << file;
        EXPECT_GT(shader.GetProgramCount(false), 0u) << file;
        EXPECT_EQ(shader.GetProgramCount(true), shader.GetProgramCount(false)) << file << ": a program did not compile";
    }
}

TEST_F(DemoShadersOnOpenGLTest, TheFilterShaderBlursAWhiteColumn)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("OpenGL", window.GetHandle()));
    GraphicsCanvas* canvas = engine->GetGraphicsEngine()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->BeginFrame());
    canvas->SetDefaultState();
    canvas->SetViewport(Viewport(0, 0, 64, 64));
    canvas->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    canvas->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    canvas->RenderRect(Rect(32, 0, 2, 64), Color(1.0f, 1.0f, 1.0f, 1.0f));
    RenderSurface* blurred = canvas->BlurFrameBuffer(64, 64, Rect(0, 0, 64, 64));
    ASSERT_NE(blurred, nullptr);
    std::vector<Pixel> pixels(32 * 32);
    ASSERT_TRUE(blurred->ReadPixels(pixels.data(), 32, 32, RenderPixelFormatRGBA));
    canvas->EndFrame();
    // Row 16: the column, halved, lands at 16; it spreads a little either
    // side and nothing reaches the edges.
    std::vector<int> row;
    for (int x = 0; x < 32; ++x)
        row.push_back(pixels[static_cast<size_t>(16 * 32 + x)].red);
    SCOPED_TRACE(testing::PrintToString(row));
    EXPECT_GT(row[16], 40);
    EXPECT_GT(row[17], 0);
    EXPECT_GT(row[14], 0);
    for (int x : {0, 5, 27, 31})
        EXPECT_LE(row[x], 2) << x;
}

// The toolbar's pieces, as their records place them (each 40 pixels square in the toolbar): in a
// network game the party and chat buttons join the window buttons, and no two pieces overlap.
TEST_F(DemoDataTest, TheToolbarsButtonsAndSlotsDoNotOverlap)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine("Null"));
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile("Records/ZIrad/UI/Hud/Hud.dbr");
    const LoadTable* hud = &objects->GetLoadTable("Records/ZIrad/UI/Hud/Hud.dbr");
    std::vector<std::string> records;
    for (const char* key : {"hudPriSkillButton", "hudSecSkillButton", "hudCharacterButton", "hudQuestButton",
                            "hudMenuOptionsButton", "hudSkillsButton", "hudMiniMapButton", "tutorialWindowButton",
                            "hudPartyButton"})
        records.push_back(hud->GetValue(key, ""));
    for (int slot = 1; slot <= 10; ++slot)
        records.push_back(hud->GetValue(("hudHotSlot" + std::to_string(slot)).c_str(), ""));
    records.push_back("Records/InGameUI/Player HUD/HudChatButton.dbr");
    struct Piece
    {
        std::string record;
        int x, y;
    };
    std::vector<Piece> pieces;
    for (const std::string& record : records) {
        ASSERT_FALSE(record.empty());
        objects->LoadTableFile(record);
        const LoadTable* table = &objects->GetLoadTable(record);
        pieces.push_back({record, table->GetInt("bitmapPositionX", -1000), table->GetInt("bitmapPositionY", -1000)});
        EXPECT_GE(pieces.back().x, 0) << record;
        EXPECT_LE(pieces.back().x + 40, 1024) << record;
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const bool apart = pieces[i].x + 40 <= pieces[j].x || pieces[j].x + 40 <= pieces[i].x ||
                               pieces[i].y + 40 <= pieces[j].y || pieces[j].y + 40 <= pieces[i].y;
            EXPECT_TRUE(apart) << pieces[i].record << " and " << pieces[j].record;
        }
}

} // namespace
} // namespace GAME
