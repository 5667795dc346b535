#include "Support/PlayThrough/ProgramFight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <utility>


namespace GAME {

namespace {

// Enough of the satyr's red for the satyr to be in view, not a speck.
constexpr int kFightSatyrPixels = 150;
// Changed view samples (of about 196,000) below which the view holds still: the grass waves.
constexpr int kFightStillChanges = 8000;
// A thing's label stands this far above it.
constexpr int kFightLabelLift = 40;
// How long the button stays held once the bar names no foe (a blow takes about a second; the
// satyr has 120 life).
constexpr int kFightUnnamedSeconds = 3;
// How long the level hint is waited for once the button is let go (data/demo's hint on a level
// gained shows a few seconds after the kill, for 12 s of game time; a loaded machine is slow to
// draw it).
constexpr int kFightLevelHintSeconds = 20;
// How long the pointer follows the satyr's red, as it walks, for the bar to name it.
constexpr int kFightFollowSeconds = 6;
// How long a fallen hero is waited for to rise again at the spawn point, and how often it may
// fall.
constexpr int kFightRiseSeconds = 60;
constexpr int kFightFalls = 2;
// The longest walk of the hero by one click (the ground clicked stays in view), and the most
// clicks on the way (a few go unheard).
constexpr double kFightStride = 5.0;
constexpr int kFightStrideClicks = 8;
// The satyr leaves four things; each label may need a second press (a press the program read
// before it saw the pointer there).
constexpr int kFightLootPresses = 10;
// The change of a label's box shade once the pointer lights it (black at 0.6 to brown at 0.85).
constexpr int kFightLabelLitChange = 24;
// The hint a first pick-up brings (data/demo's tutorial window: 250 by 114, 10 from the right
// and 80 above the bottom of the window), its gilt top edge and the middle of its close button.
constexpr int kFightHintLeft = 1024 - 10 - 250;
constexpr int kFightHintTop = 768 - 80 - 114;
constexpr int kFightHintWidth = 250;
constexpr double kFightHintCloseX = kFightHintLeft + 236.0;
constexpr double kFightHintCloseY = kFightHintTop + 12.0;
// The bar over the top of the view naming the foe under the pointer, with its life in red.
constexpr int kFightTargetBarRows = 70;
// Where that bar shows the foe's life (window pixels).
constexpr int kFightFoeBarX = 440;
constexpr int kFightFoeBarY = 24;
constexpr int kFightFoeBarWidth = 150;
constexpr int kFightFoeBarHeight = 20;

} // namespace

ProgramFight::ProgramFight(ProgramHand& hand, std::string display, Failure failed, Projection project)
    : hand(&hand), display(std::move(display)), failed(std::move(failed)), project(project)
{
}

// Pixels of the view (not the HUD) that differ between two looks.
int ProgramFight::ViewChanged(const XwdScreen& a, const XwdScreen& b) const
{
    const ProgramWindow& window = hand->Window();
    int changed = 0;
    for (int y = 0; y < window.height; y += 2)
        for (int x = 0; x < window.width; x += 2) {
            if (IsUnderTheHud(x, y, window.width, window.height))
                continue;
            const ScreenRgb p = PixelAt(a, window.x + x, window.y + y);
            const ScreenRgb q = PixelAt(b, window.x + x, window.y + y);
            const int difference = std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
            changed += difference > 60 ? 1 : 0;
        }
    return changed;
}


std::string ProgramFight::TakeTheSlabSword()
{
    const ProgramWindow& window = hand->Window();
    return PickUpTheSwordAround("1-sword", window.width / 2.0, window.height / 2.0, 320,
                                "in view of the spawn point");
}

// The pixels of the hint's gilt top edge on the screen.
int ProgramFight::HintEdgePixels(const XwdScreen& screen) const
{
    const ProgramWindow& window = hand->Window();
    int gilt = 0;
    for (int x = kFightHintLeft + 4; x < kFightHintLeft + kFightHintWidth - 4; ++x) {
        const ScreenRgb pixel = PixelAt(screen, window.x + x, window.y + kFightHintTop + 1);
        gilt += std::abs(pixel.red - 0xB8) + std::abs(pixel.green - 0x96) + std::abs(pixel.blue - 0x3C) < 40 ? 1 : 0;
    }
    return gilt;
}

// A hint at the bottom right: the first pick-up slides one in, the first level gained
// another (the satyr's death is the hero's first level).
bool ProgramFight::IsAHintShown()
{
    XwdScreen now;
    return hand->Look(now) && HintEdgePixels(now) > (kFightHintWidth - 8) * 3 / 4;
}

// The slab's sword taken, as the hint on picking things up tells, and the hint closed. A
// press the program read before it saw the pointer on the label may send the hero off
// instead (the sword then lies elsewhere on the screen): it is looked for and taken again.
std::string ProgramFight::TakeTheSlabSwordAndCloseTheHint()
{
    std::string failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        failure = TakeTheSlabSword();
        if (!failure.empty())
            return failure;
        if (LookUntil(15, [&] { return IsAHintShown(); }))
            return CloseThePickUpHint();
        failure = Failed("1-hint", "no hint after the sword was taken, three times");
    }
    return failure;
}

// The first pick-up slides the hint on picking things up in at the bottom right; a player
// reads it and sends it away with its close button.
std::string ProgramFight::CloseThePickUpHint()
{
    int gilt = 0;
    if (!LookUntil(20, [&] {
            XwdScreen now;
            gilt = hand->Look(now) ? HintEdgePixels(now) : 0;
            return gilt > (kFightHintWidth - 8) * 3 / 4;
        }))
        return Failed("1-hint", "no hint after the first pick-up: " + std::to_string(gilt) + " gilt pixels");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hand->Click(kFightHintCloseX, kFightHintCloseY);
    if (!LookUntil(10, [&] {
            XwdScreen now;
            gilt = hand->Look(now) ? HintEdgePixels(now) : kFightHintWidth;
            return gilt < 10;
        }))
        return Failed("1-hint", "its close button left the hint: " + std::to_string(gilt) + " gilt pixels");
    return std::string();
}

ProgramFight::WorldLook ProgramFight::LookAtWorld()
{
    WorldLook look;
    XwdScreen screen;
    if (!hand->Look(screen))
        return look;
    const ProgramWindow& window = hand->Window();
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const int sx = window.x + x;
            const int sy = window.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            const ScreenRgb pixel = PixelAt(screen, sx, sy);
            if (IsUnderTheHud(x, y, window.width, window.height)) {
                look.life += x < window.width / 2 && IsLifeFilled(pixel) ? 1 : 0;
                look.lifeLost += x < window.width / 2 && IsLifeEmptied(pixel) ? 1 : 0;
            } else if (IsTunicBlue(pixel)) {
                ++look.heroPixels;
                look.heroX += x;
                look.heroY += y;
            } else if (IsSatyrRed(pixel) && y >= kFightTargetBarRows) {
                ++look.satyrPixels;
                look.satyrX += x;
                look.satyrY += y;
            }
        }
    if (look.heroPixels > 0) {
        look.heroX /= look.heroPixels;
        look.heroY /= look.heroPixels;
    }
    if (look.satyrPixels > 0) {
        look.satyrX /= look.satyrPixels;
        look.satyrY /= look.satyrPixels;
    }
    look.taken = true;
    return look;
}

// The world with the HUD over it: the life bar in the lower left, the hero in view.
bool ProgramFight::IsInTheWorld()
{
    const WorldLook look = LookAtWorld();
    return look.life > 1000 && look.heroPixels > 300;
}

// The bar over the view naming the foe under the pointer: the window pixels of its life.
int ProgramFight::FoeLifeShown()
{
    XwdScreen screen;
    if (!hand->Look(screen))
        return 0;
    return CountInWindow(screen, hand->Window(), kFightFoeBarX, kFightFoeBarY, kFightFoeBarWidth,
                         kFightFoeBarHeight, &IsLifeFilled);
}

// Whether the satyr's red is a foe: the pointer follows the red as the satyr walks until the
// bar over the view names a foe with its life (a crate in the evening light may look as
// red, but names no foe). `x` and `y` end where the pointer named it.
bool ProgramFight::PointAtTheSatyr(double& x, double& y)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kFightFollowSeconds);
    while (std::chrono::steady_clock::now() < end) {
        hand->MoveTo(x, y);
        if (LookUntil(1, [&] { return FoeLifeShown() > 20; }))
            return true;
        const WorldLook look = LookAtWorld();
        if (look.satyrPixels < kFightSatyrPixels)
            return false;
        x = look.satyrX;
        y = look.satyrY;
    }
    return false;
}

// The hero's feet: the camera follows the hero, so they stand at the middle of the window.
// The button held there walks nowhere, and the pointer there lights no loot's label.
void ProgramFight::PointAtTheHerosFeet() { hand->MoveTo(hand->Window().width / 2.0, hand->Window().height / 2.0); }

// Once the button is let go: the level the satyr's death brings shows its hint a few seconds
// on. A satyr still named under the pointer that follows its red was only lost from under
// the pointer: false at once, to fight it again before it wears the hero down (a dead one
// names no foe while it dissolves).
bool ProgramFight::WaitForTheLevelHint()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kFightLevelHintSeconds);
    int hints = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Twice in a row: a frame reaches the screen in strips.
        hints = IsAHintShown() ? hints + 1 : 0;
        if (hints >= 2)
            return true;
        const WorldLook look = LookAtWorld();
        if (hints == 0 && look.satyrPixels >= kFightSatyrPixels) {
            double x = look.satyrX;
            double y = look.satyrY;
            if (PointAtTheSatyr(x, y))
                return false;
            PointAtTheHerosFeet();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}


// Up to a stride, on the ground, the view sliding once the hero sets off. A walk seen late is a
// walk all the same: the stride counts as stayed only when the view is still where it was.
ProgramFight::Stride ProgramFight::StrideTowards(FightPlace& heroAt, const FightPlace& to)
{
    const double toGoX = to.x - heroAt.x;
    const double toGoZ = to.z - heroAt.z;
    const double left = std::hypot(toGoX, toGoZ);
    if (left < 0.5)
        return Stride::Walked;
    const double part = std::min(kFightStride, left) / left;
    const QuestWindowPoint ground = project({toGoX * part, 0.0, toGoZ * part});
    XwdScreen before;
    if (!hand->Look(before))
        return Stride::WindowWent;
    hand->MoveTo(ground.x, ground.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    hand->Click(ground.x, ground.y);
    const int slid = hand->Window().width * hand->Window().height / 64;
    const auto sliding = [&] {
        XwdScreen now;
        return hand->Look(now) && ViewChanged(before, now) > slid;
    };
    if (!LookUntil(4, sliding) && !sliding())
        return Stride::Stayed;
    heroAt = {heroAt.x + toGoX * part, heroAt.z + toGoZ * part};
    XwdScreen still;
    LookWhenStill(still);
    return Stride::Walked;
}

// The satyr's round lies west of the slab: the hero, where the slab's sword lay, walks a
// stride at a time (clicks on the ground where the game's camera shows it) to the middle of
// the round, within the satyr's sight wherever on the round it is, and waits there for it to
// come; a stride that does not slide the view is clicked again. Once the satyr shows (its red
// naming a foe under the pointer, which follows it as it walks), the left button is pressed
// on it and held while the bar names it, the hero going to it and striking wherever it
// steps, until it dies and the hero gains its first level. A press that named nothing, or a
// foe the bar stopped naming (lost from sight, or the hero knocked about), is let go and the
// satyr is looked for again. A hero that falls (the satyr and its scout strike together)
// rises at the spawn point and walks to the round again, as a player would. Empty when the
// satyr fell.
std::string ProgramFight::KillTheSatyr()
{
    WorldLook look;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(fightSeconds);
    // What came about, and when: told by a fight that fails, and kept in the test's record.
    std::string& trail = fightTrail;
    trail.clear();
    const auto note = [&](const std::string& what) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        trail += std::to_string(seconds) + " s " + what + "; ";
    };
    FightPlace& heroAt = fightPlace;
    heroAt = kFightSlabSword;
    size_t waypoint = 0;
    int clicks = 0;
    int presses = 0;
    int falls = 0;
    bool engaged = false;
    bool levelled = false;
    while (!levelled && std::chrono::steady_clock::now() < end) {
        look = LookAtWorld();
        if (!look.taken)
            return Failed("2-fight", "the window went; " + trail);
        if (look.life == 0 && look.lifeLost > 500) {
            note("the hero fell");
            if (++falls > kFightFalls)
                return Failed("2-fight", "the hero fell " + std::to_string(falls) + " times: " + trail);
            if (!LookUntil(kFightRiseSeconds, [&] {
                    const WorldLook risen = LookAtWorld();
                    return risen.life > 200 && risen.heroPixels > 300;
                }))
                return Failed("2-fight", "the hero never rose again: " + trail);
            note("the hero rose");
            XwdScreen still;
            LookWhenStill(still);
            heroAt = kFightSpawn;
            waypoint = 0;
            clicks = 0;
            engaged = false;
            continue;
        }
        if ((levelled = IsAHintShown()))
            break;
        double satyrX = look.satyrX;
        double satyrY = look.satyrY;
        if (look.satyrPixels >= kFightSatyrPixels && PointAtTheSatyr(satyrX, satyrY)) {
            ++presses;
            hand->Input().Press(hand->Window().x + static_cast<int>(satyrX),
                                hand->Window().y + static_cast<int>(satyrY));
            auto named = std::chrono::steady_clock::now();
            bool onTheHero = false;
            while (std::chrono::steady_clock::now() - named < std::chrono::seconds(kFightUnnamedSeconds) &&
                   std::chrono::steady_clock::now() < end) {
                if ((levelled = IsAHintShown()))
                    break;
                if (FoeLifeShown() > 20) {
                    named = std::chrono::steady_clock::now();
                } else if (!onTheHero) {
                    // Once the foe is not named, the button held on the ground would walk the
                    // hero to where the press began, away from the satyr's gear if it fell:
                    // the pointer goes to the hero's feet, where the walk is no walk.
                    PointAtTheHerosFeet();
                    onTheHero = true;
                }
            }
            // Where the fight ended the hero stays, by the satyr's gear if it fell; the
            // pointer leaves the satyr's place, where the gear lies.
            PointAtTheHerosFeet();
            hand->Input().Release();
            engaged = true;
            levelled = levelled || WaitForTheLevelHint();
            note(levelled ? "levelled" : "let go unlevelled");
            continue;
        }
        if (!engaged && waypoint < std::size(kFightToTheSatyrsRound) &&
            std::hypot(kFightToTheSatyrsRound[waypoint].x - heroAt.x,
                       kFightToTheSatyrsRound[waypoint].z - heroAt.z) < 0.5)
            ++waypoint;
        if (!engaged && waypoint < std::size(kFightToTheSatyrsRound) && clicks < kFightStrideClicks) {
            ++clicks;
            const Stride stride = StrideTowards(heroAt, kFightToTheSatyrsRound[waypoint]);
            if (stride == Stride::WindowWent)
                return Failed("2-fight", "the window went; " + trail);
            note(stride == Stride::Walked ? "walked to (" + std::to_string(static_cast<int>(heroAt.x)) + ", " +
                                                std::to_string(static_cast<int>(heroAt.z)) + ")"
                                          : std::string("a stride's click moved nothing"));
            continue;
        }
        // At the round's middle, or where a fight left the hero: the satyr comes along its
        // round, or for the hero.
        levelled = LookUntil(2, [&] { return IsAHintShown(); });
    }
    if (!levelled)
        return Failed("2-fight", "the satyr did not fall within " + std::to_string(fightSeconds) +
                                     " s; the hero walked to (" + std::to_string(heroAt.x) + ", " +
                                     std::to_string(heroAt.z) + ") by " + std::to_string(clicks) +
                                     " clicks, " + std::to_string(presses) + " presses on the satyr: " + trail);
    // Wounded, but standing: some life left in the bar, the hero in view.
    if (!LookUntil(10, [&] {
            const WorldLook after = LookAtWorld();
            return after.life > 50 && after.heroPixels > 300;
        }))
        return Failed("2-fight", "the hero fell, or the HUD went: " + trail);
    return std::string();
}

ProgramFight::SteelPatch ProgramFight::SteelAround(double middleX, double middleY, int reach)
{
    XwdScreen screen;
    if (!hand->Look(screen))
        return {};
    const ViewPatch steel = ViewPatchAround(screen, hand->Window(), middleX, middleY, reach, &IsLitSteel);
    return {steel.pixels, steel.x, steel.y};
}

// A sword near a window point picked up through its label: the pointer over it names it, a
// label above it (its middle 40 pixels above the thing named); a click on the label sends
// the hero to pick the sword up, and it leaves the ground. Empty when it did.
std::string ProgramFight::PickUpTheSwordAround(const std::string& step, double middleX, double middleY, int reach,
                                 const std::string& where)
{
    SteelPatch sword;
    if (!LookUntil(10, [&] {
            sword = SteelAround(middleX, middleY, reach);
            return sword.count > 30;
        }))
        return Failed(step, "no sword lies " + where);
    // The pointer away, then on the sword: the label shows where the two looks differ.
    hand->MoveTo(sword.x, sword.y + 150.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XwdScreen before;
    if (!hand->Look(before))
        return Failed(step, "the window went");
    hand->MoveTo(sword.x, sword.y);
    const int labelY = static_cast<int>(sword.y) - kFightLabelLift;
    int changed = 0;
    // A loaded machine may take many seconds to draw the label once the pointer is there.
    const bool labelled = LookUntil(20, [&] {
        XwdScreen now;
        if (!hand->Look(now))
            return false;
        changed = 0;
        const ProgramWindow& window = hand->Window();
        for (int y = labelY - 8; y <= labelY + 8; ++y)
            for (int x = static_cast<int>(sword.x) - 30; x <= static_cast<int>(sword.x) + 30; ++x) {
                const ScreenRgb a = PixelAt(before, window.x + x, window.y + y);
                const ScreenRgb b = PixelAt(now, window.x + x, window.y + y);
                changed += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 60
                               ? 1
                               : 0;
            }
        return changed > 300;
    });
    if (!labelled)
        return Failed(step + "-label", "no label over the sword: " + std::to_string(changed) + " pixels changed");
    hand->Click(sword.x, labelY);
    const auto gone = [&] { return SteelAround(sword.x, sword.y, 40).count < 10; };
    // On a slow machine the label may be gone again before the press lands (it shows while
    // the pointer is on the sword or on it): the sword itself is clicked then, as a player does.
    if (!LookUntil(8, gone)) {
        hand->Click(sword.x, sword.y);
        if (!LookUntil(20, gone))
            return Failed(step + "-pick", "the sword still lies there");
    }
    return std::string();
}

// The view once it has held still for a moment (the hero stopped, the camera with it).
bool ProgramFight::LookWhenStill(XwdScreen& screen)
{
    XwdScreen last;
    if (!hand->Look(last))
        return false;
    return LookUntil(10, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!hand->Look(screen))
            return false;
        // Grass waves all the while; a sliding view changes far more.
        const bool still = ViewChanged(last, screen) < kFightStillChanges;
        last = screen;
        return still;
    });
}

// The labels of the things lying in view: the foe's bar along the top and the HUD left out.
// The hero does not always stand by the satyr's gear when the fight ends (once it stood
// eight paces off, the gear by the slab at the bottom right of the view).
std::vector<ScreenLabel> ProgramFight::LabelsInView(const XwdScreen& screen) const
{
    const ProgramWindow& window = hand->Window();
    LabelSearchArea area;
    area.left = 0;
    area.right = window.width;
    area.top = kFightTargetBarRows;
    area.bottom = window.height;
    std::vector<ScreenLabel> labels = FindItemLabels(screen, window, area);
    std::erase_if(labels, [&](const ScreenLabel& label) {
        return IsUnderTheHud(static_cast<int>(label.CentreX()), static_cast<int>(label.CentreY()), window.width,
                             window.height);
    });
    return labels;
}

// The labels Alt shows: what reads as a label on the look with Alt held, once
// everything that was already bright on the look without it, or beside such a thing, is
// blacked out. Lit steel (the satyr's sword on the ground, the hero's own blade) reads as
// letters too, and where it touches a label's box it joins the label's letters into one
// shape that is no label: without this, a label over the hero's blade went unseen.
std::vector<ScreenLabel> ProgramFight::LabelsAltAdds(const XwdScreen& without, XwdScreen with) const
{
    const ProgramWindow& window = hand->Window();
    constexpr int kBeside = 2;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const int sx = window.x + x;
            const int sy = window.y + y;
            if (sx < 0 || sy < 0 || sx >= without.width || sy >= without.height ||
                !IsLabelLetter(PixelAt(without, sx, sy)))
                continue;
            for (int by = std::max(0, sy - kBeside); by <= std::min(with.height - 1, sy + kBeside); ++by)
                for (int bx = std::max(0, sx - kBeside); bx <= std::min(with.width - 1, sx + kBeside); ++bx) {
                    const size_t at = (static_cast<size_t>(by) * with.width + bx) * 3;
                    with.rgb[at] = with.rgb[at + 1] = with.rgb[at + 2] = 0;
                }
        }
    return LabelsInView(with);
}

// The labels in view, Alt let go and pressed again: the view without labels (none
// found on it, or the longest a frame takes has passed), then with them once two looks agree
// on how many there are (a frame reaches the screen in strips). Alt stays held. None found
// on the look without Alt does not prove the labels went (the finder misses those beside lit
// steel), and one still shown there would be blacked out of the look with Alt: the wait
// after letting go is longer than a frame takes on a loaded machine, and longer still for a
// look that confirms nothing is left.
std::vector<ScreenLabel> ProgramFight::LabelsWithAlt(int seconds, int settleMilliseconds)
{
    hand->Input().KeyUp(XInputInjector::kAltLeft);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
    XwdScreen without;
    if (!LookUntil(4, [&] { return hand->Look(without) && LabelsInView(without).empty(); }) &&
        without.rgb.empty())
        return {};
    hand->Input().KeyDown(XInputInjector::kAltLeft);
    std::vector<ScreenLabel> labels;
    size_t lastCount = static_cast<size_t>(-1);
    LookUntil(seconds, [&] {
        XwdScreen with;
        if (!hand->Look(with))
            return false;
        labels = LabelsAltAdds(without, with);
        const bool agrees = labels.size() == lastCount;
        lastCount = labels.size();
        return agrees && !labels.empty();
    });
    return labels;
}

// The satyr's gear taken through the labels Alt shows: the pointer on the label nearest the
// hero until the game lights it, a click there (the hero walks over and takes the thing),
// until no label is left in view, twice over (now and then Alt shows nothing for a
// while: noted, not understood). A click that took nothing is made again, up to a bound on
// all the presses. `seen` is how many labels the first look found.
std::string ProgramFight::PickUpTheLoot(size_t& seen)
{
    seen = 0;
    // The level's hint at the bottom right (white text on dark ground of its own) sent away
    // first: the gear may lie behind it.
    if (IsAHintShown()) {
        hand->Click(kFightHintCloseX, kFightHintCloseY);
        if (!LookUntil(15, [&] { return !IsAHintShown(); }))
            return Failed("2-loot", "the level's hint stayed");
    }
    // The pointer off the loot: a label under it would be lit, and the arrow hides letters.
    hand->MoveTo(kFightPointerRestX, kFightPointerRestY);
    XwdScreen still;
    if (!LookWhenStill(still))
        return Failed("2-loot", "the view never held still");
    FocusProgramWindow(display);
    struct AltUp
    {
        XInputInjector& input;
        ~AltUp() { input.KeyUp(XInputInjector::kAltLeft); }
    } altUp{hand->Input()};
    std::vector<ScreenLabel> labels;
    for (int attempt = 0; attempt < 3 && labels.empty(); ++attempt)
        labels = LabelsWithAlt(6);
    if (labels.empty())
        return Failed("2-loot", "Alt showed no label in view, pressed three times");
    const ProgramWindow& window = hand->Window();
    const auto fromHero = [&](const ScreenLabel& label) {
        return std::hypot(label.CentreX() - window.width / 2.0, label.CentreY() - window.height / 2.0);
    };
    seen = labels.size();
    int presses = 0;
    for (int emptyLooks = 0; emptyLooks < 2;) {
        if (labels.empty()) {
            ++emptyLooks;
            labels = LabelsWithAlt(3, 2500);
            continue;
        }
        emptyLooks = 0;
        if (++presses > kFightLootPresses)
            return Failed("2-loot", std::to_string(labels.size()) + " labels still stand after " +
                                        std::to_string(presses - 1) + " presses");
        const ScreenLabel nearest = *std::min_element(
            labels.begin(), labels.end(),
            [&](const ScreenLabel& a, const ScreenLabel& b) { return fromHero(a) < fromHero(b); });
        XwdScreen before;
        if (!hand->Look(before))
            return Failed("2-loot", "the window went");
        const ScreenRgb unlit = LabelBoxShade(before, window, nearest);
        // The program reads where the pointer is once a frame: the press waits until the
        // label shows it has seen the pointer there.
        hand->MoveTo(nearest.CentreX(), nearest.CentreY());
        const bool lit = LookUntil(5, [&] {
            XwdScreen now;
            return hand->Look(now) &&
                   ShadeDistance(LabelBoxShade(now, window, nearest), unlit) > kFightLabelLitChange;
        });
        if (lit)
            hand->Click(nearest.CentreX(), nearest.CentreY());
        // The hero sets off before the pointer leaves (the press is read in a frame to come),
        // walks there, stops and bends for the thing.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        hand->MoveTo(kFightPointerRestX, kFightPointerRestY);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!LookWhenStill(still))
            return Failed("2-loot", "the view never held still after a pick-up");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        labels = LabelsWithAlt(4);
    }
    return std::string();
}

} // namespace GAME
