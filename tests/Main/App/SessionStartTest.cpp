// Sessions with a character: StartGame over a test world and saved
// characters, the teardown, and the events that act on the player.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/Archive.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Models/Actor.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"
#include "Support/ProgramFixture.h"
#include "ScriptedVideoPlayer.h"
#include "Support/SaveFolderFixture.h"
#include "Writers/ArzWriter.h"
#include "Writers/LevelWriter.h"
#include "Writers/MapFileWriter.h"

namespace GAME {
namespace {

// The first folder of these paths is the archive's name: WriteWorlds stores the map as
// "Test/Home.map" inside Levels.arc.
constexpr const char* kHomeMap = "Levels/Test/Home.map";
constexpr const char* kNoSpawnMap = "Levels/Test/NoSpawn.map";
// The floor of every test level.
constexpr float kFloor = 3.0f;
// The floor a level path mesh finds lies on its grid of hundredths, at a cell's middle.
constexpr float kOnPathMesh = 0.01f;

// The program with saved characters and a test world in its installation:
// "Home.map" has a region at the origin with the spawn point (1, 10, 1) above
// a flat floor, and a second region at (700, 0, -6500) that holds the final
// portal's world point; "NoSpawn.map" has a region and no spawn point.
class SessionStartTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Text is enough here, because the scripted player records the file's name and never reads
        // the file.
        folder.WriteFile("install/Videos/KVGameIntro.bik", "video");
        WriteWorlds();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        // The object manager outlives the fixture while `records` is destroyed with it, so the
        // depot must not keep a pointer to it.
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
    }

    // Builds one flat level and packs it into two map files, then stores both maps in the
    // installation's level archive. This has to happen before Begin, as the tests start sessions
    // on these maps by name.
    void WriteWorlds()
    {
        LevelWriter level;
        level.Entities({}, {});
        // A grid of 9 by 9 points needs 81 heights. With all of them equal, a hero lands at the
        // same height wherever it is put.
        level.Ground(Level::kGroundRunTimeTerrain, LevelWriter::RunTimeTerrain(9, 9, std::vector<float>(81, kFloor)));
        const std::vector<uint8_t> levelBytes = level.Build();

        MapFileWriter home;
        // AddData gives the index by which a region names its level bytes. Both regions of this
        // map use the same index, so they share one level.
        const int data = home.AddData(levelBytes);
        MapFileWriter::Region first;
        first.halfExtents[0] = first.halfExtents[1] = first.halfExtents[2] = 100;
        first.id = RegionId(1, 0, 0, 1);
        first.name = "Levels/Test/First.lvl";
        first.level.data = data;
        // Copying the first region keeps its extents and level, leaving the id, name and offset to
        // be told apart.
        MapFileWriter::Region portal = first;
        portal.id = RegionId(1, 0, 0, 2);
        portal.name = "Levels/Test/Portal.lvl";
        portal.offset[0] = 700;
        portal.offset[2] = -6500;
        // The spawn point names region 0 and lies at height 10, so a hero standing on the floor at
        // height 3 shows that the start dropped it by 7.
        home.Regions({first, portal}).SpawnPoints({{0, 1.0f, 10.0f, 1.0f}});

        MapFileWriter noSpawn;
        // A data index holds only within its own map file, so the level bytes are added again here
        // and the region takes the new index.
        first.level.data = noSpawn.AddData(levelBytes);
        noSpawn.Regions({first});

        Archive archive;
        std::filesystem::create_directories(InstallPath("Resources"));
        ASSERT_TRUE(archive.Open(InstallPath("Resources/Levels.arc").c_str(), Archive::FileMode::ReadWrite));
        for (const auto& [name, bytes] : {std::pair{"Test/Home.map", home.Build()},
                                          std::pair{"Test/NoSpawn.map", noSpawn.Build()}})
            ASSERT_GE(archive.AddFileFromMemory(name, bytes.data(), static_cast<unsigned>(bytes.size()), 0), 0);
        ASSERT_TRUE(archive.Close());
    }

    // The program as the menus leave it, their own start switched off, with
    // the hero records and a scripted video player.
    void Begin(const std::vector<std::string>& arguments = {})
    {
        // The callback receives the game while it is being made, so the scripted player is already
        // in place for any video opened later. The game takes ownership and `video` only observes.
        StartGame(arguments, [this](TestGame& made) {
            auto player = std::make_unique<ScriptedVideoPlayer>();
            video = player.get();
            made.SetVideoPlayer(std::move(player));
        });
        // The hero records go in after the program has started, because StartGame brings up the
        // engine that will use them.
        ASSERT_TRUE(SaveFolderFixture::InstallPlayerRecords(records));
        saves = std::make_unique<SaveFolderFixture>(Game::GetSaveDataFolder());
    }

    // A saved campaign character with a world-state file for the home world.
    SaveEntry Saved(const SavedWorldState& state = Home(), const SavedCharacter& character = SavedCharacter())
    {
        // Writes the character file and its world-state file, then returns the matching request.
        // With no arguments this is the hero Ava in the home world, outside any mod.
        saves->WriteCharacter(character);
        saves->WriteWorldState(character, state);
        return Entry(character, state);
    }
    static SavedWorldState Home()
    {
        SavedWorldState state;
        state.mapPath = kHomeMap;
        return state;
    }
    // Forms the start request from the same two structures that wrote the files, so request and
    // disk agree until a test changes one. The difficulty is not carried over, which the failure
    // cases make use of.
    static SaveEntry Entry(const SavedCharacter& character, const SavedWorldState& state)
    {
        SaveEntry entry;
        entry.characterName = character.name;
        entry.mapPath = state.mapPath;
        entry.modName = state.modName;
        entry.uniqueId = character.uniqueId;
        return entry;
    }

    // The token file of a character's quest folder, holding one token.
    void WriteToken(const std::string& questFolder, const std::string& token)
    {
        // A throwaway hero is made only to hold the token, so the file is written by the game's
        // own token streaming and not by a format repeated here.
        auto* holder = ObjectManager::Get()->CreateObjectFromFile<Player>(
            Game::GetClassRecord(PlayerCharacterClassWarrior));
        ASSERT_NE(holder, nullptr);
        holder->BestowTokenNow(token);
        std::filesystem::create_directories(questFolder);
        const std::string path = questFolder + "QuestToken.zev";
        IOStreamWrite stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        holder->StreamPropertiesQuestTokens(&stream);
        // The stream is shut down before the hero it was filled from is destroyed.
        stream.Shutdown();
        // The object manager created the holder, so it is also the one to destroy it.
        ObjectManager::Get()->DestroyObjectEx(holder, __FILE__, __LINE__);
    }

    // The position is relative to the entity's region. The two regions have overlapping local
    // coordinates, so a check of it means little without a check of the region too.
    static Vec3 At(const Entity* entity) { return entity->GetCoords().GetOrigin().GetRegionPosition(); }
    // Tests look at the result right after this call, so they rely on the handlers having run by
    // the time it returns.
    static void Send(const GameEvent& event) { EventManager::Get()->Send(&event, event.eventId); }

    DatabaseArchive records;
    std::unique_ptr<SaveFolderFixture> saves;
    // Not owned, and null until Begin has run.
    ScriptedVideoPlayer* video = nullptr;
};

TEST_F(SessionStartTest, ACharacterStartsAtTheSpawnPointOnTheFloor)
{
    Begin();
    const SaveEntry entry = Saved();
    ASSERT_TRUE(game->StartGame(entry, true));

    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), u"Ava");
    // The game, the game engine and the player manager client each keep their own reference to the
    // hero, the last one by object id. All three have to agree after a start.
    EXPECT_EQ(gGameEngine->GetMainPlayer(), player);
    EXPECT_EQ(gGameEngine->GetPlayerManagerClient()->GetMainPlayer(), player->GetObjectId());
    World* world = gEngine->GetWorld();
    ASSERT_EQ(world->GetNumRegions(), 2);
    EXPECT_TRUE(player->IsInWorld());
    EXPECT_EQ(player->GetRegion(), world->GetRegion(0));
    // x and z stay those of the spawn point while y becomes the floor's. The tolerance of 0.01
    // allows for the path mesh's grid.
    EXPECT_NEAR(At(player).x, 1.0f, kOnPathMesh);
    EXPECT_NEAR(At(player).y, kFloor, kOnPathMesh);
    EXPECT_NEAR(At(player).z, 1.0f, kOnPathMesh);
    EXPECT_EQ(game->GetStartSpawnPoint().GetRegion(), world->GetRegion(0));
    EXPECT_EQ(gEngine->GetGameInfo().GetLevelName(), kHomeMap);

    // Loaded, not yet playing: the interface is made and bound, not shown.
    ASSERT_NE(game->GetInGameUI(), nullptr);
    EXPECT_EQ(player->GetGameInterface(), game->GetInGameUI());
    EXPECT_EQ(gGameEngine->GetUI(), game->GetInGameUI()->GetPlayerHud());
    // A hero new to the campaign sees its start, skippable.
    EXPECT_TRUE(player->GetHasBeenInGame());
    // A fatal check, because taking the last element of an empty list is undefined.
    ASSERT_FALSE(video->opened.empty());
    EXPECT_EQ(video->opened.back().fileName, "KVGameIntro.bik");

    // A second start replaces the first session's player and interface.
    const uint32_t firstId = player->GetObjectId();
    ASSERT_TRUE(game->StartGame(entry, true));
    EXPECT_NE(game->GetPlayer(), nullptr);
    EXPECT_EQ(ObjectManager::Get()->GetObject(firstId), nullptr);
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    int players = 0;
    for (Entity* entity : entities)
        players += DynamicCast<Player>(entity) != nullptr ? 1 : 0;
    // A new hero alone would not prove a replacement: a first hero still standing in the world
    // would make this count 2.
    EXPECT_EQ(players, 1);
}

TEST_F(SessionStartTest, WhatCannotBeHadFailsTheStart)
{
    // Each case breaks one thing and leaves the rest usable, so the start can fail only for the
    // reason named in `what`.
    struct Case
    {
        const char* what;
        SavedWorldState state;
        const char* requestMod;
        bool characterFile;
    };
    SavedWorldState missingWorld = Home();
    missingWorld.mapPath = "Levels/Test/Missing.map";
    SavedWorldState noSpawn = Home();
    noSpawn.mapPath = kNoSpawnMap;
    // The state file is written under "Epic" while the request names no difficulty, so nothing
    // lies where this start looks for it.
    SavedWorldState otherDifficulty = Home();
    otherDifficulty.difficulty = "Epic";
    const Case cases[] = {
        {"a mod that cannot be used", Home(), "../Mod", true},
        {"no world-state file", otherDifficulty, "", true},
        {"a world that does not load", missingWorld, "", true},
        {"no character file", Home(), "", false},
        {"a world without spawn points", noSpawn, "", true},
    };
    Begin();
    for (const Case& c : cases) {
        SavedCharacter character;
        // The pointer difference is the case's index, giving Ava0 to Ava4. Separate names keep the
        // files of one case from satisfying another.
        character.name = std::string("Ava") + std::to_string(&c - cases);
        if (c.characterFile)
            saves->WriteCharacter(character);
        saves->WriteWorldState(character, c.state);
        // The request names the home map in every case, even when the state file names another.
        // For the missing world the request says Home.map and the file says Missing.map, and the
        // start still fails: the map comes from the file.
        SaveEntry entry = Entry(character, Home());
        entry.modName = c.requestMod;
        EXPECT_FALSE(game->StartGame(entry, true)) << c.what;
        // A failed start may leave a loaded hero behind, as when the world has no spawn point, but
        // it must not have been placed in the world.
        EXPECT_TRUE(game->GetPlayer() == nullptr || !game->GetPlayer()->IsInWorld()) << c.what;
    }
}

TEST_F(SessionStartTest, ASavedSpawnPointBringsTheCharacterBackThereAndWinningResetsIt)
{
    Begin();
    const SaveEntry entry = Saved();
    ASSERT_TRUE(game->StartGame(entry, true));
    Region* portalRegion = gEngine->GetWorld()->GetRegion(1);
    // The point is 17 above the second region's floor, so the later height check shows that saved
    // points are dropped to the floor as well.
    game->GetPlayer()->SetSpawnPoint(WorldCoords::Translation(WorldVec3(portalRegion, Vec3(5.0f, 20.0f, 6.0f))));
    // The save has to come before the second start, which replaces this hero and reads the spawn
    // point back from the file.
    ASSERT_TRUE(game->SaveGame());

    ASSERT_TRUE(game->StartGame(entry, true));
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    World* world = gEngine->GetWorld();
    EXPECT_EQ(player->GetRegion(), world->GetRegion(1));
    EXPECT_NEAR(At(player).x, 5.0f, kOnPathMesh);
    EXPECT_NEAR(At(player).y, kFloor, kOnPathMesh);
    EXPECT_NEAR(At(player).z, 6.0f, kOnPathMesh);
    // The session's start is still the world's own spawn point.
    EXPECT_EQ(game->GetStartSpawnPoint().GetRegion(), world->GetRegion(0));

    // A won game sends the hero back to that start.
    gGameEngine->GetUI()->GameWon();
    EXPECT_EQ(player->GetSpawnPoint().GetRegion(), world->GetRegion(0));
    // Compared without the path mesh's tolerance: this is the stored spawn point, not the place
    // where a hero was set down on the mesh.
    EXPECT_FLOAT_EQ(player->GetSpawnPoint().GetOrigin().GetRegionPosition().x, 1.0f);
}

TEST_F(SessionStartTest, TheFinalPortalsTokenStartsACampaignHeroAtItsPoint)
{
    struct Case
    {
        int mapVersion;
        const char* fileMod;
        bool tokenRead;
    };
    // The token lies in the campaign folder: a version-2 file naming a mod
    // looks for it elsewhere; a version-1 file has no mod name to follow.
    const Case cases[] = {{2, "", true}, {1, "SomeMod", true}, {2, "SomeMod", false}};
    Begin();
    for (const Case& c : cases) {
        SavedCharacter character;
        // Each case gets its own hero, so a token written for one case cannot be found by the
        // next.
        character.name = "Ava" + std::to_string(&c - cases);
        SavedWorldState state = Home();
        state.mapVersion = c.mapVersion;
        state.modName = c.fileMod;
        saves->WriteCharacter(character);
        saves->WriteWorldState(character, state);
        // The token goes to the campaign folder in all three cases. Only the version and mod name
        // in the state file decide whether the start looks there.
        WriteToken(Game::GetQuestFolder(GameDifficultyNormal, kHomeMap, Game::GetCharacterFolder(character.name, true)),
                   Game::kAfterPortalToken);

        SaveEntry entry = Entry(character, state);
        // The request asks for no mod, so the mod name in the state file is the only one at work.
        entry.modName = "";
        ASSERT_TRUE(game->StartGame(entry, true)) << c.mapVersion << c.fileMod;
        Player* player = game->GetPlayer();
        const WorldCoords spawn = player->GetSpawnPoint();
        World* world = gEngine->GetWorld();
        if (c.tokenRead) {
            // The region is checked fatally first, since the coordinates below are relative to it.
            // The point (-1, 41, 20) in a region at (700, 0, -6500) is (699, 41, -6480) in the
            // world.
            ASSERT_EQ(spawn.GetRegion(), world->GetRegion(1)) << c.mapVersion << c.fileMod;
            EXPECT_FLOAT_EQ(spawn.GetOrigin().GetRegionPosition().x, -1.0f);
            EXPECT_FLOAT_EQ(spawn.GetOrigin().GetRegionPosition().y, 41.0f);
            EXPECT_FLOAT_EQ(spawn.GetOrigin().GetRegionPosition().z, 20.0f);
        } else {
            EXPECT_EQ(spawn.GetRegion(), world->GetRegion(0)) << c.mapVersion << c.fileMod;
        }
    }
}

// The point belongs to the campaign: a mod game starts at the world's spawn
// point even when its character file says it plays the campaign.
TEST_F(SessionStartTest, TheFinalPortalsTokenDoesNotMoveAModGamesStart)
{
    Begin();
    SavedCharacter character;
    character.name = "Mo";
    // The two flags disagree on purpose: the first puts the files in the folder for characters
    // outside the campaign, the second makes the character file claim the main quest.
    character.campaign = false;
    character.inMainQuest = true;
    SavedWorldState state = Home();
    state.modName = "SomeMod";
    saves->WriteCharacter(character);
    saves->WriteWorldState(character, state);
    // The token lies in this character's own folder, so its absence cannot be what keeps the hero
    // at the world's spawn point.
    WriteToken(Game::GetQuestFolder(GameDifficultyNormal, kHomeMap, Game::GetCharacterFolder(character.name, false)),
               Game::kAfterPortalToken);

    // The mod's database holds the hero records: starting the mod reloads
    // the databases.
    ArzWriter records;
    // `records` is the local writer here and hides the fixture's archive of the same name.
    records.AddRecord("records\\zirad\\creatures\\pc\\malepc01.dbr", ArzRecord(records).Strings("Class", {"Player"}));
    records.AddRecord("records\\zirad\\creatures\\pc\\femalepc01.dbr", ArzRecord(records).Strings("Class", {"Player"}));
    const std::string database = Game::GetMyGamesFolder() + "CustomMaps/SomeMod/Database/SomeMod.arz";
    std::filesystem::create_directories(std::filesystem::path(database).parent_path());
    const std::vector<uint8_t> bytes = records.Build();
    // The stream is a temporary that closes at the end of this statement, so the whole database is
    // on disk before the start reads it.
    std::ofstream(database, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    ASSERT_TRUE(game->StartGame(Entry(character, state), true));
    // Confirms that the misleading flag was loaded. Without it, the check below would pass for a
    // hero that never claimed the campaign.
    EXPECT_TRUE(game->GetPlayer()->IsInMainQuest());
    EXPECT_EQ(game->GetPlayer()->GetSpawnPoint().GetRegion(), gEngine->GetWorld()->GetRegion(0));
}

TEST_F(SessionStartTest, LeavingBacksUpAndLetsThePlayerGo)
{
    Begin();
    ASSERT_TRUE(game->StartGame(Saved(), true));
    game->EnterPlayingMode(true);
    // Taken while the hero exists, so its destruction can be checked later without touching a dead
    // pointer.
    const uint32_t id = game->GetPlayer()->GetObjectId();
    // This only files the request. The backup and the teardown happen in the pass that follows.
    game->RequestExitToMainMenu("");
    game->RunPass();
    EXPECT_EQ(game->GetPlayer(), nullptr);
    EXPECT_EQ(gGameEngine->GetMainPlayer(), nullptr);
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
    EXPECT_EQ(gEngine->GetWorld()->GetNumRegions(), 0);
    // Nothing in this test saves explicitly, so both files under Backup come from leaving. In the
    // map's folder name the slashes of its path have become underscores.
    EXPECT_TRUE(std::filesystem::exists(UserPath("SaveData/Main/_Ava/Backup/Player.chr")));
    EXPECT_TRUE(std::filesystem::exists(
        UserPath("SaveData/Main/_Ava/Backup/Levels_Test_Home.map/Normal/map.dat")));
}

TEST_F(SessionStartTest, OnlyTheLocalPlayersOwnShakeOrOneInViewShakesTheCamera)
{
    Begin();
    // Before a player exists nothing shakes.
    GameEvent_CameraShake early;
    early.durationMs = 100.0f;
    early.amplitude = 1.0f;
    Send(early);
    EXPECT_FALSE(gGameEngine->GetCamera()->IsShaking());

    ASSERT_TRUE(game->StartGame(Saved(), true));
    game->EnterPlayingMode(true);
    // One frame, after the intro video, aims the camera at the player.
    video->Finish();
    game->RunPass();
    Player* player = game->GetPlayer();
    GameCamera* camera = gGameEngine->GetCamera();
    ASSERT_NE(camera->GetRegion(), nullptr);
    // The cases below need the eye's position to build a point out of view. It is meaningful only
    // once the camera has a region, hence the fatal check before it.
    const Vec3 eye = camera->GetRegionCamera().GetCoords().origin;

    struct Case
    {
        const char* what;
        uint32_t source;
        WorldVec3 position;
        int duration;
        bool shakes;
    };
    // A source of 0 stands for the world, and the player's id plus 1000 for somebody else. The
    // last point continues the line from player to eye, three times that distance past the eye:
    // with heights 3 and 13 it would be at 43.
    const Case cases[] = {
        {"another player's", player->GetObjectId() + 1000, player->GetCoords().GetOrigin(), 310, false},
        {"the player's own, from anywhere", player->GetObjectId(), WorldVec3(), 320, true},
        {"the world's, in view", 0, player->GetCoords().GetOrigin(), 330, true},
        {"the world's, behind the camera", 0,
         WorldVec3(player->GetRegion(), eye + (eye - At(player)) * 3.0f), 340, false},
    };
    // Holds the duration of the last shake that should have been accepted. As the durations
    // differ, the total tells which event got through: 0 after the first, then 320, then 330, and
    // still 330 after the rejected 340.
    int expectedTotal = 0;
    for (const Case& c : cases) {
        GameEvent_CameraShake shake;
        shake.durationMs = static_cast<float>(c.duration);
        shake.amplitude = 2.0f;
        shake.position = c.position;
        shake.sourceId = c.source;
        Send(shake);
        if (c.shakes)
            expectedTotal = c.duration;
        EXPECT_EQ(camera->GetShakeTotal(), expectedTotal) << c.what;
    }
}

TEST_F(SessionStartTest, ATeleportMovesThePlayerWithinTheNamedRegion)
{
    Begin();
    GameEvent_TeleportPlayer teleport;
    teleport.x = 7.0f;
    teleport.y = 3.0f;
    teleport.z = 9.0f;
    teleport.regionId = 1;
    // No player yet: nothing to move.
    Send(teleport);

    ASSERT_TRUE(game->StartGame(Saved(), true));
    game->EnterPlayingMode(true);
    Player* player = game->GetPlayer();
    // The same event that did nothing before the session now moves the hero, from region 0 where
    // it started to region 1.
    Send(teleport);
    EXPECT_EQ(player->GetRegion(), gEngine->GetWorld()->GetRegion(1));
    EXPECT_FLOAT_EQ(At(player).x, 7.0f);
    EXPECT_FLOAT_EQ(At(player).z, 9.0f);

    // A region the world does not have moves nothing.
    teleport.regionId = 9;
    // The changed x exposes a wrong move: if the unknown region were replaced by a valid one, the
    // hero would end at 50 and not stay at 7.
    teleport.x = 50.0f;
    Send(teleport);
    EXPECT_EQ(player->GetRegion(), gEngine->GetWorld()->GetRegion(1));
    EXPECT_FLOAT_EQ(At(player).x, 7.0f);
}

TEST_F(SessionStartTest, APerformanceRunMakesThePlayerInvulnerable)
{
    BinaryWriter writer(64u);
    // The waypoint is written in the form a world position takes on disk, here one without a
    // region.
    WorldVec3(nullptr, Vec3(1.0f, 2.0f, 3.0f)).Write(writer);
    // The file lies in the installation folder, and the argument below gives only its name, so the
    // name is resolved from there.
    folder.WriteFile("install/waypoints.bin", writer.GetBytes());
    Begin({"/logPerformance", "waypoints.bin"});
    ASSERT_TRUE(game->StartGame(Saved(), true));
    // Loading a character is not enough to protect it. Checking on both sides of EnterPlayingMode
    // pins the change to that call.
    EXPECT_FALSE(game->GetPlayer()->IsGod());
    game->EnterPlayingMode(true);
    EXPECT_TRUE(game->GetPlayer()->IsGod());
    EXPECT_TRUE(game->GetPerformanceLog().IsOpen());
}

} // namespace
} // namespace GAME
