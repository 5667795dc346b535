/*
 * Tests the overlay activities on three levels: the manager's order and ownership, the boat
 * activity's timing and drawing, and the texture references behind it. The manager is watched
 * through activities that write to a journal, and the boat through the calls recorded by the
 * headless device. A graphics engine with textures of known sizes lets a draw be matched to its
 * texture by width, and its reference counts show whether loads and unloads balance. Activities
 * added to a manager belong to it until they are removed, so a test deletes only what it has taken
 * back.
 */
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/BoatOverlayActivity.h"
#include "Engine/Diagnostics/OverlayActivity.h"
#include "Engine/Diagnostics/OverlayActivityManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Writers/DdsWriter.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

const char* const kFirstMap = "Sandbox/Tobrin/BoatMap.tex";
const char* const kSecondMap = "Sandbox/Tobrin/BoatMap2.tex";
const char* const kShip = "Sandbox/Tobrin/PirateShip.tex";

// Writes what happens to it into a shared journal, so that order and
// deletion can be checked.
class JournalActivity : public OverlayActivity
{
public:
    JournalActivity(std::string name, std::vector<std::string>& journal, int lifetime = 1000)
        : name(std::move(name)), journal(journal), lifetime(lifetime)
    {
    }
    ~JournalActivity() override { journal.push_back(name + " deleted"); }

    // The entry is written before the lifetime is checked, so the update that finishes the
    // activity still shows. With a lifetime of 100, an update of 150 leaves -50 and ends it.
    void Update(int elapsed) override
    {
        journal.push_back(name + " update " + std::to_string(elapsed));
        lifetime -= elapsed;
        if (lifetime <= 0)
            SetFinished();
    }
    void Render(GraphicsCanvas&) override { journal.push_back(name + " render"); }

private:
    std::string name;
    std::vector<std::string>& journal;
    int lifetime;
};

// Hands out textures of set sizes, made on the headless device, and keeps
// count of the references held.
class SizedTextureGraphics : public GraphicsEngine
{
public:
    SizedTextureGraphics()
    {
        // The device and the engine must be up before the textures are added, since those are made
        // on that device.
        GraphicsEngineSettings headless;
        headless.deviceName = "Null";
        EXPECT_TRUE(CreateDevice(nullptr, headless));
        EXPECT_TRUE(Initialize(nullptr, headless, nullptr));
        AddTexture(kFirstMap, 200, 100);
        AddTexture(kSecondMap, 300, 150);
        AddTexture(kShip, 32, 16);
    }

    // Null for a texture it has not made (the renderers' own, say).
    const GraphicsTexture* LoadTexture(const std::string& fileName) override
    {
        const auto found = textures.find(fileName);
        if (found == textures.end())
            return nullptr;
        // Counts by name start at 0 on first use, because the map creates the entry.
        ++references[fileName];
        return found->second.get();
    }
    void UnloadTexture(const GraphicsTexture* texture) override
    {
        if (texture != nullptr)
            --references[texture->GetFileName()];
    }

    const GraphicsTexture* Texture(const std::string& fileName) const { return textures.at(fileName).get(); }
    std::map<std::string, int> references;

private:
    void AddTexture(const char* fileName, int width, int height)
    {
        auto texture = std::make_unique<GraphicsTexture>(nullptr, fileName, this);
        const std::vector<uint8_t> image = WriteSolidDds(width, height, 255, 255, 255, 255, false);
        EXPECT_EQ(texture->Initialize(image.data(), static_cast<int>(image.size())), Resource::InitResultSuccess);
        textures[fileName] = std::move(texture);
    }

    // Owns the textures; as a member of the derived class it is destroyed before the engine base
    // beneath it.
    std::map<std::string, std::unique_ptr<GraphicsTexture>> textures;
};

TEST(OverlayActivityTest, ManagerRunsUnfinishedActivitiesInOrder)
{
    std::vector<std::string> journal;
    GraphicsCanvas canvas;
    {
        // The scope ends the manager before the journal is compared, which puts the two deletions
        // into it.
        OverlayActivityManager manager;
        manager.AddActivity(new JournalActivity("a", journal, 100));
        manager.AddActivity(new JournalActivity("b", journal, 1000));
        manager.AddActivity(nullptr);

        // This ends a, whose lifetime is 100, so neither the following render nor the update of 10
        // reaches it; b has 850 left and runs on.
        manager.Update(150);
        manager.Render(canvas);
        manager.Update(10);
        manager.Render(canvas);
        EXPECT_EQ(manager.GetActivities().size(), 2u); // finished ones stay until cleared
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a update 150", "b update 150", "b render", "b update 10",
                                                 "b render", "a deleted", "b deleted"}));
}

TEST(OverlayActivityTest, RemoveHandsBackEveryEntryOfThePointer)
{
    std::vector<std::string> journal;
    OverlayActivityManager manager;
    auto* twice = new JournalActivity("twice", journal);
    manager.AddActivity(twice);
    manager.AddActivity(new JournalActivity("other", journal));
    manager.AddActivity(twice);

    // Both entries go in one call and nothing is deleted: were one left, Clear would delete an
    // object the test still uses.
    manager.RemoveActivity(twice);
    ASSERT_EQ(manager.GetActivities().size(), 1u);
    manager.Clear();
    EXPECT_EQ(journal, std::vector<std::string>{"other deleted"});
    EXPECT_TRUE(manager.GetActivities().empty());

    // Still alive and the caller's.
    twice->Update(1);
    delete twice;
}

TEST(OverlayActivityTest, ClearDeletesAnActivityAddedTwiceOnce)
{
    std::vector<std::string> journal;
    OverlayActivityManager manager;
    auto* twice = new JournalActivity("twice", journal);
    manager.AddActivity(twice);
    manager.AddActivity(new JournalActivity("other", journal));
    manager.AddActivity(twice);
    // Two entries share one pointer, so deleting entry by entry would free it twice. The deletions
    // follow the order of first adding.
    manager.Clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"twice deleted", "other deleted"}));
    manager.Clear();
    EXPECT_EQ(journal.size(), 2u);
}

TEST(OverlayActivityTest, BoatFinishesAfterFiveSecondsAndIsSkippedThen)
{
    SizedTextureGraphics graphics;
    OverlayActivityManager manager;
    auto* boat = new BoatOverlayActivity(&graphics);
    manager.AddActivity(boat);

    manager.Update(5000);
    EXPECT_FALSE(boat->Finished()); // exactly five seconds is the last frame
    manager.Update(1);
    EXPECT_TRUE(boat->Finished());

    auto* late = new BoatOverlayActivity(&graphics);
    manager.AddActivity(late);
    manager.Update(6000);
    EXPECT_TRUE(late->Finished());
    manager.Update(100);
    // Still 6000 and not 6100: the finished boat got no further update.
    EXPECT_EQ(late->GetElapsed(), 6000);
    GetNullDevice()->ClearCalls();
    manager.Render(*graphics.GetCanvas());
    EXPECT_TRUE(ShapesOf(GetNullDevice()).empty());
}

TEST(OverlayActivityTest, BoatDrawsTheFlickeringMapAndTheSailingShip)
{
    SizedTextureGraphics graphics;
    BoatOverlayActivity boat(&graphics);
    const GraphicsTexture* first = graphics.Texture(kFirstMap);
    const GraphicsTexture* second = graphics.Texture(kSecondMap);

    struct Case
    {
        int elapsed;
        const GraphicsTexture* map;
        Rect mapRect;
        float shipX;
        float shipY;
    };
    // The maps are centred on (512, 384); the ship's corner runs from
    // (350, 460) to (700, 314).
    const Rect firstRect(412.0f, 334.0f, 200.0f, 100.0f);
    // Half the size is taken off the centre: 512 - 300 / 2 = 362 and 384 - 150 / 2 = 309.
    const Rect secondRect(362.0f, 309.0f, 300.0f, 150.0f);
    // The map changes every 500 ms, starting with the second: 499 / 500 is 0 and even, 500 / 500
    // is 1 and odd, which selects the first. The ship moves evenly over 5000 ms, so at 500 it has
    // done a tenth: 350 + 35 = 385 and 460 - 14.6 = 445.4.
    const Case cases[] = {
        {0, second, secondRect, 350.0f, 460.0f},
        {499, second, secondRect, 384.93f, 445.429f},
        {500, first, firstRect, 385.0f, 445.4f},
        {1000, second, secondRect, 420.0f, 430.8f},
        {2500, first, firstRect, 525.0f, 387.0f},
        {3000, second, secondRect, 560.0f, 372.4f},
        {4999, first, firstRect, 699.93f, 314.029f},
        {5000, second, secondRect, 700.0f, 314.0f},
    };
    int previous = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        // The times in the table are absolute while Update takes a step, so the difference is
        // passed, 499 and then 1 for the second and third case.
        boat.Update(c.elapsed - previous);
        previous = c.elapsed;

        EXPECT_NEAR(boat.GetShipPosition().x, c.shipX, 1e-3f);
        EXPECT_NEAR(boat.GetShipPosition().y, c.shipY, 1e-3f);

        GetNullDevice()->ClearCalls();
        boat.Render(*graphics.GetCanvas());
        const std::vector<NullDeviceCall> calls = ShapesOf(GetNullDevice());
        ASSERT_EQ(calls.size(), 2u);
        // The map (told apart by its size), then the ship on whole pixels.
        EXPECT_EQ(calls[0].name, "DrawTexturedRect");
        EXPECT_EQ(RectOf(calls[0]), c.mapRect);
        const std::vector<NullDeviceCall> textures = GetNullDevice()->GetCalls("SetTexture");
        ASSERT_EQ(textures.size(), 2u);
        EXPECT_EQ(textures[0].values[1], c.map->GetWidth()) << "the map's own texture";
        EXPECT_EQ(textures[1].values[1], 32.0) << "the ship's";
        EXPECT_EQ(TexCoordsOf(calls[0]), Rect(0, 0, 1, 1)) << "the whole texture";
        EXPECT_EQ(ColorOf(calls[0]), Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(calls[1].name, "DrawTexturedRect");
        // Adding 0.5 before floor rounds to the nearest pixel: 384.93 becomes 385 and 445.429
        // becomes 445.
        EXPECT_EQ(RectOf(calls[1]), Rect(std::floor(c.shipX + 0.5f), std::floor(c.shipY + 0.5f), 32.0f, 16.0f));
        EXPECT_EQ(ColorOf(calls[1]), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

TEST(OverlayActivityTest, ClearingUnloadsTheBoatTextures)
{
    SizedTextureGraphics graphics;
    OverlayActivityManager manager;
    manager.AddActivity(new BoatOverlayActivity(&graphics));
    manager.AddActivity(new BoatOverlayActivity(&graphics));
    // Two boats each load the three textures on construction, hence two references to each.
    const std::map<std::string, int> twoEach = {{kFirstMap, 2}, {kSecondMap, 2}, {kShip, 2}};
    EXPECT_EQ(graphics.references, twoEach);

    manager.Clear();
    const std::map<std::string, int> none = {{kFirstMap, 0}, {kSecondMap, 0}, {kShip, 0}};
    EXPECT_EQ(graphics.references, none);
}

// Headless the graphics engine keeps its textures by name and counts their
// references; before it is initialised there is nothing to load into, and
// the boat then draws nothing.
TEST(OverlayActivityTest, GraphicsEngineSharesTexturesByName)
{
    GraphicsEngine graphics;
    EXPECT_EQ(graphics.LoadTexture(kShip), nullptr);
    {
        // The boat gets no textures here, so drawing and destruction must both cope with null.
        BoatOverlayActivity boat(&graphics);
        NullCanvas canvas;
        boat.Render(canvas.Get());
        EXPECT_TRUE(canvas.Shapes().empty());
    }

    GraphicsEngineSettings headless;
    headless.deviceName = "Null";
    ASSERT_TRUE(graphics.CreateDevice(nullptr, headless));
    ASSERT_TRUE(graphics.Initialize(nullptr, headless, nullptr));
    const GraphicsTexture* ship = graphics.LoadTexture(kShip);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetFileName(), kShip);
    {
        BoatOverlayActivity boat(&graphics);
        // References to the ship: one from the load above, one of the boat and one from this load
        // make three. The unload and the boat's end bring it back to one.
        EXPECT_EQ(graphics.LoadTexture(kShip), ship);
        graphics.UnloadTexture(ship);
    }
    // One reference is left, so the texture lives on.
    EXPECT_EQ(ship->GetFileName(), kShip);
    // It has the same name but is another object, so it must not cost the real ship its reference.
    GraphicsTexture stranger(nullptr, kShip);
    graphics.UnloadTexture(&stranger); // not this engine's: ignored
    EXPECT_EQ(graphics.LoadTexture(kShip), ship);
    graphics.UnloadTexture(ship);
    graphics.UnloadTexture(ship);
    graphics.UnloadTexture(nullptr);
}

} // namespace
} // namespace GAME
