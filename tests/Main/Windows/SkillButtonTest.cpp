/*
 * Checks what skill icons and skill buttons draw and what rollover they give, using a hero who has
 * the skill Strike. Pictures are judged by the rectangles and colours that reach the null canvas,
 * so the recorded calls are cleared before a render that is to be measured. Icons and buttons are
 * given a skill by id, and the tests cover what happens when that id is repeated, names something
 * else or outlives its skill. The button tests then combine mouse, disabled, pressed and tint
 * states and read the rollover's anchor after a render.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Windows/UISkillButton.h"
#include "Main/Windows/UISkillIcon.h"
#include "SkillsWindowFixture.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

using SkillButtonTest = SkillsWindowFixture;

// Strike's up picture is 32 x 32, its down picture 30 x 30.
TEST_F(SkillButtonTest, IconsDrawTheirPictureCentredOrAtTheirCorner)
{
    ASSERT_NE(Start(1, 0), nullptr);
    const uint32_t strike = hero->FindSkillId(kStrike);
    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    UISkillIcon centred;
    UISkillButtonIcon cornered;
    UISkillButtonPressedIcon pressed;
    struct Case
    {
        const char* name;
        UISkillIcon* icon;
        Rect drawn;
    };
    // All three are drawn at (100, 100). The centred one moves back by half its picture, 100 - 32
    // / 2 = 84; the others keep the point as their corner.
    for (const Case& c : {Case{"centred up picture", &centred, Rect(84, 84, 32, 32)},
                          Case{"up picture at the corner", &cornered, Rect(100, 100, 32, 32)},
                          Case{"down picture at the corner", &pressed, Rect(100, 100, 30, 30)}}) {
        SCOPED_TRACE(c.name);
        c.icon->SetSkill(strike);
        Clear();
        c.icon->Render(canvas, Vec2(100, 100), 1.0f);
        // Compares the whole list, so a second draw of the picture would fail as well.
        EXPECT_EQ(DrawnRects(), std::vector<Rect>{c.drawn});
    }
}

TEST_F(SkillButtonTest, TheSameSkillTwiceReloadsNothingAndAGoneSkillHasNoPicture)
{
    ASSERT_NE(Start(1, 0), nullptr);
    const uint32_t strike = hero->FindSkillId(kStrike);
    UISkillIcon icon;
    icon.SetSkill(strike);
    ASSERT_TRUE(icon.GetBitmap().HasTexture());
    // Dropped behind the icon's back: only a reload would bring it back.
    icon.GetBitmap().SetTexture(std::string());
    icon.SetSkill(strike);
    EXPECT_FALSE(icon.GetBitmap().HasTexture()) << "the same id again loads nothing";

    // The hero's id belongs to a living object that is no skill, so the lookup has to check the
    // kind of object and not just its existence.
    icon.SetSkill(hero->GetObjectId());
    EXPECT_FALSE(icon.GetBitmap().HasTexture()) << "an id that names no skill gives no picture";
    // This loads again because the id differs from the hero's id set just before.
    icon.SetSkill(strike);
    EXPECT_TRUE(icon.GetBitmap().HasTexture());

    UISkillButton button;
    button.LoadFromRecord("Records/Test/Skills/Button1.dbr");
    button.SetSkill(strike);
    // Shows that the button has a rollover while the skill lives, so the empty one further down is
    // due to the skill being gone.
    UIRolloverRequest request;
    button.GetRollover(request);
    EXPECT_FALSE(request.lines.empty());
    ObjectManager::Get()->DestroyObjectEx(SkillOf(kStrike), __FILE__, __LINE__);
    // Setting the same id again would load nothing, so the reload has to be asked for directly.
    icon.ReloadTexture();
    EXPECT_FALSE(icon.GetBitmap().HasTexture()) << "a gone skill gives no picture";
    UIRolloverRequest gone;
    button.GetRollover(gone);
    EXPECT_TRUE(gone.lines.empty()) << "a gone skill gives no rollover";
}

// The button at (100, 300) draws its icon 4 in: the up picture, again
// through additive blending as a highlight or tint, or the down picture.
TEST_F(SkillButtonTest, HoverHighlightTintAndPressedFaceFollowTheButtonsState)
{
    ASSERT_NE(Start(1, 0), nullptr);
    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    const Rect up(104, 304, 32, 32);
    const Rect down(104, 304, 30, 30);
    const Color tint(0.2f, 0.4f, 0.6f, 1.0f);
    struct Case
    {
        const char* name;
        bool over;
        bool disabled;
        bool pressed;
        bool tinted;
        std::vector<Rect> icons;
        Color second;
    };
    const Color shade(0.5f, 0.5f, 0.5f, 1.0f);
    // The order of precedence: a pressed button shows the down picture alone, without highlight or
    // tint. Otherwise the mouse highlight replaces the tint, so two pictures are drawn and not
    // three. Disabling removes the highlight but not the tint, which is why a disabled, tinted
    // button under the mouse shows the tint. The colour of a case with one picture is not
    // compared.
    const Case cases[] = {
        {"plain", false, false, false, false, {up}, Color()},
        {"tinted", false, false, false, true, {up, up}, tint},
        {"under the mouse", true, false, false, false, {up, up}, shade},
        {"under the mouse and tinted", true, false, false, true, {up, up}, shade},
        {"disabled under the mouse", true, true, false, false, {up}, Color()},
        {"disabled under the mouse, tinted", true, true, false, true, {up, up}, tint},
        {"pressed", false, false, true, false, {down}, Color()},
        {"pressed and tinted", true, false, true, true, {down}, Color()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case, so no hover or tint is left from the one before.
        UISkillButton button;
        button.LoadFromRecord("Records/Test/Skills/Button1.dbr");
        button.SetSkill(hero->FindSkillId(kStrike));
        EXPECT_EQ(button.GetSkillName(), kStrike);
        button.SetDisabled(c.disabled, false);
        button.SetPressed(c.pressed);
        button.SetTint(tint);
        button.SetTintOn(c.tinted);
        // (120, 320) lies inside the 40 x 40 button at (100, 300); (10, 10) is well outside it.
        button.HandleMouseEvent(Mouse(c.over ? 120.0f : 10.0f, c.over ? 320.0f : 10.0f, 0), Vec2(), nullptr);
        Clear();
        button.Render(canvas, Vec2(), 1.0f);
        std::vector<NullDeviceCall> icons;
        // The button's own face is 40 wide and its icon pictures are 30 or 32, so the width keeps
        // just the icon's draws, in drawing order.
        for (const NullDeviceCall& call : ShapesOf(control))
            if (RectOf(call).width < 40.0f)
                icons.push_back(call);
        ASSERT_EQ(icons.size(), c.icons.size());
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(RectOf(icons[i]), c.icons[i]) << i;
        // The second draw is the highlight or tint over the plain picture; its colour tells which
        // of the two it was.
        if (icons.size() == 2) {
            const Color drawn = ColorOf(icons[1]);
            EXPECT_NEAR(drawn.red, c.second.red, 1e-3f);
            EXPECT_NEAR(drawn.green, c.second.green, 1e-3f);
            EXPECT_NEAR(drawn.blue, c.second.blue, 1e-3f);
        }
    }
}

// The rollover is the skill's full description with the reasons the pane
// found, anchored where the button was last drawn.
TEST_F(SkillButtonTest, TheRolloverIsTheSkillsDescriptionAnchoredAtTheButton)
{
    ASSERT_NE(Start(1, 0), nullptr);
    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    UISkillButton button;
    button.LoadFromRecord("Records/Test/Skills/Button1.dbr");
    button.SetSkill(hero->FindSkillId(kStrike));
    // Rendered before the rollover is asked for, since drawing sets the anchor: (100, 300) moved
    // by (7, 9) gives (107, 309).
    button.Render(canvas, Vec2(7, 9), 1.0f);
    UIRolloverRequest request;
    button.GetRollover(request);
    ASSERT_FALSE(request.lines.empty());
    EXPECT_EQ(request.placement, 2);
    EXPECT_EQ(request.widthMode, 1);
    EXPECT_EQ(request.sampleText, u"The quick brown fox jumped over the lazy dog");
    EXPECT_EQ(request.anchorRect, Rect(107, 309, 40, 40));

    UISkillButton nameless;
    nameless.LoadFromRecord(std::string());
    EXPECT_EQ(nameless.GetSkillName(), "");
    // A new request, because the first one already holds lines and could not show that none were
    // added.
    UIRolloverRequest none;
    nameless.GetRollover(none);
    EXPECT_TRUE(none.lines.empty()) << "no skill, no rollover";
}

} // namespace
} // namespace GAME
