// The demo's quest by the player's hand in the real program: scripts/run in a window on a
// virtual screen, driven by the X server's test input alone. A hero made on the menus walks to
// the keeper and talks to it (its words show in a box over it), walks down to the satyr chief's
// pen, whose gate the errand opened, holds the button on the chief until it falls, walks back and
// talks again; the journal, opened by its key, shows the errand done; the game is saved and left.
// What is read is what a user keeps: the screen, the files the program writes, its exit code.
// A step that does not come about within its limit fails with the screen as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/ProgramLan.h"
#include "Support/PlayThrough/ProgramQuest.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Where the demo world's places stand (data/demo's first world, in units: x east, z south).
struct QuestPlace
{
    double x = 0.0;
    double z = 0.0;
};
constexpr QuestPlace kQuestSpawn{108.0, 64.0};
constexpr QuestPlace kQuestKeeper{112.0, 58.0};
constexpr QuestPlace kQuestTrader{116.0, 66.0};
// The others in the keeper's robe: the trader, the tutor, the caravan driver, the enchanter.
constexpr QuestPlace kQuestOtherRobes[] = {{116.0, 66.0}, {121.0, 62.0}, {116.0, 72.0}, {110.0, 74.0}};
// How far from its guessed place the keeper's robe may put the hero (after the fight in the pen
// the guess may be off by the pen's width).
constexpr double kQuestKeeperShiftLimit = 7.0;
// More pixels than a robe shows in the view (the keeper's, whole, about 5,200).
constexpr int kQuestRobeMostPixels = 12000;
// South-west of the keeper, whence the hero goes to talk: the keeper then stands up and to the
// right of the hero in the view, and its words show in the view's upper half. Well within the
// reach of a talk, so that a click on the keeper needs no walk even with the hero a little off
// the place.
constexpr QuestPlace kQuestBesideTheKeeper{111.0, 60.0};
// North-west of the keeper, where its robe shows in the view's middle.
constexpr QuestPlace kQuestKeeperInView{108.0, 56.0};
// West of the keeper, clear of it on the way from its north to its south-west.
constexpr QuestPlace kQuestWestOfTheKeeper{109.5, 58.5};
constexpr QuestPlace kQuestSword{106.0, 60.0};
// The pen is come at from the east, away from the satyrs' round (posts at (94, 52), (86, 58),
// (94, 66)): they see a hero within 8 units of them.
constexpr QuestPlace kQuestEastOfThePen{106.5, 53.0};
constexpr QuestPlace kQuestBeforeTheGate{103.0, 50.0};
// Just inside the open gate, where the chief's belt shows over the wall.
constexpr QuestPlace kQuestInTheGate{102.5, 46.5};
constexpr QuestPlace kQuestChief{102.0, 43.0};
// The open gate's two iron leaves, swung in against the pen's walls: their middles 3.7 units
// apart across x, half a unit up, the midway point between them here.
constexpr QuestPlace kQuestBetweenTheLeaves{102.0, 47.0};
constexpr double kQuestLeafHeight = 0.5;
constexpr double kQuestLeavesApart = 3.7;
// The height of a body's middle, where a click on a figure lands.
constexpr double kQuestBodyHeight = 0.9;
// The keeper's robe shows around this height above its feet.
constexpr double kQuestRobeHeight = 0.8;
// The longest walk of the hero by one click: the ground clicked stays in view.
constexpr double kQuestLongStride = 5.0;
// The key that opens the quest window (the key bindings' default).
constexpr uint32_t kQuestKeyQ = 'q';
// The hint the first pick-up brings (data/demo's tutorial window: 250 by 114, 10 from the right
// of the window and 80 from its bottom), its top edge gilt (B8963C), its close button 236 from
// its left and 12 from its top.
constexpr int kQuestHintWidth = 250;
constexpr int kQuestHintLeft = 1024 - 10 - kQuestHintWidth;
constexpr int kQuestHintTop = 768 - 80 - 114;
// The gate's dark iron (404448, banded 585C60) as lit: dark and grey, no channel far from the
// others. The pen's stone is as grey but far brighter; the chief's hide and the ground's
// shadows are red above blue.
bool IsQuestGateIron(const ScreenRgb& p)
{
    const int high = std::max({p.red, p.green, p.blue});
    const int low = std::min({p.red, p.green, p.blue});
    return high > 15 && high < 70 && high - low <= 6;
}
// The satyr scout's dun hide (5C5040, checked 54493A) as lit: green about four fifths of red and
// blue three fifths. The ground's browns have far less blue, the pen's stone as much green as
// red. The chief's ash-grey hide passes too: it is told apart by the bar naming a foe, and a
// scout and a chief are fought alike.
bool IsQuestScoutHide(const ScreenRgb& p)
{
    return p.red >= 30 && p.red <= 150 && p.green * 100 >= p.red * 72 && p.green * 100 <= p.red * 88 &&
           p.blue * 100 >= p.red * 50 && p.blue * 100 <= p.red * 68;
}
bool IsQuestHintGilt(const ScreenRgb& p)
{
    return std::abs(p.red - 0xB8) + std::abs(p.green - 0x96) + std::abs(p.blue - 0x3C) < 40;
}

// Where the first case below leaves the user folder of the hero it saved with the errand open,
// for the second, run after it, to start from as a player goes on with a saved game.
fs::path KeptUserFolder()
{
    return fs::path(BUILD_ROOT) / "Testing" / "PlayThroughQuest" / "kept-user-folder";
}

// What the quest's play-through reads back of a saved hero, through the program's own readers.
struct QuestRecordOfTheHero
{
    std::string failure;
    QuestSave quest;
    int shields = 0;
    unsigned money = 0;
    unsigned level = 0;
};
QuestRecordOfTheHero ReadQuestRecordOfTheHero(const fs::path& heroFolder)
{
    QuestRecordOfTheHero record;
    record.quest = ReadQuestSave(heroFolder);
    const LanSavedHero hero = ReadLanSavedHero(heroFolder);
    record.failure = !record.quest.failure.empty() ? record.quest.failure : hero.failure;
    record.level = hero.level;
    record.shields = static_cast<int>(std::count_if(hero.items.begin(), hero.items.end(), [](std::string item) {
        std::transform(item.begin(), item.end(), item.begin(), [](unsigned char c) { return std::tolower(c); });
        return item.find("shield.dbr") != std::string::npos;
    }));
    if (record.failure.empty() &&
        !ReadSavedPropertyAt(ReadTextFile(heroFolder / "Player.chr"), "money", 0, record.money))
        record.failure = "no money in the saved hero";
    return record;
}

class PlayThroughWholeGameQuestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seat = std::make_unique<LanSeat>(folder.Root() / "quest", fs::path(BUILD_ROOT) / "Testing" / "PlayThroughQuest",
                                         "quest");
        const std::string screen = seat->StartScreen();
        if (!screen.empty())
            GTEST_SKIP() << screen;
    }
    void TearDown() override { seat.reset(); }

    ProgramHand& Hand() { return seat->Hand(); }

    // A window point of a place seen from where the hero is thought to stand.
    QuestWindowPoint OnScreen(const QuestPlace& place, double height) const
    {
        return QuestProjectFromHero({place.x - heroAt.x, height, place.z - heroAt.z});
    }
    static bool InView(const QuestWindowPoint& point)
    {
        return point.x > 40 && point.x < 984 && point.y > 80 && point.y < 680;
    }

    // A click the program cannot place elsewhere: it reads the pointer once a frame.
    void SteadyClick(const QuestWindowPoint& point)
    {
        Hand().MoveTo(point.x, point.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Hand().Click(point.x, point.y);
    }

    // Whether a window point lies on the hero's own figure, where a click does nothing.
    static bool OnTheHero(const QuestWindowPoint& point)
    {
        const QuestWindowPoint feet = QuestProjectFromHero({});
        return std::abs(point.x - feet.x) < 50.0 && point.y > feet.y - 150.0 && point.y < feet.y + 20.0;
    }

    // Clicks on the ground, a stride at a time (as long as the ground clicked is in view and off
    // the hero's figure), until the hero stands at the place; each walk is waited out (the view
    // holds still again).
    std::string WalkTo(const QuestPlace& place, const std::string& step)
    {
        for (int stride = 0; stride < 16; ++stride) {
            const double dx = place.x - heroAt.x;
            const double dz = place.z - heroAt.z;
            const double length = std::hypot(dx, dz);
            if (length < 0.5)
                return std::string();
            QuestPlace next = place;
            for (double reach : {kQuestLongStride, kQuestLongStride - 1.0, kQuestLongStride - 2.0, kQuestLongStride - 3.0}) {
                const double part = std::min(reach, length) / length;
                next = {heroAt.x + dx * part, heroAt.z + dz * part};
                const QuestWindowPoint point = OnScreen(next, 0.0);
                if (InView(point) && !OnTheHero(point))
                    break;
            }
            const QuestWindowPoint point = OnScreen(next, 0.0);
            if (OnTheHero(point))
                return std::string();
            // A foe by the hero would take the click (and the hero would fight, not walk). A
            // fight takes the hero where the foe led it: its place is read again from the compass
            // (where the compass shows the trader) and the stride worked out anew from there.
            if (fendOffOnWalks) {
                const int foughtBefore = foesFought;
                for (const std::string& fended : {FendOffTheSatyr(step + "-satyr"), FendOffTheScout(step + "-scout")})
                    if (!fended.empty())
                        return fended;
                if (foesFought != foughtBefore) {
                    LocateByTheCompass();
                    continue;
                }
            }
            XwdScreen before;
            if (!Hand().Look(before))
                return seat->Failed(step, "the window went");
            // The walk begins within a moment (the view slides). A click the program missed (its
            // first ones in the world may go unheard) is given again, but only while the view is
            // still where it was: on a loaded machine the slide may be seen late, and the same
            // window point clicked again would send the hero as far again.
            const auto slid = [&] {
                XwdScreen now;
                return Hand().Look(now) && QuestViewCellsChanged(before, now, Hand().Window()) >= 6;
            };
            bool walked = false;
            for (int attempt = 0; attempt < 4 && !walked; ++attempt) {
                SteadyClick(point);
                walked = LookUntil(4, slid) || slid();
            }
            // A short stride barely slides the view: the hero, not quite where it was thought
            // to stand, is taken to be at the place.
            if (!walked && std::hypot(next.x - heroAt.x, next.z - heroAt.z) < 2.0)
                return std::string();
            if (!walked) {
                // A hero caught on something (the slab's edge, a wall's end) stays put on every
                // click beyond it: a stride aside frees it, as a player would try, and the walk
                // goes on from there.
                for (const double side : {1.0, -1.0}) {
                    const QuestPlace aside{heroAt.x - dz / length * 3.0 * side, heroAt.z + dx / length * 3.0 * side};
                    const QuestWindowPoint asidePoint = OnScreen(aside, 0.0);
                    if (!InView(asidePoint) || OnTheHero(asidePoint))
                        continue;
                    SteadyClick(asidePoint);
                    if (LookUntil(4, slid) || slid()) {
                        XwdScreen still;
                        QuestLookWhenStill(Hand(), still, 20);
                        heroAt = aside;
                        walked = true;
                        break;
                    }
                }
                if (!walked)
                    return seat->Failed(step, "a click on the ground did not move the hero, nor one beside it");
                continue;
            }
            // A foe pacing near the hero (the chief in its pen) may keep the view from ever
            // holding still: a walk is taken as ended after 20 s at the latest.
            XwdScreen still;
            QuestLookWhenStill(Hand(), still, 20);
            heroAt = next;
            Trace("walk-" + step);
        }
        return seat->Failed(step, "the hero never came to the place");
    }

    // The open gate's two leaves in view, which nothing else of the demo shows in their iron; the
    // hero's place is then known again from the point midway between them. False when no two
    // patches of iron lie as far apart as the leaves.
    bool FindTheGate()
    {
        XwdScreen screen;
        if (!QuestLookWhenStill(Hand(), screen, 10))
            return false;
        const std::vector<QuestPatch> iron = QuestPatchesOf(screen, Hand().Window(), &IsQuestGateIron, 400);
        for (size_t i = 0; i < iron.size(); ++i)
            for (size_t j = i + 1; j < iron.size(); ++j) {
                const QuestOffset a = QuestGroundUnder({iron[i].x, iron[i].y}, kQuestLeafHeight);
                const QuestOffset b = QuestGroundUnder({iron[j].x, iron[j].y}, kQuestLeafHeight);
                if (std::abs(std::hypot(a.x - b.x, a.z - b.z) - kQuestLeavesApart) > 1.2)
                    continue;
                heroAt = {kQuestBetweenTheLeaves.x - (a.x + b.x) / 2.0, kQuestBetweenTheLeaves.z - (a.z + b.z) / 2.0};
                return true;
            }
        return false;
    }

    // The keeper among the robes in view; the hero's place is then known again from where it
    // shows. The trader, the tutor, the caravan driver and the enchanter wear the same robe: each
    // robe seen is taken for the keeper in turn, and the one that puts the most of the others
    // where those four stand (the nearest the hero's guessed place among equals) is the keeper.
    // False when no robe in view can be the keeper. A robe that puts the hero farther than
    // kQuestKeeperShiftLimit from its guessed place (up to `shiftLimit`) is the keeper only with
    // another robe where one of the four stands.
    bool FindTheKeeper(QuestWindowPoint& body, double shiftLimit = kQuestKeeperShiftLimit)
    {
        XwdScreen screen;
        if (!QuestLookWhenStill(Hand(), screen, 10))
            return false;
        std::vector<QuestPatch> robes = QuestPatchesOf(screen, Hand().Window(), &IsKeeperRobe, 150);
        // The meadow's shaded grass is of the robes' green: a patch larger than a robe shows is
        // ground (taken for a robe, it once put the hero by the keeper while it stood alone in
        // the meadow).
        robes.erase(std::remove_if(robes.begin(), robes.end(),
                                   [](const QuestPatch& robe) { return robe.pixels > kQuestRobeMostPixels; }),
                    robes.end());
        const auto seenFrom = [](const QuestPlace& hero, const QuestPatch& robe) {
            const QuestOffset apart = QuestGroundUnder({robe.x, robe.y}, kQuestRobeHeight);
            return QuestPlace{hero.x + apart.x, hero.z + apart.z};
        };
        int bestMatches = -1;
        double bestShift = shiftLimit;
        for (const QuestPatch& candidate : robes) {
            const QuestPlace asSeen = seenFrom({}, candidate);
            const QuestPlace hero{kQuestKeeper.x - asSeen.x, kQuestKeeper.z - asSeen.z};
            const double shift = std::hypot(hero.x - heroAt.x, hero.z - heroAt.z);
            if (shift >= shiftLimit)
                continue;
            int matches = 0;
            for (const QuestPlace& other : kQuestOtherRobes)
                matches += std::any_of(robes.begin(), robes.end(), [&](const QuestPatch& robe) {
                    const QuestPlace at = seenFrom(hero, robe);
                    return &robe != &candidate && std::hypot(at.x - other.x, at.z - other.z) < 2.0;
                });
            if (shift >= kQuestKeeperShiftLimit && matches < 1)
                continue;
            if (matches > bestMatches || (matches == bestMatches && shift < bestShift)) {
                bestMatches = matches;
                bestShift = shift;
                body = {candidate.x, candidate.y};
            }
        }
        if (bestMatches < 0)
            return false;
        const QuestPlace asSeen = seenFrom({}, {0, body.x, body.y});
        heroAt = {kQuestKeeper.x - asSeen.x, kQuestKeeper.z - asSeen.z};
        return true;
    }

    // Where the hero stands, read from the trader's icon on the compass; false when it is not
    // shown there, or shown on the compass's rim (about 28 units off), where an icon farther
    // away stays. With `rim`, a reading on the rim is taken too, the hero then put on the rim's
    // side, nearer the trader than it stands: good enough for the way to walk, not for where the
    // walk ends. `onRim` tells which reading it was.
    bool LocateByTheCompass(bool rim = false, bool* onRim = nullptr)
    {
        XwdScreen screen;
        QuestOffset fromTrader;
        if (!Hand().Look(screen) || !QuestHeroFromTheTrader(screen, Hand().Window(), fromTrader))
            return false;
        const bool far = std::hypot(fromTrader.x, fromTrader.z) > 26.0;
        if (far && !rim)
            return false;
        if (onRim != nullptr)
            *onRim = far;
        heroAt = {kQuestTrader.x + fromTrader.x, kQuestTrader.z + fromTrader.z};
        return true;
    }

    // The keeper looked for by its robe where the hero is thought to stand. When it is not in
    // view there, the hero goes (by the compass, while it shows the trader) to the keeper's
    // north-west, where the keeper shows in the view's middle: a foe of the round may have led
    // the hero far aside on the walk back, and what lies east of the hero shows low in the view,
    // under the HUD. Failing that (the hero's place after the fight may be off by a few
    // strides), the hero steps a stride to each side in turn, south and east first, which bring
    // it up in the view.
    std::string SeekTheKeeper(const std::string& step)
    {
        QuestWindowPoint body;
        const auto seen = [&] {
            if (!FindTheKeeper(body, 12.0) && !FindTheKeeper(body, 25.0))
                return false;
            Note("the keeper seen: the hero at " + std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
            return true;
        };
        if (seen())
            return std::string();
        // Read again before every walk: a foe met on the way may lead the hero off again, and a
        // reading on the compass's rim (the hero led far aside) only tells the way to go.
        for (int homing = 0; homing < 6; ++homing) {
            bool onRim = false;
            if (!LocateByTheCompass(true, &onRim) ||
                (!onRim && std::hypot(heroAt.x - kQuestKeeperInView.x, heroAt.z - kQuestKeeperInView.z) < 2.0))
                break;
            Note("the keeper not in view: the hero at " + std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z) +
                 (onRim ? " or beyond" : ""));
            WalkTo(kQuestKeeperInView, step + "-home");
            if (seen())
                return std::string();
        }
        const QuestPlace strides[] = {{2.0, 4.0}, {4.0, -2.0}, {-4.0, -2.0}, {-4.0, 4.0}, {4.0, 4.0}};
        for (const QuestPlace& stride : strides) {
            Note("a stride to seek the keeper from " + std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
            WalkTo({heroAt.x + stride.x, heroAt.z + stride.z}, step + "-seek");
            if (seen())
                return std::string();
        }
        return seat->Failed(step, "the keeper's robe never came in view");
    }

    // A click on the keeper: the hero goes to it and the keeper speaks, its words in a dark box
    // over it, until the box fades.
    std::string TalkToTheKeeper(const std::string& step)
    {
        QuestWindowPoint body;
        if (!FindTheKeeper(body))
            return seat->Failed(step, "the keeper's robe is not in view");
        // The box shows for a moment only once the hero stands by the keeper: looked for at
        // once and often. A click the program did not take (the hero still stands where it
        // was) is given again; after two, the hero steps away and comes back first, as a player
        // whose clicks go unheard would.
        int rows = 0;
        int over = 0;
        XwdScreen shown;
        bool spoke = false;
        for (int attempt = 0; attempt < 3 && !spoke; ++attempt) {
            if (attempt == 2) {
                const QuestPlace away{kQuestBesideTheKeeper.x - 2.5, kQuestBesideTheKeeper.z + 2.5};
                for (const QuestPlace& place : {away, kQuestBesideTheKeeper}) {
                    const std::string walked = WalkTo(place, step + "-again");
                    if (!walked.empty())
                        return walked;
                }
            }
            if (attempt > 0 && !FindTheKeeper(body))
                return seat->Failed(step, "the keeper's robe went out of view");
            XwdScreen before;
            if (!Hand().Look(before))
                return seat->Failed(step, "the window went");
            SteadyClick(body);
            Trace(step + "-clicked");
            // The box stays two to four seconds and then fades: one look that sees it is enough.
            // Each look is also held against the one before it (the hero may walk up to the keeper
            // first, and the box then shows over a view that slid), and the box of one short line
            // (the keeper's last words) is looked for over the keeper.
            XwdScreen last = before;
            spoke = QuestSeenWithin(20, [&] {
                if (!Hand().Look(shown))
                    return false;
                const ProgramWindow& window = Hand().Window();
                // A sliding view's dark ground patches may mimic a box: it is looked for only
                // against a look the view has not slid from (the box itself changes a cell or two
                // of the view).
                rows = 0;
                over = 0;
                for (const XwdScreen* reference : {&before, &last})
                    if (QuestViewCellsChanged(*reference, shown, window) <= 3) {
                        rows = std::max(rows, QuestDarkenedRows(*reference, shown, window));
                        over = std::max(over, QuestDarkenedRowsOver(*reference, shown, window, body.x));
                    }
                std::swap(last, shown);
                if (rows < 12 && over < 8)
                    return false;
                std::swap(last, shown);
                return true;
            });
            Trace(step + "-after-talk");
        }
        if (!spoke)
            return seat->Failed(step, "no words over the keeper: " + std::to_string(rows) + " rows darkened, " +
                                          std::to_string(over) + " over the keeper");
        Note(step + ": the keeper's words seen (" + std::to_string(rows) + " rows darkened, " + std::to_string(over) +
             " over the keeper)");
        // The hero stands by the keeper while it speaks; the box fades within seconds (what the
        // talk did is read from the journal after).
        LookUntil(15, [&] {
            XwdScreen now;
            return Hand().Look(now) && (QuestDarkenedRows(now, shown, Hand().Window()) >= 12 ||
                                        QuestDarkenedRowsOver(now, shown, Hand().Window(), body.x) >= 8);
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // The keeper is in view beside the hero: where the hero stands is read from it again.
        if (!FindTheKeeper(body, 12.0))
            return seat->Failed(step + "-end", "the keeper went out of view");
        return std::string();
    }

    // The quest window's gold rim along its top: shown while the window is open.
    int QuestWindowRim()
    {
        XwdScreen now;
        return Hand().Look(now) ? CountInWindow(now, Hand().Window(), QuestWindowLayout::kX + 4, QuestWindowLayout::kY,
                                                QuestWindowLayout::kWidth - 8, 3, &IsInGameGoldRim)
                                : 0;
    }

    // The log's meadow in the map's place: many thousands of pixels while the log is shown, a
    // few at most on the journal's page, whatever rollover shows beside the pointer.
    int LogMeadowShown()
    {
        XwdScreen now;
        if (!Hand().Look(now))
            return 0;
        return CountInWindow(now, Hand().Window(), QuestWindowLayout::kMapX, QuestWindowLayout::kMapY,
                             QuestWindowLayout::kMapWidth, QuestWindowLayout::kMapHeight, &IsLogMapMeadow);
    }

    // The quest window's journal tab clicked, the pointer held on it until the journal's page
    // shows (the log's map gone), then taken away from the window, whose tab lights and shows
    // its rollover under it. The program reads the pointer once a frame and gives that place to
    // every click of the frame: a pointer moved off at once may, on a slow frame, take the click
    // with it to the ground beyond the window, and the hero walks there. A click that went
    // unheard is given again. False when the journal's page never showed.
    bool ChooseTheJournalTab(int& meadow)
    {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            SteadyClick({static_cast<double>(QuestWindowLayout::kJournalTabX),
                         static_cast<double>(QuestWindowLayout::kJournalTabY)});
            shown = LookUntil(10, [&] { return (meadow = LogMeadowShown()) < 3000; });
        }
        Hand().MoveTo(Hand().Window().width - 60.0, 120.0);
        return shown;
    }

    // What the journal tells of the chief: Q opens the quest window, its journal's tab is chosen,
    // and the entry's text is read against the one it showed with the errand open (the chief's
    // death writes another there); Escape closes the window again. Whether the chief fell is read
    // so, not guessed from the view, where a wall or the HUD may hide a chief that stands.
    enum class JournalSays
    {
        Unread,
        ChiefStands,
        ChiefSlain
    };
    JournalSays WhatTheJournalSays()
    {
        if (openEntryLetters.lit.empty())
            return JournalSays::Unread;
        const ProgramWindow& window = Hand().Window();
        Hand().MoveTo(window.width - 60.0, 120.0);
        Hand().Input().Tap(kQuestKeyQ);
        if (!LookUntil(10, [&] { return QuestWindowRim() > 1000; }))
            return JournalSays::Unread;
        int meadow = 0;
        if (!ChooseTheJournalTab(meadow))
            Note("the journal's tab not taken: " + std::to_string(meadow) + " pixels of the log's meadow");
        int changed = 0;
        const bool slain = LookUntil(3, [&] {
            XwdScreen page;
            if (!Hand().Look(page))
                return false;
            changed = QuestEntryLettersChanged(openEntryLetters, ReadQuestEntryLetters(page, window));
            return changed > 150;
        });
        Note("the journal's entry: " + std::to_string(changed) + " letter pixels changed");
        Hand().Input().Tap(XInputInjector::kEscape);
        LookUntil(10, [&] { return QuestWindowRim() < 100; });
        return slain ? JournalSays::ChiefSlain : JournalSays::ChiefStands;
    }

    // A line of what the play-through did, with its time, for the log of a run that failed.
    // With QUEST_TRACE naming a folder, the screen of each line (and of each stride and talk)
    // is left there too, numbered, to follow a run that went astray.
    void Note(const std::string& what) const
    {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
        std::cout << "[quest +" << seconds << " s] " << what << std::endl;
        Trace(what.substr(0, 12));
    }
    void Trace(const std::string& what) const
    {
        static int count = 0;
        if (const char* folder = std::getenv("QUEST_TRACE")) {
            std::string name = std::to_string(++count) + "-" + what;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                    c = '_';
            seat->Hand().Dump(fs::path(folder) / (name + ".ppm"));
        }
    }

    // Q opens the quest window. With the errand open it shows the journal, whose entry's box is
    // empty; once the errand is done it shows the log with the vale's map, and the journal's tab
    // then shows the entry ticked. Escape closes the window.
    std::string LookAtTheJournal(const std::string& step, bool done)
    {
        const ProgramWindow& window = Hand().Window();
        const auto inWindow = [&](int x, int y, int width, int height, bool (*test)(const ScreenRgb&)) {
            XwdScreen now;
            return Hand().Look(now) ? CountInWindow(now, window, x, y, width, height, test) : 0;
        };
        const auto inTree = [&](bool (*test)(const ScreenRgb&)) {
            return inWindow(QuestWindowLayout::kTreeX, QuestWindowLayout::kTreeY, QuestWindowLayout::kTreeWidth,
                            QuestWindowLayout::kTreeHeight, test);
        };
        // The pointer away from the window, whose buttons light under it.
        Hand().MoveTo(window.width - 60.0, 120.0);
        const auto rim = [&] { return QuestWindowRim(); };
        Hand().Input().Tap(kQuestKeyQ);
        if (!LookUntil(15, [&] { return rim() > 1000; }))
            return seat->Failed(step, "Q opened no quest window");
        int seen = 0;
        if (!done) {
            // The journal shows at once after the talk; a game loaded from its save opens the window
            // on whichever tab it would, and the journal's tab is then chosen as a player does.
            const auto openEntry = [&] { return (seen = inTree(&IsJournalBox)) >= 30 && inTree(&IsJournalTick) < 3; };
            if (!LookUntil(5, openEntry)) {
                int meadow = 0;
                if (!ChooseTheJournalTab(meadow))
                    return seat->Failed(step, "the journal's tab was not taken: " + std::to_string(meadow) +
                                                  " pixels of the log's meadow");
                if (!LookUntil(15, openEntry))
                    return seat->Failed(step, "Q showed no journal with the errand's box empty: " +
                                                  std::to_string(seen) + " pixels of a box");
            }
            // The entry's text as it reads while the errand is open: the chief's death changes it.
            XwdScreen page;
            if (Hand().Look(page))
                openEntryLetters = ReadQuestEntryLetters(page, window);
        } else {
            // The log with its map, which the errand's end asked for. (The demo's errand reveals
            // no marker of its own on the map: its end is read from the journal.)
            if (!LookUntil(15, [&] {
                    return (seen = inWindow(QuestWindowLayout::kMapX, QuestWindowLayout::kMapY,
                                            QuestWindowLayout::kMapWidth, QuestWindowLayout::kMapHeight,
                                            &IsLogMapMeadow)) > 30000;
                }))
                return seat->Failed(step, "Q showed not the log's map: " + std::to_string(seen) +
                                              " pixels of its meadow");
            int meadow = 0;
            if (!ChooseTheJournalTab(meadow))
                return seat->Failed(step + "-journal", "the journal's tab was not taken: " + std::to_string(meadow) +
                                                           " pixels of the log's meadow");
            if (!LookUntil(15, [&] { return (seen = inTree(&IsJournalTick)) >= 12; }))
                return seat->Failed(step + "-journal",
                                    "the journal's entry is not ticked: " + std::to_string(seen) + " pixels of the tick");
        }
        Hand().Input().Tap(XInputInjector::kEscape);
        if (!LookUntil(15, [&] { return rim() < 100; }))
            return seat->Failed(step + "-close", "Escape left the quest window open");
        return std::string();
    }

    // Whether a foe is named (its life in the bar over the view) with the pointer at a point. On
    // a loaded machine one look may take half a second: the two looks that must agree are given
    // a few seconds.
    bool IsAFoeAt(const QuestWindowPoint& point)
    {
        Hand().MoveTo(point.x, point.y);
        return LookUntil(3, [&] {
            XwdScreen now;
            return Hand().Look(now) && QuestFoeLifeShown(now, Hand().Window()) > 20;
        });
    }

    // The chief's belt in view (nothing else of the demo shows its rust), wherever it shows
    // outside the HUD: the largest patch of it; false when none is seen.
    bool FindTheChief(QuestWindowPoint& belt)
    {
        XwdScreen screen;
        if (!Hand().Look(screen))
            return false;
        const std::vector<QuestPatch> patches = QuestPatchesOf(screen, Hand().Window(), &IsChiefBelt, 60);
        if (patches.empty())
            return false;
        belt = {patches.front().x, patches.front().y};
        return true;
    }

    // The patch of a colour in view nearest a window point; none (0 pixels) when no patch of
    // `minimumPixels` or more shows.
    QuestPatch NearestPatch(const XwdScreen& screen, bool (*colour)(const ScreenRgb&), int minimumPixels,
                            const QuestWindowPoint& near)
    {
        QuestPatch nearest;
        double distance = 1e9;
        for (const QuestPatch& patch : QuestPatchesOf(screen, Hand().Window(), colour, minimumPixels)) {
            const double d = std::hypot(patch.x - near.x, patch.y - near.y);
            if (d < distance) {
                distance = d;
                nearest = patch;
            }
        }
        return nearest;
    }

    // The hero's life as the HUD's bar shows it: its filled pixels.
    int HeroLife()
    {
        const LanWorldLook look = LookAtLanWorld(Hand());
        return look.taken ? look.life : -1;
    }

    // The left button held on a foe (its window point), the pointer following the patch of its
    // colour nearest where it was, anywhere in view, while the bar names a foe, until none of
    // that colour in view is named as a foe any more. False when one still stands after
    // `seconds`. `target` is left where the foe was last seen.
    bool FightUntilItFalls(QuestWindowPoint& target, bool (*colour)(const ScreenRgb&), int minimumPixels, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        bool fell = false;
        while (!fell && std::chrono::steady_clock::now() < end) {
            // The press holds its foe wherever it steps; the bar shows its life meanwhile.
            Hand().Input().Press(Hand().Window().x + static_cast<int>(target.x),
                                 Hand().Window().y + static_cast<int>(target.y));
            auto lastShown = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - lastShown < std::chrono::seconds(5) &&
                   std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                XwdScreen now;
                if (!Hand().Look(now))
                    continue;
                if (QuestFoeLifeShown(now, Hand().Window()) > 20)
                    lastShown = std::chrono::steady_clock::now();
                const QuestPatch patch = NearestPatch(now, colour, minimumPixels, target);
                if (patch.pixels > 0) {
                    target = {patch.x, patch.y};
                    Hand().MoveTo(patch.x, patch.y);
                }
            }
            Hand().Input().Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // A patch of the colour in view that the pointer names as a foe lives, and is
            // pressed on again.
            fell = true;
            XwdScreen screen;
            if (Hand().Look(screen)) {
                const QuestPatch patch = NearestPatch(screen, colour, minimumPixels, target);
                if (patch.pixels > 0 && IsAFoeAt({patch.x, patch.y})) {
                    target = {patch.x, patch.y};
                    fell = false;
                }
            }
        }
        Hand().Input().Release();
        return fell;
    }

    // A satyr of the round come for the hero is fought off as a player would: the button held on
    // it until it falls. Empty when none is near or it fell.
    std::string FendOffTheSatyr(const std::string& step)
    {
        XwdScreen screen;
        if (!Hand().Look(screen))
            return seat->Failed(step, "the window went");
        const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
        const QuestPatch satyr = ViewPatchAround(screen, Hand().Window(), middle.x, middle.y, 260.0, &IsSatyrRed);
        if (satyr.pixels < 100 || !IsAFoeAt({satyr.x, satyr.y}))
            return std::string();
        QuestWindowPoint target{satyr.x, satyr.y};
        Note("a satyr came: fought");
        ++foesFought;
        if (!FightUntilItFalls(target, &IsSatyrRed, 100, 90))
            return seat->Failed(step, "the satyr that came did not fall within 90 s of blows");
        return std::string();
    }

    // The satyr scout of the round, come for the hero, stands by it and strikes; a click on the
    // ground near it may land on it, and the hero then fights where it meant to walk. It is
    // fought off first, as a player would: the button held on it until it falls. Empty when none
    // is near or it fell.
    std::string FendOffTheScout(const std::string& step)
    {
        XwdScreen screen;
        if (!Hand().Look(screen))
            return seat->Failed(step, "the window went");
        const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
        const QuestPatch scout = NearestPatch(screen, &IsQuestScoutHide, 600, middle);
        if (scout.pixels == 0 || std::hypot(scout.x - middle.x, scout.y - middle.y) > 260.0 ||
            !IsAFoeAt({scout.x, scout.y}))
            return std::string();
        Note("a scout (or the chief) came: fought");
        ++foesFought;
        QuestWindowPoint target{scout.x, scout.y};
        if (!FightUntilItFalls(target, &IsQuestScoutHide, 600, 90))
            return seat->Failed(step, "the scout that came did not fall within 90 s of blows");
        return std::string();
    }

    // The slab's sword, clicked where its steel shines, is taken into the hero's empty hand;
    // the hint the first pick-up brings is closed by its button, as a player does.
    std::string TakeTheSword()
    {
        const QuestWindowPoint guess = OnScreen(kQuestSword, 0.1);
        QuestPatch steel;
        const auto look = [&] {
            XwdScreen now;
            steel = Hand().Look(now) ? ViewPatchAround(now, Hand().Window(), guess.x, guess.y, 150.0, &IsLitSteel)
                                     : QuestPatch{};
            return steel.pixels;
        };
        if (!LookUntil(10, [&] { return look() > 30; }))
            return seat->Failed("sword", "no sword shines on the slab: " + std::to_string(steel.pixels) + " pixels");
        const QuestWindowPoint at{steel.x, steel.y};
        bool taken = false;
        for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
            SteadyClick(at);
            taken = LookUntil(15, [&] {
                XwdScreen now;
                return Hand().Look(now) &&
                       ViewPatchAround(now, Hand().Window(), at.x, at.y, 40.0, &IsLitSteel).pixels < 10;
            });
        }
        if (!taken)
            return seat->Failed("sword", "the sword still lies on the slab");
        XwdScreen still;
        QuestLookWhenStill(Hand(), still, 10);
        // The hero stands where the sword lay, near enough for the walks that follow.
        heroAt = kQuestSword;
        // The hint slides in at the bottom right; its close button sends it away.
        const auto hintEdge = [&] {
            XwdScreen now;
            return Hand().Look(now) ? CountInWindow(now, Hand().Window(), kQuestHintLeft + 4, kQuestHintTop + 1,
                                                    kQuestHintWidth - 8, 1, &IsQuestHintGilt)
                                    : 0;
        };
        if (LookUntil(15, [&] { return hintEdge() > (kQuestHintWidth - 8) * 3 / 4; })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            SteadyClick({kQuestHintLeft + 236.0, kQuestHintTop + 12.0});
            if (!LookUntil(10, [&] { return hintEdge() < 10; }))
                return seat->Failed("sword-hint", "the hint's close button left it shown");
        }
        return std::string();
    }

    // The left button held on the chief in its pen: the hero goes in through the open gate and
    // strikes until the chief falls, which the journal tells. A satyr of the round that comes
    // meanwhile is fought first. A chief not in view (a wall or the HUD before it, or the hero a
    // stride short) is come closer to. Empty when the chief fell.
    std::string KillTheChief()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(200);
        int unseen = 0;
        while (std::chrono::steady_clock::now() < end) {
            const int life = HeroLife();
            if (life == 0)
                return seat->Failed("chief-fight", "the hero fell");
            for (const std::string& fended : {FendOffTheSatyr("chief-satyr"), FendOffTheScout("chief-scout")})
                if (!fended.empty())
                    return fended;
            QuestWindowPoint target;
            const bool named = LookUntil(6, [&] { return FindTheChief(target) && IsAFoeAt(target); });
            if (named) {
                Note("the chief in view at " + std::to_string(static_cast<int>(target.x)) + ", " +
                     std::to_string(static_cast<int>(target.y)) + ", the hero's life " + std::to_string(life) +
                     ": fought");
                unseen = 0;
                const bool fell = FightUntilItFalls(target, &IsChiefBelt, 60, 60);
                lastChief = target;
                if (!fell)
                    continue;
            }
            // The fight ended, or no chief is seen: the journal tells whether it fell.
            if (WhatTheJournalSays() == JournalSays::ChiefSlain) {
                // The round's satyrs may still be by the hero: they are fought before it leaves.
                for (const std::string& fended : {FendOffTheSatyr("after-satyr"), FendOffTheScout("after-scout")})
                    if (!fended.empty())
                        return fended;
                return std::string();
            }
            if (named)
                continue;
            // No chief in view and none slain: a few steps towards it, where it was last seen or
            // else where it stands penned.
            ++unseen;
            Note("no chief in view (" + std::to_string(unseen) + "): closer");
            const QuestOffset seen = QuestGroundUnder(lastChief, kQuestBodyHeight);
            const QuestPlace towards = unseen % 2 == 1 && lastChief.x > 0.0
                                           ? QuestPlace{heroAt.x + seen.x * 0.6, heroAt.z + seen.z * 0.6}
                                           : QuestPlace{heroAt.x + (kQuestChief.x - heroAt.x) * 0.6,
                                                        heroAt.z + (kQuestChief.z - heroAt.z) * 0.6 - 1.0};
            WalkTo(towards, "chief-closer");
        }
        return seat->Failed("chief-fight", "the journal did not tell the chief slain within 200 s of the fight");
    }

    // A new hero made on the menus enters the world at the spawn point, takes the slab's sword
    // on the way when it is to fight, and talks to the keeper, who gives the errand; the journal
    // then lists it, not done. (Twice of eight runs the hero that took the sword stood on the
    // slab's edge and went nowhere on any click: the errand alone is taken unarmed.)
    void TakeTheErrand(int programSeconds, bool armed)
    {
        // A new hero made on the menus enters the world at the spawn point.
        ASSERT_TRUE(seat->StartProgram(SOURCE_ROOT, BUILD_ROOT, programSeconds)) << "the program could not be started";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(Hand(), 120, menu)) << seat->Failed("menu", "the main menu never showed");
        const std::string created = CreateHeroOnThePlayMenu(Hand(), menu, "wanderer");
        ASSERT_TRUE(created.empty()) << seat->Failed("create", created);
        const std::string next = ClickNext(Hand());
        ASSERT_TRUE(next.empty()) << seat->Failed("next", next);
        ASSERT_TRUE(LookUntil(180, [&] { return IsInTheLanWorld(Hand()); }))
            << seat->Failed("world", "the world with the hero and the HUD never showed");
        // No window manager runs on the virtual screen: the window is given the keyboard as a
        // user's click into it would.
        ASSERT_TRUE(FocusProgramWindow(seat->DisplayName())) << "no window to give the keyboard";
        // The camera swings to its place behind the hero as the world opens: the first click waits
        // for the view to settle.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        XwdScreen settled;
        ASSERT_TRUE(QuestLookWhenStill(Hand(), settled, 30)) << seat->Failed("world", "the view never held still");

        // With `armed`, the sword on the slab on the way; then the keeper, south-east of the spawn
        // point; the talk gives the errand, which the journal then lists, not done.
        if (armed) {
            const std::string taken = TakeTheSword();
            ASSERT_TRUE(taken.empty()) << taken;
        }
        const std::string towardsKeeper = WalkTo(kQuestBesideTheKeeper, "to-keeper");
        ASSERT_TRUE(towardsKeeper.empty()) << towardsKeeper;
        const std::string given = TalkToTheKeeper("talk");
        ASSERT_TRUE(given.empty()) << given;
        const std::string open = LookAtTheJournal("journal-open", false);
        ASSERT_TRUE(open.empty()) << open;
    }

    // The saved hero, started again from the main menu: Play lists it chosen, Next enters the
    // world at the spawn point, where the view is let settle.
    void EnterWithTheSavedHero(int programSeconds, const std::string& step)
    {
        ASSERT_TRUE(seat->StartProgram(SOURCE_ROOT, BUILD_ROOT, programSeconds)) << "the program could not be started";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(Hand(), 120, menu)) << seat->Failed(step + "-menu", "the main menu never showed");
        Hand().Click(menu.buttons.front().first, menu.buttons.front().second);
        ASSERT_TRUE(LookUntil(30, [&] { return IsNextLit(Hand()); }))
            << seat->Failed(step + "-listed", "no hero chosen to play on");
        EXPECT_FALSE(IsNewHeroWindowShown(Hand())) << "the saved hero is listed, not made anew";
        const std::string next = ClickNext(Hand());
        ASSERT_TRUE(next.empty()) << seat->Failed(step + "-next", next);
        ASSERT_TRUE(LookUntil(180, [&] { return IsInTheLanWorld(Hand()); }))
            << seat->Failed(step + "-world", "the saved hero never entered the world");
        ASSERT_TRUE(FocusProgramWindow(seat->DisplayName())) << "no window to give the keyboard";
        std::this_thread::sleep_for(std::chrono::seconds(2));
        XwdScreen settled;
        ASSERT_TRUE(QuestLookWhenStill(Hand(), settled, 30)) << seat->Failed(step, "the view never held still");
        heroAt = kQuestSpawn;
    }

    TempFolder folder;
    std::unique_ptr<LanSeat> seat;
    // Near the pen the satyrs of the round may come: every stride is begun with none by the hero.
    bool fendOffOnWalks = false;
    // The foes of the round fought off on the walks so far.
    int foesFought = 0;
    // Where the chief's belt last showed in a fight (window point).
    QuestWindowPoint lastChief;
    // The journal's entry as it read with the errand open.
    QuestEntryLetters openEntryLetters;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // Where the hero stands, as far as the test knows.
    QuestPlace heroAt = kQuestSpawn;
};

// The first half of the errand, from the main menu: the keeper gives it, the journal lists it
// open, and the save, read by the program's own reader, holds the talk's step fired alone.
TEST_F(PlayThroughWholeGameQuestTest, TheKeepersErrandIsTakenByClicksAndTheSaveHoldsItOpen)
{
    std::error_code ignored;
    fs::remove_all(KeptUserFolder(), ignored);
    ASSERT_NO_FATAL_FAILURE(TakeTheErrand(300, false));
    int exitCode = -1;
    const std::string quit = SaveAndQuitTheLanGame(*seat, exitCode);
    ASSERT_TRUE(quit.empty()) << quit;
    ASSERT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(seat->Home()));
    const fs::path heroFolder = seat->HeroFolder();
    ASSERT_FALSE(heroFolder.empty()) << "no hero saved under " << ProgramUserFolder(seat->Home());
    const QuestRecordOfTheHero saved = ReadQuestRecordOfTheHero(heroFolder);
    ASSERT_TRUE(saved.failure.empty()) << saved.failure;
    EXPECT_EQ(saved.quest.errandStepsFired, (std::vector<int>{0})) << "the talk alone: the errand open";
    EXPECT_EQ(std::find(saved.quest.tokens.begin(), saved.quest.tokens.end(), "DemoChiefSlain"),
              saved.quest.tokens.end());
    EXPECT_EQ(saved.shields, 0) << "no reward yet";
    if (!HasFailure()) {
        fs::create_directories(KeptUserFolder().parent_path(), ignored);
        fs::copy(ProgramUserFolder(seat->Home()), KeptUserFolder(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
    }
}

// The rest of the errand, as a player goes on with the saved game: the hero the case above saved
// (alone, this case makes its own) is chosen on the menus, its journal still lists the errand
// open; it takes the slab's sword, fights the chief in its pen, walks back to the keeper and is
// paid; the journal shows the errand done, and the save holds the win. Where the hero stands is
// read again from the gate's leaves and from the robes by the keeper.
// The chief's fall is read from the journal's entry, and where the hero stands from the compass
// (the trader's icon), so a fight that ranges round the pen, or a hero struck down by the round's
// satyrs after the chief fell (it rises at the spawn point), still finds its way back. Its time,
// from the saved hero: 150 to 240 s.
TEST_F(PlayThroughWholeGameQuestTest, TheKeepersErrandIsTakenFoughtAndPaidByClicksAndItsSaveSaysDone)
{
    if (fs::exists(KeptUserFolder())) {
        fs::create_directories(ProgramUserFolder(seat->Home()));
        fs::copy(KeptUserFolder(), ProgramUserFolder(seat->Home()), fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(EnterWithTheSavedHero(420, "reloaded"));
        const std::string open = LookAtTheJournal("reloaded-journal", false);
        ASSERT_TRUE(open.empty()) << open;
        const std::string taken = TakeTheSword();
        ASSERT_TRUE(taken.empty()) << taken;
    } else {
        ASSERT_NO_FATAL_FAILURE(TakeTheErrand(540, true));
    }

    // To the pen's gate, which the talk opened, from the east; before it the hero's place is
    // read again from the gate's leaves, so that the last stride goes in through the gate and not
    // into a wall. The chief inside falls to the held button.
    fendOffOnWalks = true;
    for (const QuestPlace& place : {kQuestEastOfThePen, kQuestBeforeTheGate}) {
        const std::string towardsPen = WalkTo(place, "to-pen");
        ASSERT_TRUE(towardsPen.empty()) << towardsPen;
    }
    const bool gateSeen = FindTheGate();
    Note(std::string("before the gate: ") + (gateSeen ? "the gate seen" : "no gate seen") + ", the hero at " +
         std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
    const std::string inTheGate = WalkTo(kQuestInTheGate, "to-pen");
    ASSERT_TRUE(inTheGate.empty()) << inTheGate;
    const std::string fought = KillTheChief();
    ASSERT_TRUE(fought.empty()) << fought;

    // Back towards the keeper out through the gate, the hero taken to stand where the chief
    // stood unless the gate's leaves tell its place; by the keeper the hero's place is read again
    // from the robes, and the hero goes round to the keeper's south-west, as for the first talk:
    // come at from the pen, the keeper would stand low in the view and its words show under the
    // half where they are looked for.
    // A hero the round's satyrs struck down after the chief fell (the chief's token is its
    // own all the same) rises at the spawn point, among the robes.
    // The hero's place is read from the compass, or else from the gate's leaves; a hero inside
    // the pen leaves by the gate.
    heroAt = kQuestChief;
    const bool located = LocateByTheCompass() || FindTheGate();
    const bool inThePen = heroAt.x > 98.5 && heroAt.x < 105.5 && heroAt.z > 40.5 && heroAt.z < 48.0;
    Note(std::string("after the fight: ") + (located ? "located" : "not located") + ", the hero at " +
         std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
    if (inThePen || !located)
        for (const QuestPlace& place : {kQuestInTheGate, kQuestBeforeTheGate}) {
            const std::string back = WalkTo(place, "back");
            ASSERT_TRUE(back.empty()) << back;
        }
    for (const QuestPlace& place : {kQuestEastOfThePen, kQuestKeeperInView}) {
        LocateByTheCompass();
        const std::string back = WalkTo(place, "back");
        ASSERT_TRUE(back.empty()) << back;
    }
    LocateByTheCompass();
    const std::string seen = SeekTheKeeper("back-keeper");
    ASSERT_TRUE(seen.empty()) << seen;
    Note("by the keeper: the hero at " + std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
    // The robe, a few units off and many pixels a unit, tells the hero's place far closer than
    // the compass (under two pixels a unit, its hero icon pulsing): the compass is only noted.
    // A stride worked out from the compass's place once took the hero into the keeper, whose
    // robe it then hid.
    const QuestPlace byTheRobe = heroAt;
    if (LocateByTheCompass())
        Note("the compass: the hero at " + std::to_string(heroAt.x) + ", " + std::to_string(heroAt.z));
    heroAt = byTheRobe;
    // Round by the keeper's west: from its north or north-east a straight stride to its
    // south-west runs into it.
    for (const QuestPlace& place : {kQuestWestOfTheKeeper, kQuestBesideTheKeeper}) {
        const std::string round = WalkTo(place, "back-keeper");
        ASSERT_TRUE(round.empty()) << round;
    }
    const std::string paid = TalkToTheKeeper("return");
    ASSERT_TRUE(paid.empty()) << paid;

    // The quest window: on the log, which the errand's end opens it on; its journal entry ticked.
    const std::string done = LookAtTheJournal("journal-done", true);
    ASSERT_TRUE(done.empty()) << done;

    // Saved and left; the program ends well.
    int exitCode = -1;
    const std::string quit = SaveAndQuitTheLanGame(*seat, exitCode);
    ASSERT_TRUE(quit.empty()) << quit;
    ASSERT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(seat->Home()));

    // The save, as the program reads it: the chief's token, every step of the errand fired, the
    // keeper's gold and shield.
    const fs::path heroFolder = seat->HeroFolder();
    ASSERT_FALSE(heroFolder.empty()) << "no hero saved under " << ProgramUserFolder(seat->Home());
    const QuestRecordOfTheHero won = ReadQuestRecordOfTheHero(heroFolder);
    ASSERT_TRUE(won.failure.empty()) << won.failure;
    EXPECT_NE(std::find(won.quest.tokens.begin(), won.quest.tokens.end(), "DemoChiefSlain"), won.quest.tokens.end());
    EXPECT_EQ(won.quest.errandStepsFired, (std::vector<int>{0, 1, 2})) << "talk, slay, return: the errand done";
    // The chief drops a shield like the keeper's (a click on the ground by it may pick it up) and
    // gold: the keeper's reward is at least its shield and its 100 gold on the hero's first 50.
    EXPECT_GE(won.shields, 1) << "the keeper's shield";
    EXPECT_GE(won.money, 150u) << "the keeper's gold";
}

// The camera the play-through above works out where places show by is the program's own: the
// demo's places seen from the spawn point show where the program's projection puts them.
class QuestCameraModelTest : public InProcessPlayTest
{
};

TEST_F(QuestCameraModelTest, PlacesSeenFromTheHeroShowWhereTheProgramProjectsThem)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(10);
    const WorldVec3 feet = hero->GetCoords().GetOrigin();
    struct Row
    {
        QuestOffset offset;
    };
    const Row rows[] = {{{0.0, 0.0, 0.0}},  {{4.0, 0.0, -6.0}}, {{4.0, 0.9, -6.0}}, {{-6.0, 0.0, -16.0}},
                        {{-3.0, 0.0, 3.0}}, {{2.5, 0.0, -3.0}}, {{0.0, 1.0, -7.5}}};
    for (const Row& row : rows) {
        WorldVec3 point = feet;
        point.TranslateInRegion(Vec3(static_cast<float>(row.offset.x), static_cast<float>(row.offset.y),
                                     static_cast<float>(row.offset.z)));
        const Vec2 program = OnScreen(point);
        const QuestWindowPoint model = QuestProjectFromHero(row.offset);
        EXPECT_NEAR(model.x, program.x, 1.5) << row.offset.x << ", " << row.offset.y << ", " << row.offset.z;
        EXPECT_NEAR(model.y, program.y, 1.5) << row.offset.x << ", " << row.offset.y << ", " << row.offset.z;
        // And back: the ground under a window point.
        const QuestOffset back = QuestGroundUnder(model, row.offset.y);
        EXPECT_NEAR(back.x, row.offset.x, 0.01);
        EXPECT_NEAR(back.z, row.offset.z, 0.01);
    }
}

} // namespace
} // namespace GAME
