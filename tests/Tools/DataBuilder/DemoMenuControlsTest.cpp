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
          "Menu/ButtonGemDown01.tex", "Menu/ButtonGemDownOver01.tex", "Menu/Lobby/SortIndicatorDown01.tex", "Menu/Lobby/SortIndicatorUp01.tex",
          "Menu/DropBoxSkin.tex"}) {
        // The graphics engine stands in a blank texture for a missing file:
        // ask the file system.
        File* file = fileSystem.OpenFile(name, FileMode::Read);
        EXPECT_NE(file, nullptr) << name;
        if (file != nullptr)
            fileSystem.CloseFile(file);
    }
}

// The mean brightness (red + green + blue) of the opaque texels of a gem: its 14 x 14 texels are
// the last bytes of its file, blue, green, red, alpha each.
double GemBrightness(FileSystem& files, const char* name)
{
    File* file = files.OpenFile(name, FileMode::Read);
    if (file == nullptr)
        return -1.0;
    constexpr uint32_t kTexels = 14 * 14;
    const uint32_t length = file->GetLength();
    double sum = 0.0;
    int opaque = 0;
    if (length >= kTexels * 4) {
        const unsigned char* texels = file->Lock(length - kTexels * 4, kTexels * 4);
        for (uint32_t i = 0; texels != nullptr && i < kTexels; ++i)
            if (texels[i * 4 + 3] == 255) {
                sum += texels[i * 4] + texels[i * 4 + 1] + texels[i * 4 + 2];
                ++opaque;
            }
        file->Unlock();
    }
    files.CloseFile(file);
    return opaque > 0 ? sum / opaque : -1.0;
}

// A chosen gem (gender, role) is the brightest of the four looks, so the choice stands out.
TEST_F(DemoMenuControlsTest, TheChosenGemIsBrighterThanTheOthers)
{
    const double up = GemBrightness(fileSystem, "Menu/ButtonGemUp01.tex");
    const double over = GemBrightness(fileSystem, "Menu/ButtonGemOver01.tex");
    const double down = GemBrightness(fileSystem, "Menu/ButtonGemDown01.tex");
    const double downOver = GemBrightness(fileSystem, "Menu/ButtonGemDownOver01.tex");
    ASSERT_GT(up, 0.0);
    EXPECT_GT(over, up);
    EXPECT_GT(down, over * 1.3) << "the chosen gem is lit";
    EXPECT_GT(downOver, down);
}

} // namespace
} // namespace GAME
