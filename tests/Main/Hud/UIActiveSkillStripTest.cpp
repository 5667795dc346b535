#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Object.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "HudWorldFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIActiveSkillIcon.h"
#include "Main/Hud/UIActiveSkillStrip.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

// A skill whose showing on the strip a test switches.
class StripShownSkill : public Skill
{
    GAME_DECLARE_CLASS(StripShownSkill)

public:
    bool HasIconDisplay(uint32_t /*characterId*/) const override { return shown; }
    bool IsTempTrackable(uint32_t /*characterId*/) const override { return shown; }
    void CreateUISkillHeading(std::vector<GameTextLine>& lines) const override
    {
        lines.emplace_back(GameTextClassSkillName, u"Aura of tests", false);
    }

    bool shown = true;
};

GAME_REGISTER_CLASS(StripShownSkill, Skill)

namespace {

class UIActiveSkillStripTest : public HudWorldTest
{
protected:
    static constexpr const char* kStrip = "Records/Test/Hud/StatusIcons.dbr";
    static constexpr const char* kAura = "Records/Skills/TestAura.dbr";
    static constexpr const char* kWard = "Records/Skills/TestWard.dbr";

    void SetUp() override
    {
        records.Record(kStrip, {{"activeHudAreaX", 300},
                                {"activeHudAreaY", 20},
                                {"activeHudAreaSizeX", 200},
                                {"activeHudAreaSizeY", 40},
                                {"iconHorizSpace", 5}});
        records.Record(kAura, {{"Class", std::string("StripShownSkill")},
                               {"skillUpBitmapName", std::string("UI/Test/AuraUp.tex")}});
        records.Record(kWard, {{"Class", std::string("StripShownSkill")},
                               {"skillUpBitmapName", std::string("UI/Test/WardUp.tex")}});
        ASSERT_NO_FATAL_FAILURE(HudWorldTest::SetUp());
        WriteTexture("UI/Test/AuraUp.tex", 40, 40);
        WriteTexture("UI/Test/WardUp.tex", 50, 30);
        strip.SetInGameUI(ui.get());
        strip.LoadFromRecord(kStrip);
    }

    StripShownSkill* Make(const char* record)
    {
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<StripShownSkill>(record);
    }
    std::vector<uint32_t> Shown() const
    {
        std::vector<uint32_t> ids;
        for (const auto& icon : strip.GetIcons())
            ids.push_back(icon->GetSkill());
        return ids;
    }

    UIActiveSkillStrip strip;
};

// A running aura and a skill granted by an item each get one icon, in the
// order they first appeared, at 60 % of the skill's button picture; a skill
// in both the active and the item list gets one. Icons sit side by side,
// each its own width plus the spacing apart.
TEST_F(UIActiveSkillStripTest, OneIconPerRunningSkillSpacedByItsOwnWidth)
{
    StripShownSkill* aura = Make(kAura);
    ASSERT_NE(aura, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.AddToActiveList(aura);
    skills.AddItemSkill(Make(kWard)->GetObjectId(), 1, "", 0);
    ASSERT_EQ(skills.GetUIItemSkillList().size(), 1u);
    const uint32_t ward = skills.GetUIItemSkillList()[0];
    // The item's skill runs as an active one too.
    skills.AddToActiveList(ObjectManager::Get()->GetObject<Skill>(ward));

    strip.Update(16);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{aura->GetObjectId(), ward}));
    strip.Update(16);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{aura->GetObjectId(), ward})) << "kept while reported";

    EXPECT_NEAR(strip.GetIcons()[0]->GetSize().x, 24.0f, 1e-4f);
    EXPECT_NEAR(strip.GetIcons()[0]->GetSize().y, 24.0f, 1e-4f);
    EXPECT_NEAR(strip.GetIcons()[1]->GetSize().x, 30.0f, 1e-4f);
    EXPECT_NEAR(strip.GetIcons()[1]->GetSize().y, 18.0f, 1e-4f);
    control->ClearCalls();
    strip.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(10, 600), 1.0f);
    EXPECT_EQ(DrawnRects(), (std::vector<Rect>{Rect(310, 620, 24, 24), Rect(310 + 24 + 5, 620, 30, 18)}));
    EXPECT_TRUE(strip.IsOverIcon(Vec2(340, 625), Vec2()));
    EXPECT_FALSE(strip.IsOverIcon(Vec2(336, 625), Vec2())) << "the gap between the icons";

    UIRolloverRequest request;
    strip.GetIcons()[0]->GetRollover(request);
    EXPECT_EQ(request.size[0], 180.0f);
    EXPECT_EQ(request.placement, 3);
    EXPECT_EQ(request.widthMode, 1);
    EXPECT_EQ(request.sampleText, u"The quick brown fox jumped over the lazy dog");
    ASSERT_EQ(request.lines.size(), 1u);
    EXPECT_EQ(request.lines.front().text, u"Aura of tests");
    EXPECT_EQ(request.anchorRect, Rect(310, 620, 24, 24));
}

// An aura switched off goes in the next update; on again it joins at the
// right end. A skill destroyed meanwhile loses its icon.
TEST_F(UIActiveSkillStripTest, IconsLeaveWithTheirSkillAndComeBackAtTheEnd)
{
    StripShownSkill* aura = Make(kAura);
    StripShownSkill* ward = Make(kWard);
    ASSERT_TRUE(aura != nullptr && ward != nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.AddToActiveList(aura);
    skills.AddToActiveList(ward);
    strip.Update(16);
    ASSERT_EQ(Shown(), (std::vector<uint32_t>{aura->GetObjectId(), ward->GetObjectId()}));

    aura->shown = false;
    strip.Update(16);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{ward->GetObjectId()}));
    aura->shown = true;
    strip.Update(16);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{ward->GetObjectId(), aura->GetObjectId()}));

    skills.RemoveFromActiveList(ward);
    ObjectManager::Get()->DestroyObjectEx(ward, __FILE__, __LINE__);
    strip.Update(16);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{aura->GetObjectId()}));
}

// The game rules' calls reach the HUD's strip: a fired skill's icon shows,
// its end removes it; the HUD counts the icons as part of itself.
TEST_F(UIActiveSkillStripTest, TheHudShowsAndHidesTheSkillsTheRulesName)
{
    StripShownSkill* ward = Make(kWard);
    ASSERT_NE(ward, nullptr);
    UIPlayerHud& hud = *ui->GetPlayerHud();
    hud.ShowActiveSkill(ward->GetObjectId());
    hud.ShowActiveSkill(ward->GetObjectId());
    ASSERT_EQ(hud.GetActiveSkillStrip().GetIcons().size(), 1u);
    hud.HideActiveSkill(ward->GetObjectId());
    EXPECT_TRUE(hud.GetActiveSkillStrip().GetIcons().empty());
}

} // namespace
} // namespace GAME
