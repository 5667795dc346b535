// The pieces of the front-end's input controls in the generated demo data
// set, read back as the program mounts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/InterfaceSkin.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

class DemoMenuControlsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        const std::string demo = DEMO_DATA_DIR;
        ASSERT_TRUE(std::filesystem::is_directory(demo)) << demo << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // The program's default settings folder, then the resource archives.
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, demo + "/Settings", nullptr, false, false, false));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, demo + "/Resources", nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }
};

TEST_F(DemoMenuControlsTest, TheDropBoxSkinFramesWithEightAreasOfItsTexture)
{
    InterfaceSkin skin("DropBoxSkin.uis");
    for (const char* name : {"DropBoxTL", "DropBoxTM", "DropBoxTR", "DropBoxML", "DropBoxMR", "DropBoxBL",
                             "DropBoxBM", "DropBoxBR"}) {
        const InterfaceSkin::Area* area = skin.GetArea(name);
        ASSERT_NE(area, nullptr) << name;
        ASSERT_NE(area->texture, nullptr) << name;
        EXPECT_GT(area->region.width, 0.0f) << name;
        EXPECT_LE(area->region.x + area->region.width, static_cast<float>(area->texture->GetWidth())) << name;
        EXPECT_LE(area->region.y + area->region.height, static_cast<float>(area->texture->GetHeight())) << name;
    }
}

TEST_F(DemoMenuControlsTest, EveryPieceTheControlsNameIsInTheMenuArchive)
{
    for (const char* name :
         {"Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex", "Menu/Scrollbar_Up_Disabled.tex",
          "Menu/Scrollbar_Down_ButtonUp.tex", "Menu/Scrollbar_Down_ButtonDown.tex",
          "Menu/Scrollbar_Down_Disabled.tex", "Menu/Scrollbar_Slider.tex", "Menu/SliderLeft01.tex",
          "Menu/SliderCenter01.tex", "Menu/SliderRight01.tex", "Menu/ButtonGemUp01.tex", "Menu/ButtonGemOver01.tex",
          "Menu/ButtonGemDown01.tex", "Menu/Lobby/SortIndicatorDown01.tex", "Menu/Lobby/SortIndicatorUp01.tex",
          "Menu/DropBoxSkin.tex"}) {
        // The graphics engine stands in a blank texture for a missing file:
        // ask the file system.
        File* file = fileSystem.OpenFile(name, FileMode::Read);
        EXPECT_NE(file, nullptr) << name;
        if (file != nullptr)
            fileSystem.CloseFile(file);
    }
}

} // namespace
} // namespace GAME
