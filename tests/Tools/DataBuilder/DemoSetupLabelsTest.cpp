// The demo's texts for the labels of the hosting panel, measured in the demo's
// menu font at the size the panel draws them: each label ends before the
// control it names, so none runs under its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Text/LocalizationManager.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {

class DemoSetupLabelsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Database", nullptr, false, false,
                                         false));
        for (const char* data : {"/Resources", "/Text"})
            ASSERT_TRUE(
                fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + data, nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
        LocalizationManager::Instance()->SetFileSystem(&fileSystem);
        LocalizationManager::Instance()->Load("English");
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        LocalizationManager::Destroy();
    }
};

TEST_F(DemoSetupLabelsTest, EachLabelEndsBeforeItsBox)
{
    // Panel-relative places: the panel is 360 wide, its boxes stand at 360 - 230
    // and the level-range box at 300; labels are drawn at size 14.
    struct Case
    {
        const char* tag;
        float labelX;
        float boxX;
    };
    const Case cases[] = {
        {"tagMenuGame06", 20.0f, 130.0f},
        {"tagMenuGame07", 20.0f, 130.0f},
        {"tagMenuGame08", 20.0f, 130.0f},
        {"tagMultiStats05", 234.0f, 300.0f},
    };
    const GraphicsFont* font = engine->GetGraphicsEngine()->LoadFont("Fonts/Albertus MT Light.fnt");
    ASSERT_NE(font, nullptr);
    for (const Case& c : cases) {
        const std::u16string text = LocalizationManager::Instance()->Localize(c.tag);
        ASSERT_EQ(text.find(u"Tag not found"), std::u16string::npos) << c.tag;
        const int width = font->GetTextWidth(text, 14, RenderFontStyleNormal);
        EXPECT_GT(width, 0) << c.tag;
        EXPECT_LE(c.labelX + static_cast<float>(width), c.boxX) << c.tag << " is " << width << " wide";
    }
    engine->GetGraphicsEngine()->UnloadFont(font);
}

} // namespace
} // namespace GAME
