#pragma once

// One hero's fight and loot in data/demo's first world with the real program, by the player's
// hand alone: the world looked at on the program's screen (the HUD's life bar, the hero's tunic,
// the satyr's hide, the bar naming the foe under the pointer, the hints at the bottom right), the
// hero walked a stride at a time by clicks on the ground, the satyr killed by the button held on
// it, and what lies about picked up through the labels Alt shows. A step that does not come
// about ends with what the caller's `failed` makes of it (the screen as it was, as a rule).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Support/PlayThrough/ProgramLabels.h"
#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramQuest.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// A place of data/demo's first world, in units, x east and z south.
struct FightPlace
{
    double x = 0.0;
    double z = 0.0;
};
// Where the slab's sword lay, beside the spawn point: a hero that took it stands there.
constexpr FightPlace kFightSlabSword{106.0, 60.0};
// Where a hero enters, and where a fallen one rises (no respawn shrine touched).
constexpr FightPlace kFightSpawn{108.0, 64.0};
// The way from the slab to the middle of the satyr's round (posts at (94, 52), (86, 58),
// (94, 66); the satyr sees 8 units): first north of the crate at (102, 61), whose box would take
// a click on the ground behind it.
constexpr FightPlace kFightToTheSatyrsRound[] = {{99.0, 55.0}, {92.0, 58.0}};
// Where the pointer waits between steps: on the grass in the upper left, away from the hero, the
// loot and the HUD (window pixels).
constexpr double kFightPointerRestX = 150.0;
constexpr double kFightPointerRestY = 150.0;

class ProgramFight
{
public:
    // `failed(step, what)`: the failure a step returns, made by the caller.
    using Failure = std::function<std::string(const std::string& step, const std::string& what)>;
    // Where a ground point, given from the hero's feet, shows in the window: QuestProjectFromHero,
    // given by the caller. Its source links the game's code, which only the program's tests link,
    // and this one sits in a unity batch with sources every test links.
    using Projection = QuestWindowPoint (*)(const QuestOffset& offset);
    // `display`: the screen's, to give the program's window the keyboard.
    ProgramFight(ProgramHand& hand, std::string display, Failure failed, Projection project);

    // One look at the world: the HUD's life bar in the lower left, and outside the HUD the
    // heroes' tunics and the satyr's hide.
    struct WorldLook
    {
        bool taken = false;
        int life = 0;
        int lifeLost = 0;
        int heroPixels = 0;
        double heroX = 0.0;
        double heroY = 0.0;
        int satyrPixels = 0;
        double satyrX = 0.0;
        double satyrY = 0.0;
    };
    WorldLook LookAtWorld();
    // The world with the HUD over it: the life bar, the hero in view.
    bool IsInTheWorld();
    // Pixels of the view (not the HUD) that differ between two looks.
    int ViewChanged(const XwdScreen& a, const XwdScreen& b) const;
    // The view once it has held still for a moment (the hero stopped, the camera with it).
    bool LookWhenStill(XwdScreen& screen);

    // A hint at the bottom right (a first pick-up, a first level gained).
    bool IsAHintShown();
    // The hint of a first pick-up waited for and sent away by its close button. Empty when done.
    std::string CloseThePickUpHint();
    // The sword on the slab beside the spawn point taken by its label, and the hint that brings
    // sent away. Empty when done.
    std::string TakeTheSlabSwordAndCloseTheHint();

    // One stride (a click on the ground at most a few units off) from `heroAt` towards `to`;
    // `heroAt` moves on when the view slid.
    enum class Stride
    {
        Walked,
        Stayed,
        WindowWent,
    };
    Stride StrideTowards(FightPlace& heroAt, const FightPlace& to);

    // From where the slab's sword lay: the hero walks to the satyr's round and kills the satyr by
    // the button held on it, until its first level's hint shows; a hero that falls rises and
    // walks there again. Empty when the satyr fell; what came about is in Trail().
    std::string KillTheSatyr();
    const std::string& Trail() const { return fightTrail; }
    // Where the fight's hero is reckoned to stand: where its last stride took it (a fight moves
    // it a few units more).
    FightPlace HeroAt() const { return fightPlace; }
    // How long the hero may look for the satyr and fight it.
    int fightSeconds = 240;

    // Everything lying in view picked up through the labels Alt shows, nearest the hero first,
    // until Alt shows none. `seen`: how many labels the first look found. Empty when done.
    std::string PickUpTheLoot(size_t& seen);
    // The labels Alt shows, Alt let go and pressed again (and left held).
    std::vector<ScreenLabel> LabelsWithAlt(int seconds, int settleMilliseconds = 1000);

private:
    std::string Failed(const std::string& step, const std::string& what) { return failed(step, what); }
    int HintEdgePixels(const XwdScreen& screen) const;
    std::string TakeTheSlabSword();
    int FoeLifeShown();
    bool PointAtTheSatyr(double& x, double& y);
    void PointAtTheHerosFeet();
    bool WaitForTheLevelHint();
    struct SteelPatch
    {
        int count = 0;
        double x = 0.0;
        double y = 0.0;
    };
    SteelPatch SteelAround(double middleX, double middleY, int reach);
    std::string PickUpTheSwordAround(const std::string& step, double middleX, double middleY, int reach,
                                     const std::string& where);
    std::vector<ScreenLabel> LabelsInView(const XwdScreen& screen) const;
    std::vector<ScreenLabel> LabelsAltAdds(const XwdScreen& without, XwdScreen with) const;

    ProgramHand* hand;
    std::string display;
    Failure failed;
    Projection project;
    std::string fightTrail;
    FightPlace fightPlace = kFightSlabSword;
};

} // namespace GAME
