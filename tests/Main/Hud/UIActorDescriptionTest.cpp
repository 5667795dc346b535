#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Rules/TeamManager.h"
#include "HudWorldFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIActorHighlighter.h"
#include "Main/Hud/UISplitBar.h"
#include "Support/NullCanvas.h"

namespace GAME {

// A non-player character with a line of its own under its name.
class DescribedNpc : public Npc
{
    GAME_DECLARE_CLASS(DescribedNpc)

public:
    std::u16string GetExtraDescription() const override { return extra; }
    std::u16string extra;
};

GAME_REGISTER_CLASS(DescribedNpc, Npc)

namespace {

// The strip's pieces as the fixture writes them: bevel 10, level pieces 24,
// the small box's ends 4, the middle 100, right bevel 12; the frame's corners
// 8 x 8; bars 6 high.
constexpr float kStripWidth = 10 + 24 + 4 + 100 + 4 + 24 + 12;
constexpr float kCorner = 8;
constexpr float kBarHeight = 6;

class UIActorDescriptionTest : public HudWorldTest
{
protected:
    static constexpr const char* kSatyr = "Records/Creatures/Satyr.dbr";

    void SetUp() override
    {
        records.Record(kSatyr, {{"Class", std::string("Monster")},
                                {"characterLife", 1000.0f},
                                {"characterMana", 100.0f},
                                {"description", std::string("tagSatyr")},
                                {"unloadedBoundingBoxExtents", 0.5f}});
        ASSERT_NO_FATAL_FAILURE(HudWorldTest::SetUp());
        satyr = DynamicCast<Monster>(Spawn(kSatyr, Vec3(13, 0, 12)));
        ASSERT_NE(satyr, nullptr);
        satyr->SetTeam(TeamManager::DefaultMonsterTeam());
    }

    GraphicsCanvas& Canvas() { return *gEngine->GetGraphicsEngine()->GetCanvas(); }
    // The box over the actor at the anchor, drawn alone.
    void DrawBox(UIActorDescription& box, const Vec2& anchor)
    {
        control->ClearCalls();
        box.Render(Canvas(), anchor);
    }
    // The drawn rectangles of that height whose top is y.
    std::vector<Rect> RectsAt(float y, float height) const
    {
        std::vector<Rect> found;
        for (const Rect& rect : DrawnRects())
            if (rect.y == y && rect.height == height)
                found.push_back(rect);
        return found;
    }
    static bool Has(const std::vector<Rect>& rects, const Rect& rect)
    {
        return std::find(rects.begin(), rects.end(), rect) != rects.end();
    }

    // A ferryman NPC standing at (x, 0, z), named "Ferryman".
    DescribedNpc* SpawnFerryman(float x, float z)
    {
        LocalizationManager::Instance()->AddTagToMap("tagFerryman=Ferryman", "test", false);
        records.Record(kFerryman, {{"Class", std::string("DescribedNpc")},
                                   {"characterLife", 50.0f},
                                   {"description", std::string("tagFerryman")},
                                   {"unloadedBoundingBoxExtents", 0.5f}});
        return DynamicCast<DescribedNpc>(Spawn(kFerryman, Vec3(x, 0, z)));
    }
    // Where the mouse lies over a character's body.
    void Over(const Character& who)
    {
        WorldVec3 body = who.GetCoords().GetOrigin();
        body.TranslateInRegion(Vec3(0, 0.3f, 0));
        MoveTo(body);
    }

    static constexpr const char* kFerryman = "Records/Creatures/Ferryman.dbr";
    Monster* satyr = nullptr;
};

// 0.5 of the 108-pixel bar is 54 filled and 54 empty; a full bar draws no
// empty part, an empty one no filled part; fractions outside 0 ... 1 are kept
// inside.
TEST_F(UIActorDescriptionTest, SplitBarsCutAtTheFraction)
{
    UISplitBar bar(108, "UI/UI_GenericSmallBox_Health.tex", "UI/UI_GenericSmallBox_HealthEmpty.tex");
    struct Case
    {
        float fraction;
        int filled;
        int rest;
    };
    const Case cases[] = {{0.5f, 54, 54}, {1.0f, 108, 0}, {0.0f, 0, 108}, {0.333f, 35, 73}, {1.7f, 108, 0},
                          {-0.2f, 0, 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        bar.SetFraction(c.fraction);
        EXPECT_EQ(bar.GetFilledWidth(), c.filled);
        EXPECT_EQ(bar.GetRestWidth(), c.rest);
        control->ClearCalls();
        bar.Render(Canvas(), Vec2(100, 200));
        std::vector<Rect> expected;
        if (c.rest != 0)
            expected.push_back(Rect(100.0f + static_cast<float>(c.filled), 200, static_cast<float>(c.rest), 6));
        if (c.filled != 0)
            expected.push_back(Rect(100, 200, static_cast<float>(c.filled), 6));
        EXPECT_EQ(DrawnRects(), expected) << "the empty part first, then the filled one";
    }
    EXPECT_EQ(bar.GetHeight(), 6.0f);
}

// A monster at 1 life of 1000 still shows 2 % of its bar; its mana shows
// its share; the bars sit one pixel into the small box under the frame.
TEST_F(UIActorDescriptionTest, AMonsterShowsItsBarsWithASliverOfLifeLeft)
{
    CharacterBio& bio = satyr->GetCharacterBio();
    bio.AddLifeFast(1.0f - satyr->GetCurrentLife());
    bio.AddManaFast(50.0f - satyr->GetCurrentMana());
    ASSERT_FLOAT_EQ(satyr->GetCurrentLife(), 1.0f);

    UIActorDescription box;
    box.SetActor(satyr->GetObjectId());
    box.SetNameOnly(false);
    box.Update(16);
    EXPECT_EQ(box.GetWidth(), static_cast<int>(kStripWidth));
    const Vec2 anchor(512, 5);
    DrawBox(box, anchor);

    // One line of 16 between the 8-pixel corners: the frame ends at 37.
    const float y0 = 5 + kCorner + 16 + kCorner - 1;
    const float x2 = anchor.x - kStripWidth / 2 + 10 + 24;
    const std::vector<Rect> health = RectsAt(y0 + 1, kBarHeight);
    EXPECT_TRUE(Has(health, Rect(x2 + 1, y0 + 1, 2, kBarHeight))) << "2 % of 108";
    EXPECT_TRUE(Has(health, Rect(x2 + 3, y0 + 1, 106, kBarHeight)));
    const std::vector<Rect> mana = RectsAt(y0 + 1 + kBarHeight, kBarHeight);
    EXPECT_TRUE(Has(mana, Rect(x2 + 1, y0 + 1 + kBarHeight, 54, kBarHeight)));
    EXPECT_TRUE(Has(mana, Rect(x2 + 55, y0 + 1 + kBarHeight, 54, kBarHeight)));
    EXPECT_EQ(box.GetHealthBar().GetFilledWidth(), 2);

    const std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Satyr"), texts.end()) << "the name";
}

// Life is kept between 2 % and full and mapped into the character's display
// range; mana is kept between empty and full, so a replica's mana above its
// maximum fills the bar and draws no empty part.
TEST_F(UIActorDescriptionTest, BarsKeepLifeInTheDisplayRangeAndManaWithinTheBar)
{
    constexpr const char* kRanged = "Records/Creatures/RangedSatyr.dbr";
    records.Record(kRanged, {{"Class", std::string("Monster")},
                             {"characterLife", 1000.0f},
                             {"characterMana", 100.0f},
                             {"description", std::string("tagSatyr")},
                             {"LowerHealthDisplayPercentage", 20.0f},
                             {"UpperHealthDisplayPercentage", 80.0f},
                             {"unloadedBoundingBoxExtents", 0.5f}});
    Character* ranged = Spawn(kRanged, Vec3(7, 0, 13));
    ASSERT_NE(ranged, nullptr);
    ASSERT_FLOAT_EQ(ranged->GetLowerHealthDisplayPercentage(), 20.0f);
    struct Case
    {
        const char* name;
        bool inRange;
        uint32_t life;
        uint32_t mana;
        int healthFilled;
        int manaFilled;
    };
    const Case cases[] = {
        {"a sliver of life, mana above its maximum", false, 1, 250, 2, 108},
        {"a quarter of life, no mana", false, 250, 0, 27, 0},
        {"full life in the range 20-80", true, 1000, 100, 86, 108},
        {"a sliver of life in the range", true, 1, 50, 22, 54},
        {"a quarter of life in the range", true, 250, 50, 37, 54},
    };
    const Vec2 anchor(512, 5);
    const float y0 = 5 + kCorner + 16 + kCorner - 1;
    const float x2 = anchor.x - kStripWidth / 2 + 10 + 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character& shown = c.inRange ? *ranged : static_cast<Character&>(*satyr);
        CharacterBioReplicaInfo values;
        shown.GetCharacterBio().GetCurrentBioStats(values);
        values.currentLife = c.life;
        values.currentMana = c.mana;
        shown.GetCharacterBio().RestoreCurrentBioStats(values, false);
        ASSERT_FLOAT_EQ(shown.GetCurrentMana(), static_cast<float>(c.mana));
        UIActorDescription box;
        box.SetActor(shown.GetObjectId());
        box.SetNameOnly(false);
        box.Update(16);
        DrawBox(box, anchor);
        EXPECT_EQ(box.GetHealthBar().GetFilledWidth(), c.healthFilled);
        EXPECT_EQ(box.GetManaBar().GetFilledWidth(), c.manaFilled);
        const std::vector<Rect> mana = RectsAt(y0 + 1 + kBarHeight, kBarHeight);
        if (c.manaFilled == 108) {
            EXPECT_EQ(mana, (std::vector<Rect>{Rect(x2 + 1, y0 + 1 + kBarHeight, 108, kBarHeight)}))
                << "a full bar has no empty part";
        }
        if (c.manaFilled == 0) {
            EXPECT_EQ(mana, (std::vector<Rect>{Rect(x2 + 1, y0 + 1 + kBarHeight, 108, kBarHeight)}))
                << "an empty bar has no filled part";
        }
    }
}

// A player's level shows whatever the option says.
TEST_F(UIActorDescriptionTest, APlayersLevelShowsEvenWithTheMonsterLevelOptionOff)
{
    gEngine->GetOptions()->SetBool(Options::showMonsterLevelOnRollover, false);
    UIActorDescription box;
    box.SetActor(hero->GetObjectId());
    box.SetNameOnly(false);
    box.Update(16);
    DrawBox(box, Vec2(512, 5));
    const std::string digits = std::to_string(hero->GetCharLevel());
    const std::u16string level(digits.begin(), digits.end());
    const std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), level), texts.end()) << "level " << digits;
}

// The level shows for a monster only with the option on, 6 pixels into the
// level piece for one digit, 3 for two and 2 for three; without it the left
// filler covers the place.
TEST_F(UIActorDescriptionTest, TheLevelShowsWithTheOptionAtItsDigitsOffset)
{
    UIActorDescription box;
    box.SetActor(satyr->GetObjectId());
    const Vec2 anchor(512, 5);
    const float y0 = 5 + kCorner + 16 + kCorner - 1;
    const float x1 = anchor.x - kStripWidth / 2 + 10;

    gEngine->GetOptions()->SetBool(Options::showMonsterLevelOnRollover, false);
    satyr->SetCharLevel(7);
    box.Update(16);
    DrawBox(box, anchor);
    std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"7"), texts.end()) << "no level without the option";
    EXPECT_TRUE(Has(RectsAt(y0 + 1, 14), Rect(x1 + 3, y0 + 1, 16, 14))) << "the left filler";

    gEngine->GetOptions()->SetBool(Options::showMonsterLevelOnRollover, true);
    struct Case
    {
        unsigned level;
        const char16_t* text;
        float in;
    };
    const Case cases[] = {{7, u"7", 6}, {42, u"42", 3}, {100, u"100", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        satyr->SetCharLevel(c.level);
        box.Update(16);
        DrawBox(box, anchor);
        texts = DrawnTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::u16string(c.text)), texts.end());
        // The level box is 18 wide and one 8-pixel line high.
        EXPECT_TRUE(Has(RectsAt(y0 + 1, 8), Rect(x1 + c.in, y0 + 1, 18, 8)));
        EXPECT_FALSE(Has(RectsAt(y0 + 1, 14), Rect(x1 + 3, y0 + 1, 16, 14))) << "no filler under the level";
    }
}

// Non-player characters show the name box alone: no strip is drawn and only
// the frame is hit.
TEST_F(UIActorDescriptionTest, NameOnlyShowsNoStripAndHitsOnlyTheFrame)
{
    UIActorDescription box;
    box.SetActor(satyr->GetObjectId());
    box.Update(16);
    const Vec2 anchor(512, 5);
    const float y0 = 5 + kCorner + 16 + kCorner - 1;
    InputDevice::MouseEvent onFrame;
    onFrame.x = anchor.x;
    onFrame.y = 10;
    InputDevice::MouseEvent onStrip;
    onStrip.x = anchor.x - kStripWidth / 2 + 2;
    onStrip.y = y0 + 5;
    InputDevice::MouseEvent below;
    below.x = anchor.x;
    below.y = y0 + 40;

    for (bool nameOnly : {false, true}) {
        SCOPED_TRACE(nameOnly);
        box.SetNameOnly(nameOnly);
        DrawBox(box, anchor);
        const bool stripDrawn = !RectsAt(y0, 20).empty();
        EXPECT_EQ(stripDrawn, !nameOnly);
        EXPECT_EQ(RectsAt(y0 + 1, kBarHeight).empty(), nameOnly);
        EXPECT_TRUE(box.HitTest(onFrame, anchor));
        EXPECT_EQ(box.HitTest(onStrip, anchor), !nameOnly);
        EXPECT_FALSE(box.HitTest(below, anchor));
    }
}

// With the mouse on the box it fades to 0.3 over 250 ms, tinted; off it,
// it comes back to full opacity over 250 ms and is drawn plainly again.
TEST_F(UIActorDescriptionTest, TheBoxFadesBetweenFullAndThreeTenthsIn250Ms)
{
    UIActorDescription box;
    box.SetActor(satyr->GetObjectId());
    box.Update(300);
    EXPECT_FALSE(box.IsTinted());
    EXPECT_FLOAT_EQ(box.GetOpacity(), 1.0f);

    box.SetFaded(true);
    box.Update(125);
    EXPECT_TRUE(box.IsTinted());
    EXPECT_NEAR(box.GetOpacity(), 0.65f, 1e-5f);
    box.SetFaded(true);
    EXPECT_NEAR(box.GetOpacity(), 0.65f, 1e-5f) << "the same state restarts nothing";
    box.Update(125);
    EXPECT_TRUE(box.IsTinted());
    EXPECT_FLOAT_EQ(box.GetOpacity(), 0.3f);
    DrawBox(box, Vec2(512, 5));
    bool tintedPiece = false;
    for (const NullDeviceCall& call : ShapesOf(control))
        if (call.name == "DrawTexturedRect" && std::abs(ColorOf(call).alpha - 0.3f) < 0.01f)
            tintedPiece = true;
    EXPECT_TRUE(tintedPiece) << "the pieces are drawn at the faded opacity";

    box.SetFaded(false);
    box.Update(50);
    EXPECT_NEAR(box.GetOpacity(), 0.3f + 0.7f * 0.2f, 1e-5f);
    box.Update(200);
    EXPECT_FALSE(box.IsTinted());
    EXPECT_FLOAT_EQ(box.GetOpacity(), 1.0f);
}

// The in-game screen describes and outlines the monster under the mouse;
// hovering another one moves the outline, and a destroyed actor is
// forgotten.
TEST_F(UIActorDescriptionTest, TheMonsterUnderTheMouseIsDescribedAndOutlined)
{
    Character* goblin = Spawn(kGoblin, Vec3(7, 0, 13));
    ASSERT_NE(goblin, nullptr);
    goblin->SetTeam(TeamManager::DefaultMonsterTeam());
    const auto over = [this](Character& who) {
        WorldVec3 body = who.GetPathPosition();
        body.TranslateInRegion(Vec3(0, 0.3f, 0));
        MoveTo(body);
    };

    over(*satyr);
    EXPECT_EQ(ui->GetActorDescription().GetActor(), satyr->GetObjectId());
    EXPECT_FALSE(ui->GetActorDescription().IsNameOnly());
    EXPECT_EQ(ui->GetActorHighlighter().GetHovered(), satyr->GetObjectId());

    EXPECT_TRUE(satyr->IsHighlighted());

    over(*goblin);
    EXPECT_EQ(ui->GetActorDescription().GetActor(), goblin->GetObjectId());
    EXPECT_EQ(ui->GetActorHighlighter().GetHovered(), goblin->GetObjectId());
    EXPECT_FALSE(satyr->IsHighlighted()) << "the old outline goes";
    EXPECT_TRUE(goblin->IsHighlighted());

    MoveTo(At(10, 16));
    EXPECT_EQ(ui->GetActorDescription().GetActor(), 0u);
    EXPECT_EQ(ui->GetActorHighlighter().GetHovered(), 0u);
    EXPECT_FALSE(goblin->IsHighlighted());

    UIActorHighlighter highlighter;
    highlighter.SetHovered(goblin->GetObjectId());
    highlighter.SetSecondary(satyr->GetObjectId());
    const uint32_t gone = goblin->GetObjectId();
    world.RemoveEntity(goblin);
    ObjectManager::Get()->DestroyObjectEx(goblin, __FILE__, __LINE__);
    highlighter.SetHovered(gone);
    EXPECT_EQ(highlighter.GetHovered(), 0u) << "a destroyed actor is not held";
    highlighter.ClearAll();
    EXPECT_EQ(highlighter.GetSecondary(), 0u);
    // The hero under the mouse: its id held without an outline.
    highlighter.HoldWithoutHighlight(hero);
    EXPECT_EQ(highlighter.GetHovered(), hero->GetObjectId());
    highlighter.HoldWithoutHighlight(nullptr);
    EXPECT_EQ(highlighter.GetHovered(), 0u);
}

// A character that is no player shows its extra description on a line of
// its own under its name, in blue; without one the box keeps a single line.
TEST_F(UIActorDescriptionTest, AnExtraDescriptionFollowsTheNameOnALineOfItsOwn)
{
    DescribedNpc* ferryman = SpawnFerryman(7, 13);
    ASSERT_NE(ferryman, nullptr);
    struct Case
    {
        const char* name;
        std::u16string extra;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"no extra description", u"", {u"Ferryman"}},
        {"an extra description", u"Keeper of the ford", {u"Ferryman", u"Keeper of the ford"}},
    };
    const Vec2 anchor(512, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ferryman->extra = c.extra;
        UIActorDescription box;
        box.SetActor(ferryman->GetObjectId());
        box.SetNameOnly(true);
        box.Update(16);
        DrawBox(box, anchor);
        EXPECT_EQ(DrawnTexts(), c.lines);
        EXPECT_EQ(box.GetNameBox().GetHeight(), 16 * static_cast<int>(c.lines.size())) << "one 16-pixel line each";
        InputDevice::MouseEvent onSecondLine;
        onSecondLine.x = anchor.x;
        onSecondLine.y = anchor.y + kCorner + 16 + kCorner + 2;
        EXPECT_EQ(box.HitTest(onSecondLine, anchor), c.lines.size() == 2) << "the frame grows by the line";
    }
    bool blue = false;
    for (const NullDeviceCall& call : control->GetCalls())
        if (call.text == u"Keeper of the ford" && call.values.size() >= 6 &&
            static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw) {
            const unsigned color = static_cast<unsigned>(call.values[5]);
            blue = ((color >> 16) & 0xFF) < 80 && ((color >> 8) & 0xFF) > 150 && (color & 0xFF) > 190;
        }
    EXPECT_TRUE(blue) << "the extra line is drawn in blue";
}

// An NPC under the mouse gets its name box alone, extra line included: no
// strip, no bars, no level.
TEST_F(UIActorDescriptionTest, AnNpcUnderTheMouseIsNamedAlone)
{
    DescribedNpc* ferryman = SpawnFerryman(7, 13);
    ASSERT_NE(ferryman, nullptr);
    ferryman->extra = u"Keeper of the ford";
    // Something to say makes it worth pointing at.
    records.Record("Records/Dialog/Greeting.dbr", {{"defaultDialogTextTag", std::string("tagHello")}});
    Mount();
    ferryman->Dialog_ReplaceStatic("Records/Dialog/Greeting.dbr", nullptr, false);
    ASSERT_TRUE(ferryman->IsOfInterest());
    gEngine->GetOptions()->SetBool(Options::showMonsterLevelOnRollover, true);
    StepFrames(1, 16);
    Over(*ferryman);
    EXPECT_EQ(ui->GetActorDescription().GetActor(), ferryman->GetObjectId());
    EXPECT_TRUE(ui->GetActorDescription().IsNameOnly());
    ui->Update();
    Draw();
    const std::vector<std::u16string> texts = DrawnTexts();
    const auto drawn = [&texts](const std::u16string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(drawn(u"Ferryman"));
    EXPECT_TRUE(drawn(u"Keeper of the ford"));
    const std::string digits = std::to_string(ferryman->GetCharLevel());
    EXPECT_FALSE(drawn(std::u16string(digits.begin(), digits.end()))) << "no level";
    for (const Rect& rect : DrawnRects())
        EXPECT_NE(rect.height, kBarHeight) << "no bar at " << rect.x << ", " << rect.y;

    Over(*satyr);
    EXPECT_EQ(ui->GetActorDescription().GetActor(), satyr->GetObjectId());
    EXPECT_FALSE(ui->GetActorDescription().IsNameOnly()) << "a monster gets its strip back";
}

// Only the actor the highlighter holds is outlined: a new actor takes the
// outline from the old one, the same actor again keeps it, the hero's foe
// keeps its own while the hovered one changes, and clearing leaves none lit.
TEST_F(UIActorDescriptionTest, TheHighlighterOutlinesOnlyTheActorsItHolds)
{
    Character* goblin = Spawn(kGoblin, Vec3(7, 0, 13));
    ASSERT_NE(goblin, nullptr);
    UIActorHighlighter highlighter;
    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool satyrLit;
        bool goblinLit;
        bool heroLit;
    };
    const Step steps[] = {
        {"hover the satyr", [&] { highlighter.SetHovered(satyr->GetObjectId()); }, true, false, false},
        {"hover the goblin", [&] { highlighter.SetHovered(goblin->GetObjectId()); }, false, true, false},
        {"the goblin again", [&] { highlighter.SetHovered(goblin->GetObjectId()); }, false, true, false},
        {"the satyr as an object", [&] { highlighter.SetHoveredActor(satyr); }, true, false, false},
        {"nothing under the mouse", [&] { highlighter.SetHoveredActor(nullptr); }, false, false, false},
        {"the goblin as the foe", [&] { highlighter.SetSecondary(goblin->GetObjectId()); }, false, true, false},
        {"the satyr hovered beside it", [&] { highlighter.SetHovered(satyr->GetObjectId()); }, true, true, false},
        {"the hero held unlit", [&] { highlighter.HoldWithoutHighlight(hero); }, false, true, false},
        {"an id of nothing", [&] { highlighter.SetHovered(0xFFFFFF0u); }, false, true, false},
        {"the foe changes", [&] { highlighter.SetSecondary(satyr->GetObjectId()); }, true, false, false},
        {"all cleared", [&] { highlighter.ClearAll(); }, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(satyr->IsHighlighted(), step.satyrLit);
        EXPECT_EQ(goblin->IsHighlighted(), step.goblinLit);
        EXPECT_EQ(hero->IsHighlighted(), step.heroLit);
    }
}

} // namespace
} // namespace GAME
