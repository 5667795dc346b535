// The demo data set's in-game buttons, read back as a button reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {


// Mounts the demo data's three folders in a real engine and checks the button records against the
// files they name. SetUp adds the folders to the fixture's file system and then starts the engine
// on it, so the test's lookups go through the engine's own managers. The test follows each record
// to its four face textures and its click sound, then turns one button's text tag into English
// text.
class DemoInGameButtonsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // Checked before the engine starts, so an unbuilt data set fails with the name of the
        // target to build.
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        for (const char* folder : {"/Database", "/Resources", "/Text"})
            ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + folder, nullptr, false,
                                             std::string(folder) != "/Database", false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }
};

TEST_F(DemoInGameButtonsTest, EachButtonHasFourFacesOfOneSizeAndAClick)
{
    const struct
    {
        const char* record;
        unsigned width;
        unsigned height;
        bool circular;
    } cases[] = {
        {"Records/UI/Buttons/Square.dbr", 32, 32, false},
        {"Records/UI/Buttons/Round.dbr", 32, 32, true},
        {"Records/UI/Buttons/Wide.dbr", 96, 24, false},
    };
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    for (const auto& c : cases)
    {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(c.record);
        ASSERT_NE(table, nullptr) << c.record;
        // A record without the key reads as false, which Square and Wide expect, so Round is the
        // one that must state it.
        EXPECT_EQ(table->GetBool("isCircular", false), c.circular) << c.record;
        for (const char* face : {"bitmapNameUp", "bitmapNameDown", "bitmapNameInFocus", "bitmapNameDisabled"})
        {
            const std::string name = table->GetValue(face, "");
            const GraphicsTexture* texture = graphics->LoadTexture(name);
            // Fatal, because the size checks below dereference the texture.
            ASSERT_NE(texture, nullptr) << c.record << " " << face;
            EXPECT_EQ(texture->GetWidth(), c.width) << name;
            EXPECT_EQ(texture->GetHeight(), c.height) << name;
            graphics->UnloadTexture(texture);
        }
        // The click is named by a record of its own, so it is looked up as a table, not as a sound
        // file.
        EXPECT_NE(ObjectManager::Get()->LoadTableFile(table->GetValue("soundNameDown", "")), nullptr) << c.record;
    }

    LocalizationManager* texts = LocalizationManager::Instance();
    // The file system has to be set before Load, which needs it to find the English text.
    texts->SetFileSystem(&fileSystem);
    texts->Load("English");
    const LoadTable* wide = ObjectManager::Get()->LoadTableFile("Records/UI/Buttons/Wide.dbr");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(texts->Localize(wide->GetValue("textTag", ""))), u"OK");
}

} // namespace
} // namespace GAME
