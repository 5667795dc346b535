/*
 * Checks how text styles are computed from database records, the screen height and the current
 * language. Each test starts the engine at a height of its choice, asks the style manager for
 * styles by record name, and compares the values and the font references. A style is computed on
 * first request and then shared, so height and language have to be set before it is asked for, or
 * the style loaded again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Writers/ArzWriter.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

const char* const kPlain = "records\\ui\\fontstyles\\plain.dbr";
const char* const kFull = "records\\ui\\fontstyles\\full.dbr";
const char* const kLowRes = "records\\ui\\fontstyles\\lowres.dbr";
// No record is ever added under this name, so its style consists of defaults alone.
const char* const kMissing = "records\\ui\\fontstyles\\missing.dbr";

// Gives each combination a record of its own: bold 1 and italic 0 make "records\\s10.dbr".
std::string BoldItalicRecord(uint32_t bold, uint32_t italic)
{
    return "records\\s" + std::to_string(bold) + std::to_string(italic) + ".dbr";
}

// An engine on the headless device at a chosen screen height, with a record
// database of text styles.
class StyleManagerTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        // Clears what an earlier test may have left in the device control; TearDown does the same
        // for the next one.
        control->Reset();
        // Some tests switch to French or Russian, so those languages get a small text file as well
        // as English.
        for (const char* code : {"EN", "FR", "RU"})
            folder.WriteFile(std::string("data/Text_") + code + "/xDialog.txt", std::string("x=y"));

        ArzWriter database;
        // Sets nothing but the size, so this style takes the default font and shares it with the
        // missing record.
        database.AddRecord(kPlain, ArzRecord(database).Ints("fontSize", {20}).GetBytes());
        // Sets each value to something other than its default, so a field that was not read would
        // show.
        database.AddRecord(kFull, ArzRecord(database)
                                      .Strings("fontName", {"Fonts/Full.fnt"})
                                      .Reals("fontColorRed", {0.25f})
                                      .Reals("fontColorGreen", {0.5f})
                                      .Reals("fontColorBlue", {0.75f})
                                      .Ints("fontSize", {32})
                                      .Bools("fontAttribBold", {1})
                                      .Bools("fontAttribItalic", {1})
                                      .Bools("fontDropShadow", {1})
                                      .Ints("fontShadowDistance", {3})
                                      .Bools("fontFilter", {1})
                                      .GetBytes());
        // A size of 16 and a minimum of 14 are chosen so that the minimum matters at height 600
        // but not at 768.
        database.AddRecord(kLowRes, ArzRecord(database)
                                        .Strings("fontName", {"Fonts/Normal.fnt"})
                                        .Ints("fontSize", {16})
                                        .Ints("lowResMinimumFontSize", {14})
                                        .Strings("lowResFontName", {"Fonts/Small.fnt"})
                                        .Strings("lowResFontNameForeign", {"Fonts/SmallForeign.fnt"})
                                        .GetBytes());
        for (uint32_t bold : {0u, 1u})
        {
            for (uint32_t italic : {0u, 1u})
                database.AddRecord(BoldItalicRecord(bold, italic), ArzRecord(database)
                                                                       .Bools("fontAttribBold", {bold})
                                                                       .Bools("fontAttribItalic", {italic})
                                                                       .GetBytes());
        }
        folder.WriteFile("data/database.arz", database.Build());
    }
    void TearDown() override
    {
        // The style manager holds references to fonts of the engine's font manager, so it has to
        // go while the engine still exists.
        StyleManager::Destroy();
        EngineFixture::TearDown();
        // Still null if SetUp stopped early, because TearDown runs in that case too.
        if (control != nullptr)
            control->Reset();
    }

    // Sets a 4:3 resolution, 1024 by 768 or 800 by 600, before initializing, so that the engine
    // comes up at that height. A failed assertion only leaves this helper, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    void Start(int height)
    {
        engine->GetOptions()->SetInt2(Options::resolution, Options::Int2{height * 4 / 3, height});
        ASSERT_NO_FATAL_FAILURE(Initialize());
        ASSERT_EQ(engine->GetGraphicsEngine()->GetHeight(), height);
    }

    // References the font manager holds on the font of that name.
    unsigned References(const std::string& fontName) const
    {
        std::vector<ResourceReference> list;
        engine->GetGraphicsEngine()->GetFontManager()->AppendResourceList(list);
        for (const ResourceReference& entry : list)
        {
            if (entry.resource->GetFileName() == fontName)
                return entry.referenceCount;
        }
        // A font that was never loaded and one without references both give 0, since these tests
        // only ask whether something holds it.
        return 0;
    }

    NullDeviceControl* control = nullptr;
};

TEST_F(StyleManagerTest, AStyleTakesItsRecordsValuesAndDefaultsForTheRest)
{
    ASSERT_NO_FATAL_FAILURE(Start(768));
    StyleManager* manager = StyleManager::Get();

    const FontStyle* missing = manager->GetStyle(kMissing);
    EXPECT_EQ(missing->fontName, "Fonts/Albertus MT.fnt");
    // At height 768 sizes are not scaled, so the defaults and the record's values appear unchanged
    // here.
    EXPECT_EQ(missing->size, 16);
    EXPECT_EQ(ColorToArgb(missing->color), 0xFFFFFFFFu);
    EXPECT_EQ(missing->style, RenderFontStyleNormal);
    EXPECT_FALSE(missing->dropShadow);
    EXPECT_EQ(missing->shadowDistance, 1);
    EXPECT_FALSE(missing->filter);
    ASSERT_NE(missing->font, nullptr);
    EXPECT_EQ(missing->font->GetFileName(), "Fonts/Albertus MT.fnt");

    const FontStyle* full = manager->GetStyle(kFull);
    EXPECT_EQ(full->fontName, "Fonts/Full.fnt");
    EXPECT_EQ(full->font->GetFileName(), "Fonts/Full.fnt");
    EXPECT_EQ(ColorToArgb(full->color), ColorToArgb(Color(0.25f, 0.5f, 0.75f, 1.0f)));
    EXPECT_EQ(full->size, 32);
    EXPECT_EQ(full->style, RenderFontStyleBoldItalic);
    EXPECT_TRUE(full->dropShadow);
    EXPECT_EQ(full->shadowDistance, 3);
    EXPECT_TRUE(full->filter);

    // Compares pointers: callers may keep the style, and a second request must not make another
    // one.
    EXPECT_EQ(manager->GetStyle(kFull), full) << "a style is computed once and shared";
    EXPECT_EQ(manager->GetStyle(kPlain)->size, 20);
}

TEST_F(StyleManagerTest, BoldAndItalicMakeTheFontStyle)
{
    ASSERT_NO_FATAL_FAILURE(Start(768));
    struct Case
    {
        uint32_t bold, italic;
        RenderFontStyle style;
    } cases[] = {
        {0, 0, RenderFontStyleNormal},
        {1, 0, RenderFontStyleBold},
        {0, 1, RenderFontStyleItalic},
        {1, 1, RenderFontStyleBoldItalic},
    };
    // The two flags are separate fields in a record but make a single enumerated style, so all
    // four combinations are tried.
    for (const Case& c : cases)
    {
        const std::string name = BoldItalicRecord(c.bold, c.italic);
        EXPECT_EQ(StyleManager::Get()->GetStyle(name)->style, c.style) << name;
    }
}

TEST_F(StyleManagerTest, LowScreensScaleSizesUpToTheLowResolutionMinimum)
{
    ASSERT_NO_FATAL_FAILURE(Start(600));
    StyleManager* manager = StyleManager::Get();
    // 16 × 600 / 768 = 12.5, rounded up; shadow 3 → 2.34 → 3.
    EXPECT_EQ(manager->GetStyle(kMissing)->size, 13);
    EXPECT_EQ(manager->GetStyle(kMissing)->fontName, "Fonts/Albertus MT.fnt") << "13 is not below the default 12";
    // 32 × 600 / 768 is exactly 25, so rounding up must not add one.
    EXPECT_EQ(manager->GetStyle(kFull)->size, 25);
    EXPECT_EQ(manager->GetStyle(kFull)->shadowDistance, 3);
    EXPECT_EQ(manager->GetStyle(kPlain)->size, 16) << "20 → 15.6 → 16";

    const FontStyle* lowRes = manager->GetStyle(kLowRes);
    // 16 scales to 12.5 and rounds up to 13, which is below this record's minimum of 14. The size
    // is raised to 14 and the low-resolution font takes the place of the normal one.
    EXPECT_EQ(lowRes->size, 14);
    EXPECT_EQ(lowRes->fontName, "Fonts/Small.fnt");
    EXPECT_EQ(lowRes->font->GetFileName(), "Fonts/Small.fnt");
    EXPECT_EQ(References("Fonts/Normal.fnt"), 0u) << "the replaced font is never loaded";

    // Other languages take the foreign name.
    LocalizationManager::Instance()->Load("French");
    ASSERT_FALSE(LocalizationManager::Instance()->IsEnglish());
    // Changing the language does not touch styles already computed. LoadStyle computes this one
    // again in the same object, so the pointer taken earlier stays valid and shows the new font.
    manager->LoadStyle(kLowRes);
    EXPECT_EQ(manager->GetStyle(kLowRes), lowRes) << "refreshed in place";
    EXPECT_EQ(lowRes->fontName, "Fonts/SmallForeign.fnt");
    EXPECT_EQ(References("Fonts/Small.fnt"), 0u) << "the old font's reference goes";
    // Exactly one: refreshing the style swaps its font reference and does not pile up another.
    EXPECT_EQ(References("Fonts/SmallForeign.fnt"), 1u);
}

TEST_F(StyleManagerTest, FullHeightScreensKeepTheRecordsSizes)
{
    ASSERT_NO_FATAL_FAILURE(Start(768));
    // 16 is kept as it is at 768 and lies above the minimum of 14, so neither low-resolution font
    // name is used.
    EXPECT_EQ(StyleManager::Get()->GetStyle(kLowRes)->size, 16);
    EXPECT_EQ(StyleManager::Get()->GetStyle(kLowRes)->fontName, "Fonts/Normal.fnt");
}

TEST_F(StyleManagerTest, TheLanguagesSpecialFontReplacesTheRecordsFont)
{
    ASSERT_NO_FATAL_FAILURE(Start(768));
    // The language is set before the style is first requested, so the first computation already
    // sees it.
    LocalizationManager::Instance()->Load("Russian");
    const FontStyle* style = StyleManager::Get()->GetStyle(kFull);
    // The language's font wins even though the record names one of its own; the record's size
    // still applies.
    EXPECT_EQ(style->fontName, "Fonts/Arial_Russian.fnt");
    EXPECT_EQ(style->font->GetFileName(), "Fonts/Arial_Russian.fnt");
    EXPECT_EQ(style->size, 32);
}

TEST_F(StyleManagerTest, TheManagerHoldsOneFontReferencePerStyleUntilItGoes)
{
    ASSERT_NO_FATAL_FAILURE(Start(768));
    // The engine's overlay style is the third with the default font.
    StyleManager::Get()->GetStyle(kPlain);
    StyleManager::Get()->GetStyle(kMissing);
    // A repeated request returns the shared style and takes no further reference, so the count is
    // three and not four.
    StyleManager::Get()->GetStyle(kPlain);
    EXPECT_EQ(References("Fonts/Albertus MT.fnt"), 3u);
    StyleManager::Destroy();
    // Destroying the manager gives back the references of its styles, the engine's overlay style
    // included.
    EXPECT_EQ(References("Fonts/Albertus MT.fnt"), 0u);
}

TEST_F(StyleManagerTest, WithoutAGraphicsEngineStylesHaveNoFont)
{
    // Start is not called in this test, so there is neither a font manager to load from nor a
    // screen height to scale by. The default size of 16 stays.
    const FontStyle* style = StyleManager::Get()->GetStyle(kMissing);
    EXPECT_EQ(style->font, nullptr);
    EXPECT_EQ(style->size, 16);
}

} // namespace
} // namespace GAME
