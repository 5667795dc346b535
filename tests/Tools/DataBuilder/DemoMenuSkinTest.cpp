// The front-end skin of the generated demo data set, read back as the program
// mounts it and as the front-end controls load it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {


// Mounts the built demo set on an engine that draws with the "Null" device, so the tests need no
// screen. Textures, fonts, records and sounds are then fetched by name through the engine's own
// loaders, which means that a piece passes only if its name is found in the mounted sources and
// its data can be read.
class DemoMenuSkinTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // Goes into the folder that the base set-up prepared, before the engine is initialized.
        // Without overwrite_existing, a registry.txt already there would make the copy throw.
        std::filesystem::copy_file(kDemoData + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Database", nullptr, false, false,
                                         false));
        // These two are mounted as archives (the fifth argument is true), while the records above
        // are mounted as a plain folder.
        for (const char* data : {"/Resources", "/Audio"})
            ASSERT_TRUE(
                fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + data, nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }
};

TEST_F(DemoMenuSkinTest, TheButtonFacesBordersTitleAndProgressBarAreInTheMenuArchive)
{
    struct Piece
    {
        std::string name;
        unsigned width;
        unsigned height;
    };
    std::vector<Piece> pieces = {{"Menu/ButtonSmallUp01.tex", 96, 24},
                                 {"Menu/ButtonSmallOver01.tex", 96, 24},
                                 {"Menu/ButtonSmallDown01.tex", 96, 24},
                                 {"Menu/TitlePanel01.tex", 256, 40}};
    // The first letter is the place across (L, C, R), the second the place down (T, C, B). A C
    // marks the direction in which an edge piece runs, 32 long: "CT" gives 32 x 8 and 32 x 4, "LC"
    // gives 8 x 32 and 4 x 32, and the corner "LT" gives 8 x 8 and 4 x 4.
    for (const std::string code : {"LT", "CT", "RT", "LC", "RC", "LB", "CB", "RB"}) {
        const bool across = code[0] == 'C';
        const bool along = code[1] == 'C';
        pieces.push_back({"Menu/BorderSimple" + code + "01.tex", across ? 32u : 8u, along ? 32u : 8u});
        pieces.push_back({"Menu/BorderTextBox" + code + "01.tex", across ? 32u : 4u, along ? 32u : 4u});
    }
    // The left and right ends are 6 wide and the middles below 32, all 12 high so that they join.
    // The bare "01" makes the name ProgressBar01.tex.
    for (const std::string piece : {"BackdropLC01", "BackdropRC01", "LC01", "RC01", "GlassLC01", "GlassRC01"})
        pieces.push_back({"Menu/Lobby/ProgressBar" + piece + ".tex", 6, 12});
    for (const std::string piece : {"BackdropCC01", "01", "GlassCC01"})
        pieces.push_back({"Menu/Lobby/ProgressBar" + piece + ".tex", 32, 12});
    // A missing file would load as the engine's blank stand-in: the sizes
    // tell our pieces.
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    for (const Piece& piece : pieces) {
        const GraphicsTexture* texture = graphics->LoadTexture(piece.name);
        ASSERT_NE(texture, nullptr) << piece.name;
        EXPECT_EQ(texture->GetWidth(), piece.width) << piece.name;
        EXPECT_EQ(texture->GetHeight(), piece.height) << piece.name;
        // Gives back each load before the next piece.
        graphics->UnloadTexture(texture);
    }
}

TEST_F(DemoMenuSkinTest, TheMenuFontDrawsTextAndTheClicksPlay)
{
    const GraphicsFont* font = engine->GetGraphicsEngine()->LoadFont("Fonts/Albertus MT Light.fnt");
    ASSERT_NE(font, nullptr);
    // Six letters at size 20 must come out wider than 20, which a font without glyph widths would
    // not manage.
    EXPECT_GT(font->GetTextWidth(u"Cancel", 20, RenderFontStyleNormal), 20);
    engine->GetGraphicsEngine()->UnloadFont(font);

    for (const char* record : {"Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr",
                               "Records/Sounds/SoundPak/UI/GemClickPak.dbr"}) {
        SoundPak* pak = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
        ASSERT_NE(pak, nullptr) << record;
        // A pak can be created from its record while its sound is missing, so the loaded sound is
        // checked apart from the pointer.
        EXPECT_EQ(pak->GetNumLoaded(), 1) << record;
        ObjectManager::Get()->DestroyObjectEx(pak, __FILE__, __LINE__);
    }
    // The windows' two sounds, named from the top of the data.
    for (const char* sound : {"/sounds/ui/rollover.wav", "/sounds/ui/mouseclick.wav"}) {
        SoundDescriptor descriptor;
        EXPECT_TRUE(engine->GetSoundManager()->Load(sound, descriptor)) << sound;
        engine->GetSoundManager()->Unload(descriptor);
    }
}

} // namespace
} // namespace GAME
