// The demo data set's in-game text styles and rollover styles, read back as
// the interface reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {


// Checks that the demo data gives the interface usable text styles and rollover frames. SetUp
// mounts the database and resource folders and starts the engine on them; the tests then ask the
// style manager for fonts and the object manager for rollover tables. Both depend on that order,
// since the engine is given the file system when it starts.
class DemoInGameTextTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one stop too, before it uses a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Database", nullptr, false, false,
                                         false));
        ASSERT_TRUE(
            fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Resources", nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }
};

TEST_F(DemoInGameTextTest, TheTextStylesDrawInTheDemoFont)
{
    const struct
    {
        const char* record;
        int size;
    } cases[] = {
        // The text box's own style: a box without one draws nothing.
        {"Records/UI/FontStyles/Error.dbr", 14},
        {"Records/UI/FontStyles/Normal.dbr", 14},
        {"Records/UI/FontStyles/RolloverTitle.dbr", 14},
        {"Records/UI/FontStyles/RolloverText.dbr", 12},
    };
    // The size alone would not show that a style can draw, so the font it refers to must have been
    // found as well.
    for (const auto& c : cases)
    {
        const FontStyle* style = StyleManager::Get()->FindStyle(c.record);
        ASSERT_NE(style, nullptr) << c.record;
        EXPECT_NE(style->font, nullptr) << c.record;
        EXPECT_EQ(style->size, c.size) << c.record;
    }
}

TEST_F(DemoInGameTextTest, EachRolloverStyleHasAFrameOfEightPieces)
{
    // Four corners and four edges make up the frame; each is a separate texture named by its own
    // key.
    const char* const pieces[] = {"upperLeftTexture", "upperRightTexture", "lowerLeftTexture", "lowerRightTexture",
                                  "leftTexture",      "rightTexture",      "topTexture",       "bottomTexture"};
    for (const char* record : {"Records\\UI\\RolloverStyles\\DefaultOld.dbr",
                               "Records\\UI\\RolloverStyles\\InventoryItems.dbr",
                               "Records\\UI\\RolloverStyles\\EquippedItems.dbr"})
    {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
        ASSERT_NE(table, nullptr) << record;
        // The fallback of 0 fails this check, so a record that leaves the key out is caught as
        // surely as one with a faint background.
        EXPECT_GT(table->GetFloat("backgroundColorAlpha", 0.0f), 0.5f) << record;
        // Zero is both the fallback and a failing value here, so the wrapping limit must be
        // written in the record.
        EXPECT_GT(table->GetInt("minCharsBeforeWrapping", 0), 0) << record;
        for (const char* piece : pieces)
        {
            const std::string name = table->GetValue(piece, "");
            const GraphicsTexture* texture = engine->GetGraphicsEngine()->LoadTexture(name);
            ASSERT_NE(texture, nullptr) << record << " " << piece;
            // Corners and edges share one size, 8 by 8, so the same check serves all the pieces.
            EXPECT_EQ(texture->GetWidth(), 8u) << name;
            EXPECT_EQ(texture->GetHeight(), 8u) << name;
            // Gives back the texture taken by LoadTexture above, once per piece, so the loads and
            // unloads stay paired.
            engine->GetGraphicsEngine()->UnloadTexture(texture);
        }
    }
}

} // namespace
} // namespace GAME
