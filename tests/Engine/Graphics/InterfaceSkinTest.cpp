/*
 * Checks how InterfaceSkin turns .uis text into named areas, each a region plus a texture, and how
 * it holds and returns those textures. A test writes its text into a temporary folder that the
 * fixture has added to the FileSystem, then builds a skin, whose constructor already loads the
 * file. CountingGraphics stands behind the skin and counts loads and releases, so a texture leaked
 * or released twice shows up as a wrong number once the skins are gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/InterfaceSkin.h"
#include "Support/CommaLocale.h"
#include "Support/TempFolder.h"
#include "Writers/UisWriter.h"

namespace GAME {
namespace {

// Hands out one texture object per bitmap name and counts the references
// held on each.
class CountingGraphics : public GraphicsEngine
{
public:
    // Each call adds a reference and a load, even for a bitmap already known; only the first call
    // for a name creates the object. Later calls return the same pointer, so tests can compare
    // textures by address.
    const GraphicsTexture* LoadTexture(const std::string& fileName) override
    {
        ++references[fileName];
        ++loads;
        std::unique_ptr<GraphicsTexture>& texture = textures[fileName];
        if (!texture)
            texture = std::make_unique<GraphicsTexture>(nullptr, fileName);
        return texture.get();
    }
    // Finds the count through the texture's own file name. The object itself stays in the map, so
    // pointers remain valid after the last release, and a release too many would show as -1.
    void UnloadTexture(const GraphicsTexture* texture) override
    {
        if (texture != nullptr)
            --references[texture->GetFileName()];
    }
    // Looks a texture up without counting a reference, so checks do not disturb the numbers; null
    // for a name that was never loaded.
    const GraphicsTexture* Texture(const std::string& fileName) const
    {
        const auto found = textures.find(fileName);
        return found != textures.end() ? found->second.get() : nullptr;
    }

    // Names stay listed at 0 after their last release, which is why tests expect entries such as
    // {"UI/Old.tex", 0}.
    std::map<std::string, int> references;
    // Total calls of LoadTexture; releases do not lower it.
    int loads = 0;

private:
    std::map<std::string, std::unique_ptr<GraphicsTexture>> textures;
};

// Members are destroyed in reverse order, so the temporary folder outlives the FileSystem that
// reads from it. Skins are locals of the tests and go before graphics, which they need for
// releasing their textures.
class InterfaceSkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    }

    // The data/ prefix puts the file under the folder added in SetUp, so a skin opens it by the
    // bare name.
    void Write(const std::string& name, const std::string& text) { folder.WriteFile("data/" + name, text); }

    TempFolder folder;
    FileSystem files;
    CountingGraphics graphics;
};

TEST_F(InterfaceSkinTest, ReadsTheDropBoxFrame)
{
    const char* const names[] = {"DropBoxTL", "DropBoxTM", "DropBoxTR", "DropBoxML",
                                 "DropBoxMR", "DropBoxBL", "DropBoxBM", "DropBoxBR"};
    UisWriter writer;
    // The text opens with a comment line, which the reader must pass over without losing the first
    // area.
    writer.Raw("// The drop-down box frame\n");
    // The first four areas use one bitmap and the last four another, and x steps by 8, so area 3
    // starts at 24. Every area takes a reference of its own, hence 4 on each texture below
    // although only two objects exist.
    for (int i = 0; i < 8; ++i)
        writer.Area(names[i], i < 4 ? "UI/DropBox.tex" : "UI/DropBoxLower.tex", 8.0f * i, 0.5f, 8, 16.25f);
    Write("UI/DropBoxSkin.uis", writer.GetText());

    InterfaceSkin skin("UI/DropBoxSkin.uis", &files, &graphics);
    EXPECT_EQ(skin.GetAreaCount(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(names[i]);
        const InterfaceSkin::Area* area = skin.GetArea(names[i]);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->region, Rect(8.0f * i, 0.5f, 8, 16.25f));
        EXPECT_EQ(area->texture, graphics.Texture(i < 4 ? "UI/DropBox.tex" : "UI/DropBoxLower.tex"));
    }
    EXPECT_EQ(graphics.references, (std::map<std::string, int>{{"UI/DropBox.tex", 4}, {"UI/DropBoxLower.tex", 4}}));
    EXPECT_EQ(skin.GetArea("DropBoxMM"), nullptr);
    EXPECT_EQ(skin.GetArea("dropboxtl"), nullptr) << "names match exactly";
    EXPECT_EQ(skin.GetArea(nullptr), nullptr);
}

TEST_F(InterfaceSkinTest, OddTextsAndWhatTheyLeave)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool loaded;
        // Area name → region x; every stored area is listed.
        std::map<std::string, float> areas;
        // LoadTexture calls for a single load of the text. In these cases it equals the number of
        // stored areas.
        int textureLoads;
    };
    // The cases pin down how forgiving the reader is. Only a missing brace makes the load fail;
    // text that ends inside an area loses that area but still counts as loaded. In the unknown
    // keyword case, colour is skipped alone, then name = "Shifted" is read as an ordinary entry.
    // That area lists no texture and still costs one load.
    const Case cases[] = {
        {"an area without a name is dropped and loads nothing",
         UisWriter().Area("", "UI/A.tex", 1, 2, 3, 4).Area("Named", "UI/B.tex", 5, 6, 7, 8).GetText(), true,
         {{"Named", 5.0f}}, 1},
        {"Area without a brace stops the load; earlier areas stay",
         UisWriter().Area("First", "UI/A.tex", 1, 2, 3, 4).Raw("Area name = \"Second\"\n").Area("Third", "", 9, 9, 9, 9)
             .GetText(),
         false, {{"First", 1.0f}}, 1},
        {"tokens outside areas are skipped",
         UisWriter().Raw("Skin { version = 3 } name = \"Loose\"\n").Area("Inner", "UI/A.tex", 2, 0, 1, 1).GetText(),
         true, {{"Inner", 2.0f}}, 1},
        {"an unknown keyword takes no value: its value is read as a keyword",
         UisWriter().Block({{"colour", "name = \"Shifted\""}, {"region", "(4, 0, 1, 1)"}}).GetText(), true,
         {{"Shifted", 4.0f}}, 1},
        {"a region stops at the first value that does not read",
         UisWriter().Area("Partial", "UI/A.tex", "(3, oops, 5, 6)").GetText(), true, {{"Partial", 3.0f}}, 1},
        {"a region without spaces or with a sign reads too",
         UisWriter().Area("Tight", "UI/A.tex", "(+7,1,2,3)").GetText(), true, {{"Tight", 7.0f}}, 1},
        {"an area the text ends inside is not stored",
         UisWriter().Area("Whole", "UI/A.tex", 1, 0, 0, 0).Raw("Area { name = \"Cut\" region = (2, 0, 0, 0)").GetText(),
         true, {{"Whole", 1.0f}}, 1},
        {"an empty file has no areas", "", true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("Skin.uis", c.text);
        // A fresh counter for each case starts the numbers at zero. It is declared before the skin
        // so that it is still there when the skin releases its textures.
        CountingGraphics counting;
        InterfaceSkin skin("Skin.uis", &files, &counting);
        // The constructor has already loaded the file but cannot return a result, so a second load
        // is made to get one.
        EXPECT_EQ(skin.LoadUIS("Skin.uis"), c.loaded);
        std::map<std::string, float> areas;
        for (const auto& [name, x] : c.areas)
        {
            const InterfaceSkin::Area* area = skin.GetArea(name.c_str());
            ASSERT_NE(area, nullptr) << name;
            areas[name] = area->region.x;
        }
        EXPECT_EQ(areas, c.areas);
        // The loop above looks up only the expected names; comparing the count is what catches an
        // area that should not have been stored.
        EXPECT_EQ(skin.GetAreaCount(), c.areas.size());
        // Loaded twice: the second load replaces the areas of the first.
        EXPECT_EQ(counting.loads, 2 * c.textureLoads);
    }
}

TEST_F(InterfaceSkinTest, PartialRegionsKeepTheirOtherValuesAtZero)
{
    // Reading stops at oops, so x and y keep 3 and 4 while the last two values stay 0 and the area
    // is still stored.
    Write("Skin.uis", UisWriter().Area("Partial", "UI/A.tex", "(3, 4, oops)").GetText());
    InterfaceSkin skin("Skin.uis", &files, &graphics);
    ASSERT_NE(skin.GetArea("Partial"), nullptr);
    EXPECT_EQ(skin.GetArea("Partial")->region, Rect(3, 4, 0, 0));
}

TEST_F(InterfaceSkinTest, RegionsReadTheSameInAnyLocale)
{
    // The file is written before the locale changes, so only the reading is under test. A reader
    // bound to the locale would take 1.5 as 1 where the comma is the decimal sign. The values are
    // multiples of 1/8, which a float holds exactly.
    Write("Skin.uis", UisWriter().Area("Frame", "UI/A.tex", 1.5f, 2.25f, 3.75f, 0.125f).GetText());
    CommaLocale comma;
    InterfaceSkin skin("Skin.uis", &files, &graphics);
    ASSERT_NE(skin.GetArea("Frame"), nullptr);
    EXPECT_EQ(skin.GetArea("Frame")->region, Rect(1.5f, 2.25f, 3.75f, 0.125f));
}

TEST_F(InterfaceSkinTest, AMissingFileLoadsNothing)
{
    // A file that cannot be found leaves a usable skin without areas; only LoadUIS reports the
    // failure.
    InterfaceSkin skin("Missing.uis", &files, &graphics);
    EXPECT_EQ(skin.GetAreaCount(), 0u);
    EXPECT_FALSE(skin.LoadUIS("Missing.uis"));
    EXPECT_FALSE(skin.LoadUIS(nullptr));
    EXPECT_EQ(graphics.loads, 0);

    // A null FileSystem is accepted by the constructor and makes LoadUIS return false.
    InterfaceSkin noFiles("Missing.uis", nullptr, &graphics);
    EXPECT_FALSE(noFiles.LoadUIS("Missing.uis"));
}

TEST_F(InterfaceSkinTest, ALaterAreaOfTheSameNameReplacesTheEarlier)
{
    // Both areas load their texture in turn, and the second then takes the place of the first
    // under the same name.
    Write("Skin.uis", UisWriter().Area("Twice", "UI/Old.tex", 1, 1, 1, 1).Area("Twice", "UI/New.tex", 2, 2, 2, 2)
                          .GetText());
    {
        InterfaceSkin skin("Skin.uis", &files, &graphics);
        ASSERT_EQ(skin.GetAreaCount(), 1u);
        EXPECT_EQ(skin.GetArea("Twice")->region, Rect(2, 2, 2, 2));
        EXPECT_EQ(skin.GetArea("Twice")->texture, graphics.Texture("UI/New.tex"));
        // The replaced area gave its texture back.
        EXPECT_EQ(graphics.references, (std::map<std::string, int>{{"UI/New.tex", 1}, {"UI/Old.tex", 0}}));
    }
    EXPECT_EQ(graphics.references, (std::map<std::string, int>{{"UI/New.tex", 0}, {"UI/Old.tex", 0}}));
}

TEST_F(InterfaceSkinTest, CopiesShareAreasAndEachTextureIsReleasedOnce)
{
    Write("A.uis", UisWriter().Area("One", "UI/One.tex", 1, 0, 0, 0).Area("Two", "UI/Two.tex", 2, 0, 0, 0).GetText());
    Write("B.uis", UisWriter().Area("Other", "UI/Other.tex", 3, 0, 0, 0).GetText());
    {
        // Held by pointer so that the original can be destroyed while its copies live on.
        auto original = std::make_unique<InterfaceSkin>("A.uis", &files, &graphics);
        InterfaceSkin copy(*original);
        InterfaceSkin assigned("B.uis", &files, &graphics);
        assigned = copy;
        // The skin assigned over gave back what only it held.
        EXPECT_EQ(graphics.references.at("UI/Other.tex"), 0);
        // Equal addresses mean that a copied skin refers to the same Area objects and does not
        // duplicate them.
        EXPECT_EQ(copy.GetArea("One"), original->GetArea("One"));
        EXPECT_EQ(assigned.GetArea("Two"), original->GetArea("Two"));
        EXPECT_EQ(assigned.GetArea("Other"), nullptr);

        // The count is 1 and not 2 although two skins remain: the reference belongs to the shared
        // area, not to each skin.
        original.reset();
        EXPECT_EQ(graphics.references.at("UI/One.tex"), 1) << "the copies still hold the areas";
        EXPECT_EQ(graphics.references.at("UI/Two.tex"), 1);
        ASSERT_NE(copy.GetArea("One"), nullptr);
        EXPECT_EQ(copy.GetArea("One")->texture, graphics.Texture("UI/One.tex"));
    }
    // The last skin to go releases each texture exactly once; a release per skin would push the
    // counts below zero.
    EXPECT_EQ(graphics.references, (std::map<std::string, int>{{"UI/One.tex", 0}, {"UI/Two.tex", 0},
                                                                {"UI/Other.tex", 0}}));
    EXPECT_EQ(graphics.loads, 3) << "copies load nothing";
}

} // namespace
} // namespace GAME
