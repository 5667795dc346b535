/*
 * Exercises what outlasts a level's unload: entity state kept by the game, edits kept by the
 * editor in a temporary file, and the revealed map kept in the save folder. A typical test writes
 * a level file whose probe entity says "file", loads the region, changes the probe, unloads with
 * chosen flags and loads again to see which version comes back. Which way a region goes depends on
 * the engine's network role and editor mode, so tests set these before the load and put them back
 * at the end. The fog tests follow the same cycle, with file names derived from the region's name
 * and saves that may still be running when the next call arrives.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/WorldVec3.h"
#include "Streaming/StreamingFixture.h"
#include "Support/ScopedEnvironment.h"

namespace GAME {
namespace {

class LevelStateTest : public StreamingFixture
{
protected:
    // The state of the region's only probe; "none" without exactly one.
    std::string ProbeState(Region* region)
    {
        const auto probes = Probes(region);
        // The count is checked before indexing, so a region with no probe or several gives a
        // string that a failed comparison can print.
        return probes.size() == 1 ? probes[0]->state : "none";
    }
};

TEST_F(LevelStateTest, OnlyAServerOrAnOfflineGameKeepsLevelState)
{
    struct Case
    {
        const char* role;
        std::function<void(Engine&)> set;
        bool keeps;
    };
    const Case cases[] = {
        {"offline", [](Engine& e) { e.SetAsNetworkStub(); }, true},
        {"server", [](Engine& e) { e.SetAsNetworkServer(); }, true},
        {"client", [](Engine& e) { e.SetAsNetworkClient(); }, false},
        {"editor", [](Engine& e) { e.SetEditorMode(true); }, false},
        {"editing a server", [](Engine& e) { e.SetAsNetworkServer(); e.SetEditorMode(true); }, false},
    };
    // The answer comes from a call that takes no region, so it depends on the engine's settings
    // alone.
    for (const Case& c : cases)
    {
        // Every row starts offline and out of the editor, because most setters change only one of
        // the two. Without this the "editor" row would still be a client from the row before, and
        // its false would say nothing about editor mode.
        engine->SetAsNetworkStub();
        engine->SetEditorMode(false);
        c.set(*engine);
        EXPECT_EQ(Region::ShouldKeepLevelState(), c.keeps) << c.role;
    }
    engine->SetAsNetworkStub();
    engine->SetEditorMode(false);
}

// Each row goes through two rounds of change, unload and reload. The first round always asks for
// the state to be saved, so only the role decides whether "opened" returns. The second round
// varies the save flag as well.
TEST_F(LevelStateTest, StateKeepingEntitiesComeBackAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::function<void(Engine&)> role;
        bool keeps;
        // Passed as the first argument of the second UnloadLevel.
        bool saveSecond;
        const char* afterSecond;
    };
    const Case cases[] = {
        {"offline", [](Engine& e) { e.SetAsNetworkStub(); }, true, true, "opened"},
        {"server", [](Engine& e) { e.SetAsNetworkServer(); }, true, true, "opened"},
        {"client", [](Engine& e) { e.SetAsNetworkClient(); }, false, true, "file"},
        // The saved state was used up by the reload: the next load reads the
        // level file and keeps the file's state-keeping entity.
        {"offline, not saved again", [](Engine& e) { e.SetAsNetworkStub(); }, true, false, "file"},
    };
    WriteLevel("levels/a.lvl", "file");
    for (const Case& c : cases)
    {
        // Drops the previous row's region, so that the new one starts from the level file; the
        // check for "file" below relies on it.
        world->Unload();
        c.role(*engine);
        Region* a = AddRegion("levels/a.lvl");
        ASSERT_TRUE(a->LoadLevel(false)) << c.what;
        ASSERT_EQ(ProbeState(a), "file") << c.what;
        Probes(a)[0]->state = "opened";
        a->UnloadLevel(true, false);
        ASSERT_TRUE(a->LoadLevel(false)) << c.what;
        EXPECT_EQ(ProbeState(a), c.keeps ? "opened" : "file") << c.what;

        // Needed again for the client, whose reload brought back "file". In the other rows the
        // probe already says "opened".
        Probes(a)[0]->state = "opened";
        a->UnloadLevel(c.saveSecond, false);
        ASSERT_TRUE(a->LoadLevel(false)) << c.what;
        EXPECT_EQ(ProbeState(a), c.afterSecond) << c.what;
    }
    engine->SetAsNetworkStub();
}

TEST_F(LevelStateTest, TheEditorKeepsEditsInATemporaryLevelFile)
{
    // The folder has to exist before TMPDIR names it, since temporary level files are written into
    // it.
    std::filesystem::create_directories(folder.Path("tmp"));
    ScopedEnvironment tmp("TMPDIR", folder.Path("tmp").c_str());
    engine->SetEditorMode(true);
    WriteLevel("levels/area/edit.lvl", "file");
    Region* plain = AddRegion("cave.lvl");
    Region* a = AddRegion("levels/area/edit.lvl", IntVec3(1000, 0, 0));

    // A name without a folder is its own temporary file.
    EXPECT_EQ(plain->GetTempLevelFileName(), "cave.lvl");
    // The prefix check below uses rfind with a start of 0, which can match only at the very
    // beginning of the string.
    const std::string temp = a->GetTempLevelFileName();
    // In the system's temporary folder, named by the region's address.
    EXPECT_EQ(temp.rfind(folder.Path("tmp") + "/", 0), 0u) << temp;
    // The last 8 characters are the level's own file name, so whatever tells two regions apart has
    // to stand before it.
    EXPECT_EQ(temp.substr(temp.size() - 8), "edit.lvl");
    EXPECT_NE(temp, AddRegion("levels/area/edit.lvl", IntVec3(2000, 0, 0))->GetTempLevelFileName())
        << "each region has its own file";
    // Having a temporary name is not enough to load from it: until something has been saved there,
    // the level file is the one to read. The same call gives the temporary name after the unload
    // below.
    EXPECT_EQ(a->GetLoadFileName(), "levels/area/edit.lvl");

    ASSERT_TRUE(a->LoadLevel(false));
    Probes(a)[0]->state = "edited";
    a->UnloadLevel(true, false);
    EXPECT_TRUE(std::filesystem::exists(temp));
    EXPECT_EQ(a->GetLoadFileName(), temp);
    ASSERT_TRUE(a->LoadLevel(false));
    EXPECT_EQ(ProbeState(a), "edited");

    // Discarding goes back to the level file.
    a->UnloadLevel(false, true);
    ASSERT_TRUE(a->LoadLevel(false));
    EXPECT_EQ(ProbeState(a), "file");
    // Unloaded while editor mode is still on, so the level goes under the same rules it was loaded
    // with.
    a->UnloadLevel(false, false);
    engine->SetEditorMode(false);
}

// The name is the save path, then "fow/", then the region's name with its extension changed to
// ".fow". Separators inside the region's name stay as they are. An empty result means that the
// region has no fog file.
TEST_F(LevelStateTest, FogOfWarFileNames)
{
    struct Case
    {
        const char* region;
        const char* file; // empty: none
    };
    const Case cases[] = {
        {"levels/area/cave01.lvl", "C:/saves/fow/levels/area/cave01.fow"},
        {"levels\\area\\cave01.lvl", "C:/saves/fow/levels\\area\\cave01.fow"},
        {"top.lvl", "C:/saves/fow/top.fow"},
        // Names from map data never lead out of the save folder.
        {"/etc/cave01.lvl", ""},
        {"\\share\\cave01.lvl", ""},
        {"C:/levels/cave01.lvl", ""},
        {"levels/../../cave01.lvl", ""},
        {"..\\cave01.lvl", ""},
        {"levels/..", ""},
        // Nothing is left once the extension goes.
        {".lvl", ""},
        {"", ""},
    };
    engine->SetSavePath("C:/saves/");
    for (const Case& c : cases)
        EXPECT_EQ(AddRegion(c.region)->GetFogOfWarFileName(), c.file) << c.region;
    // Names with dots elsewhere are fine.
    EXPECT_EQ(AddRegion("levels/a..b/x.lvl")->GetFogOfWarFileName(), "C:/saves/fow/levels/a..b/x.fow");
    engine->SetSavePath("");
    EXPECT_EQ(AddRegion("levels/a.lvl")->GetFogOfWarFileName(), "") << "no save folder";
}

TEST_F(LevelStateTest, TheRevealedMapIsSavedAtUnloadAndReadBack)
{
    WriteLevel("levels/area/cave01.lvl");
    Region* a = AddRegion("levels/area/cave01.lvl");
    // The two points lie far apart, so revealing the map around one leaves the other fogged.
    const WorldVec3 seen(a, Vec3(20.0f, 0.0f, 20.0f));
    const WorldVec3 unseen(a, Vec3(-80.0f, 0.0f, -80.0f));
    const std::string file = folder.Path("save/fow/levels/area/cave01.fow");

    // Without a file the map starts fogged.
    EXPECT_TRUE(a->IsInFog(seen));
    FogOfWar* map = a->GetFogOfWar(false);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(a->GetFogOfWar(true), map) << "the auxiliary map is another";
    // The map is addressed by relative position, so the world position is converted first, while
    // IsInFog takes the world position itself.
    map->AddVisibility(a->GetRelativePosition(seen), 0);
    EXPECT_FALSE(a->IsInFog(seen));

    // Two unloads start one save; the second finds no map.
    ASSERT_TRUE(a->LoadLevel(false));
    a->UnloadLevel(true, false);
    ASSERT_TRUE(a->LoadLevel(false));
    a->UnloadLevel(true, false);
    // A map asked for while its save runs waits for the file.
    EXPECT_FALSE(a->IsInFog(seen));
    // Still fogged, so the map that came back is the saved one and not merely a clear one.
    EXPECT_TRUE(a->IsInFog(unseen));
    EXPECT_TRUE(std::filesystem::exists(file));

    // A region that goes waits for its save.
    std::filesystem::remove(file);
    // The old file has just been removed and the map was read back by the checks above, so a file
    // found after this can only come from the save started here.
    a->UnloadFOW();
    world->RemoveRegion(0);
    EXPECT_TRUE(std::filesystem::exists(file));
    // The removed region's pointer is of no more use. A new region of the same name derives the
    // same file name and so finds the saved map.
    Region* again = AddRegion("levels/area/cave01.lvl");
    EXPECT_FALSE(again->IsInFog(WorldVec3(again, Vec3(20.0f, 0.0f, 20.0f))));
    EXPECT_TRUE(again->IsInFog(WorldVec3(again, Vec3(-80.0f, 0.0f, -80.0f))));
}

TEST_F(LevelStateTest, ARegionWithoutAFogFileKeepsItsMapInMemoryOnly)
{
    Region* outside = AddRegion("../a.lvl");
    FogOfWar* map = outside->GetFogOfWar(false);
    ASSERT_NE(map, nullptr);
    // Reveals something, so that there is a change which a save could write.
    map->AddVisibility(Vec3(), 0);
    outside->UnloadFOW();
    world->RemoveRegion(0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("a.fow")));
    // Not even the folder for fog files is made when there is no name to write to.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("save/fow")));
}

} // namespace
} // namespace GAME
