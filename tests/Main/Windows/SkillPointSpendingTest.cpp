#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "SkillsWindowFixture.h"

namespace GAME {

// The tier sound of the test records: counts what it is asked to play.
class SkillsTierSound : public SoundPak
{
    GAME_DECLARE_CLASS(SkillsTierSound)

public:
    void Play2D(bool /*ensureLoaded*/) override { ++plays; }
    static int plays;
};

GAME_REGISTER_CLASS(SkillsTierSound, SoundPak)

int SkillsTierSound::plays = 0;

namespace {

const Vec2 kUndo(580, 520);

class SkillPointSpendingTest : public SkillsWindowFixture
{
protected:
    void SetUp() override
    {
        SkillsWindowFixture::SetUp();
        SkillsTierSound::plays = 0;
    }

    void TearDown() override
    {
        window.reset();
        SkillsWindowFixture::TearDown();
    }

    UISkillPane* Tree() const { return dynamic_cast<UISkillPane*>(window->GetPane(0)); }
    unsigned LevelOf(const char* record) const { return static_cast<unsigned>(SkillOf(record)->GetSkillLevel()); }
    // A click on the skill button of that index, then the frame's update.
    void ClickSkill(int index)
    {
        Click(*window, SkillButtonCentre(index));
        window->Update(16);
    }
    void StartVisit()
    {
        window->SetVisible(false);
        window->SetReallocationMode(true);
        window->SetVisible(true);
    }

    // The side of the square frame drawn around the skill button of that index (41 gray,
    // 42 red, 43 green, 44 blue, 45 gold); 0 when none is drawn there.
    int DrawnFrameAround(int index)
    {
        Clear();
        window->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        const Vec2 centre = SkillButtonCentre(index);
        for (const Rect& rect : DrawnRects())
            if (rect.width == rect.height && rect.width >= 41.0f && rect.width <= 45.0f &&
                std::abs(rect.x + rect.width * 0.5f - centre.x) < 3.0f &&
                std::abs(rect.y + rect.height * 0.5f - centre.y) < 3.0f)
                return static_cast<int>(rect.width);
        return 0;
    }

    std::unique_ptr<UIWindowSkills> window;
};

// Points bought since the window was shown all go back with undo, and the
// mastery becomes unlearned again.
TEST_F(SkillPointSpendingTest, ThreePointsBoughtAndUndoneComeBack)
{
    ASSERT_NE(Start(1, 5), nullptr);
    window = OpenWindow();
    Click(*window, kSkillsFirstMastery);
    window->Update(16);
    ASSERT_NE(Tree(), nullptr);
    EXPECT_TRUE(Tree()->GetUndoButton().IsDisabled());

    EXPECT_EQ(DrawnFrameAround(1), 41) << "gray: no mastery level";
    ClickSkill(1);
    EXPECT_EQ(LevelOf(kStrike), 0u) << "Strike waits for the mastery";
    ClickSkill(0);
    ClickSkill(1);
    ClickSkill(1);
    EXPECT_EQ(LevelOf(kWarfare), 1u);
    EXPECT_EQ(LevelOf(kStrike), 2u);
    EXPECT_EQ(hero->GetSkillPoints(), 2u);
    EXPECT_EQ(hero->GetSkillManager().GetSkillMasteriesActive(), 1u);
    EXPECT_FALSE(Tree()->GetUndoButton().IsDisabled());
    EXPECT_EQ(DrawnFrameAround(1), 43) << "green: a point can go in";

    Click(*window, kUndo);
    window->Update(16);
    EXPECT_EQ(DrawnFrameAround(1), 41) << "gray again";
    EXPECT_EQ(LevelOf(kWarfare), 0u);
    EXPECT_EQ(LevelOf(kStrike), 0u);
    EXPECT_EQ(hero->GetSkillPoints(), 5u);
    EXPECT_TRUE(Tree()->GetUndoButton().IsDisabled());
    EXPECT_TRUE(Tree()->IsMasteryUnlearned());
}

// Two points reclaimed at 100 and 250 gold; undo buys them back, refunds
// both costs and leaves the count of reclamations as it was.
TEST_F(SkillPointSpendingTest, TwoPointsReclaimedAndUndoneAreRefunded)
{
    ASSERT_NE(Start(1, 0, 1000), nullptr);
    SkillOf(kWarfare)->SetSkillLevel(2);
    SkillOf(kStrike)->SetSkillLevel(3);
    window = OpenWindow();
    StartVisit();
    ASSERT_NE(Tree(), nullptr);
    ClickSkill(1);
    ClickSkill(1);
    SkillManager& skills = hero->GetSkillManager();
    EXPECT_EQ(LevelOf(kStrike), 1u);
    EXPECT_EQ(hero->GetSkillPoints(), 2u);
    EXPECT_EQ(hero->GetCurrentMoney(), 650u);
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 2u);
    EXPECT_EQ(Tree()->GetReclaimedCounter(), -2);
    ClickSkill(0);
    EXPECT_EQ(LevelOf(kWarfare), 2u) << "a mastery is never reclaimed here";

    Click(*window, kUndo);
    EXPECT_EQ(LevelOf(kStrike), 3u);
    EXPECT_EQ(hero->GetSkillPoints(), 0u);
    EXPECT_EQ(hero->GetCurrentMoney(), 1000u);
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 0u);
    EXPECT_EQ(Tree()->GetReclaimedCounter(), 0);
    EXPECT_FALSE(Tree()->IsChanged());
}

// The handler itself, past the disabled buttons: a reclamation the gold
// does not cover restores the level and changes nothing else; a skill
// without a level gives nothing back.
TEST_F(SkillPointSpendingTest, AReclamationThatCannotBePaidOrHasNothingToTakeChangesNothing)
{
    ASSERT_NE(Start(1, 0, 50), nullptr);
    SkillOf(kWarfare)->SetSkillLevel(2);
    SkillOf(kStrike)->SetSkillLevel(3);
    window = OpenWindow();
    StartVisit();
    UISkillPane* pane = Tree();
    ASSERT_NE(pane, nullptr);
    struct Case
    {
        const char* name;
        int index;
        const char* skill;
        unsigned level;
    };
    for (const Case& c : {Case{"not enough gold", 1, kStrike, 3}, Case{"no level", 3, kCleave, 0}}) {
        SCOPED_TRACE(c.name);
        pane->OnButtonEvent(UIButtonListener::EventPressed, pane->GetEntries()[c.index].button.get());
        EXPECT_EQ(LevelOf(c.skill), c.level);
        EXPECT_EQ(hero->GetSkillPoints(), 0u);
        EXPECT_EQ(hero->GetCurrentMoney(), 50u);
        EXPECT_EQ(hero->GetSkillManager().GetSkillReclamationPointsUsed(), 0u);
        EXPECT_EQ(pane->GetEntries()[c.index].pointsChanged, 0);
        EXPECT_FALSE(pane->IsChanged());
    }
}

// Showing the window again commits what was bought.
TEST_F(SkillPointSpendingTest, APointBoughtStaysAfterTheWindowIsShownAgain)
{
    ASSERT_NE(Start(1, 3), nullptr);
    SkillOf(kWarfare)->SetSkillLevel(1);
    window = OpenWindow();
    ClickSkill(1);
    EXPECT_FALSE(Tree()->GetUndoButton().IsDisabled());
    window->SetVisible(false);
    window->SetVisible(true);
    EXPECT_TRUE(Tree()->GetUndoButton().IsDisabled());
    Click(*window, kUndo);
    window->Update(16);
    EXPECT_EQ(LevelOf(kStrike), 1u);
    EXPECT_EQ(hero->GetSkillPoints(), 2u);
}

// Tier levels 1 and 4: the points that raise the mastery to them play the
// tier sound, the others nothing.
TEST_F(SkillPointSpendingTest, ThePointThatOpensATierPlaysTheTierSoundOnce)
{
    ASSERT_NE(Start(1, 6), nullptr);
    window = OpenWindow();
    Click(*window, kSkillsFirstMastery);
    window->Update(16);
    ASSERT_NE(Tree(), nullptr);
    ASSERT_NE(Tree()->GetTierSound(), nullptr);
    std::vector<int> plays;
    for (int point = 0; point < 5; ++point) {
        ClickSkill(0);
        plays.push_back(SkillsTierSound::plays);
    }
    EXPECT_EQ(LevelOf(kWarfare), 5u);
    EXPECT_EQ(plays, (std::vector<int>{1, 1, 1, 2, 2}));
    ClickSkill(1);
    EXPECT_EQ(SkillsTierSound::plays, 2) << "other skills play nothing";
}

} // namespace
} // namespace GAME
