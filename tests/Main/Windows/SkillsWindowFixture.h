#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Rect.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullDevice.h"

namespace GAME {

class Player;
class Skill;
class UIWidget;
class UIWindowSkills;

// A headless engine over skills written by our record writer and a skills
// window laid out for them.
//
// Two masteries: Warfare (enumeration 7, skill tree 0) with Strike (tier 1),
// Strike's modifier Feint, Cleave (tier 1, needs Strike) and Fury (tier 2),
// and Defense (enumeration 6, skill tree 1) with Guard. Tier levels 1, 4,
// 10, 16, 24, 32. Skills have at most four levels; reclaiming costs 100 gold
// for the first point and 250 for each later one.
//
// The window sits at (100, 50) and is 600 x 500; both pages at (10, 40) of
// it. On the skill tree the buttons are 40 x 40 at x = 20, 100, 180, 260,
// 340 and y = 300 (mastery, Strike, Feint, Cleave, Fury) and a sixth whose
// skill is unknown at (420, 300); Fury's button is round. The frames are
// squares of 41 (gray), 42 (red), 43 (green), 44 (blue) and 45 (gold)
// pixels, the round ones 51 to 55. The undo button is at (440, 420), the
// undo-mastery button at (500, 380), both 60 x 20. On the choice page the
// two mastery buttons are 40 x 40 at (20, 20) and (80, 20). The tab
// buttons are 290 x 33 at (0, 0) and (300, 0) of the window, the close
// button 60 x 20 at (530, 470).
class SkillsWindowFixture : public EngineFixture
{
protected:
    static constexpr const char* kHero = "Records/Test/Skills/Hero.dbr";
    static constexpr const char* kWindow = "Records/Test/Skills/Window.dbr";
    static constexpr const char* kWarfare = "Records/Test/Skills/Warfare.dbr";
    static constexpr const char* kStrike = "Records/Test/Skills/Strike.dbr";
    static constexpr const char* kFeint = "Records/Test/Skills/Feint.dbr";
    static constexpr const char* kCleave = "Records/Test/Skills/Cleave.dbr";
    static constexpr const char* kFury = "Records/Test/Skills/Fury.dbr";
    static constexpr const char* kDefense = "Records/Test/Skills/Defense.dbr";
    static constexpr const char* kGuard = "Records/Test/Skills/Guard.dbr";
    static constexpr const char* kWarfarePane = "Records/Test/Skills/WarfarePane.dbr";
    static constexpr const char* kChoicePane = "Records/Test/Skills/ChoicePane.dbr";
    static constexpr const char* kTierSound = "Records/Test/Skills/TierSound.dbr";
    static constexpr float kWindowX = 100.0f;
    static constexpr float kWindowY = 50.0f;
    static constexpr float kPaneX = 110.0f;
    static constexpr float kPaneY = 90.0f;

    void SetUp() override;
    void TearDown() override;
    // The engine, the rules with their tier levels, and a hero with both
    // trees, masteriesAllowed masteries and the points and gold given.
    Player* Start(unsigned masteriesAllowed, unsigned points, unsigned gold = 0);

    Skill* SkillOf(const char* record) const;
    // The window over the hero, shown.
    std::unique_ptr<UIWindowSkills> OpenWindow();
    // A move to the screen point, then a left press and release there.
    static void Click(UIWidget& widget, const Vec2& point);
    // A left press and release at a screen point, after a move there.
    static InputDevice::MouseEvent Mouse(float x, float y, int type);
    void WriteTexture(const std::string& name, int width, int height);
    std::vector<Rect> DrawnRects() const;
    void Clear() const;

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
    std::unique_ptr<GameEngine> rules;
    Player* hero = nullptr;
    std::unique_ptr<RecordingLocalization> texts;
};

// Screen points of the window: the two masteries of the choice page.
inline const Vec2 kSkillsFirstMastery(150, 130);
inline const Vec2 kSkillsSecondMastery(210, 130);

// The screen centre of the skill button of that index on a skill tree page.
Vec2 SkillButtonCentre(int index);

// Where rect lies in the list, -1 when it is not there.
int IndexOfDrawnRect(const std::vector<Rect>& rects, const Rect& rect);

} // namespace GAME
