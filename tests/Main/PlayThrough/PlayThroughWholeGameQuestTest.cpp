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
// South-west of the keeper, whence the hero goes to talk: the keeper then stands up and to the
// right of the hero in the view, and its words show in the view's upper half.
constexpr QuestPlace kQuestBesideTheKeeper{110.5, 61.0};
constexpr QuestPlace kQuestSword{106.0, 60.0};
// The pen is come at from the east, away from the satyrs' round (posts at (94, 52), (86, 58),
// (94, 66)): they see a hero within 8 units of them.
constexpr QuestPlace kQuestEastOfThePen{106.5, 53.0};
constexpr QuestPlace kQuestBeforeTheGate{103.0, 50.0};
// Just inside the open gate, where the chief's belt shows over the wall.
constexpr QuestPlace kQuestInTheGate{102.5, 46.5};
constexpr QuestPlace kQuestChief{102.0, 43.0};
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
bool IsQuestHintGilt(const ScreenRgb& p)
{
    return std::abs(p.red - 0xB8) + std::abs(p.green - 0x96) + std::abs(p.blue - 0x3C) < 40;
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
            if (!walked)
                return seat->Failed(step, "a click on the ground did not move the hero");
            // A foe pacing near the hero (the chief in its pen) may keep the view from ever
            // holding still: a walk is taken as ended after 20 s at the latest.
            XwdScreen still;
            QuestLookWhenStill(Hand(), still, 20);
            heroAt = next;
        }
        return seat->Failed(step, "the hero never came to the place");
    }

    // The keeper's robe near where it should show; the hero's place is then known again from
    // where the robe shows. False when the robe is not in view.
    bool FindTheKeeper(QuestWindowPoint& body, double reach = 160.0)
    {
        XwdScreen screen;
        if (!QuestLookWhenStill(Hand(), screen, 10))
            return false;
        const QuestWindowPoint guess = OnScreen(kQuestKeeper, kQuestRobeHeight);
        const QuestPatch robe = QuestPatchAround(screen, Hand().Window(), guess.x, guess.y, reach, &IsKeeperRobe);
        if (robe.pixels < 150)
            return false;
        const QuestOffset apart = QuestGroundUnder({robe.x, robe.y}, kQuestRobeHeight);
        heroAt = {kQuestKeeper.x - apart.x, kQuestKeeper.z - apart.z};
        body = {robe.x, robe.y};
        return true;
    }

    // A click on the keeper: the hero goes to it and the keeper speaks, its words in a dark box
    // over it, until the box fades.
    // `reach`: how far from where it should show the robe is looked for (wider once the hero's
    // place is less sure).
    std::string TalkToTheKeeper(const std::string& step, double reach = 160.0)
    {
        QuestWindowPoint body;
        if (!FindTheKeeper(body, reach))
            return seat->Failed(step, "the keeper's robe is not in view");
        // The box shows for a moment only once the hero stands by the keeper: looked for at
        // once and often. A click the program did not take (the hero still stands where it
        // was) is given again.
        int rows = 0;
        XwdScreen shown;
        bool spoke = false;
        for (int attempt = 0; attempt < 3 && !spoke; ++attempt) {
            if (attempt > 0 && !FindTheKeeper(body))
                return seat->Failed(step, "the keeper's robe went out of view");
            XwdScreen before;
            if (!Hand().Look(before))
                return seat->Failed(step, "the window went");
            SteadyClick(body);
            spoke = LookUntil(20, [&] {
                rows = Hand().Look(shown) ? QuestDarkenedRows(before, shown, Hand().Window()) : 0;
                return rows >= 12;
            });
        }
        if (!spoke)
            return seat->Failed(step, "no words over the keeper: " + std::to_string(rows) + " rows darkened");
        // The hero stands by the keeper while it speaks; the box fades within seconds (what the
        // talk did is read from the journal after).
        LookUntil(15, [&] {
            XwdScreen now;
            return Hand().Look(now) && QuestDarkenedRows(now, shown, Hand().Window()) >= 12;
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // The keeper is in view beside the hero: where the hero stands is read from it again.
        if (!FindTheKeeper(body))
            return seat->Failed(step + "-end", "the keeper went out of view");
        return std::string();
    }

    // Q opens the quest window. With the errand open it shows the journal, whose entry's box is
    // empty; once the errand is done it shows the log, whose map marks the errand done, and the
    // journal's tab then shows the entry ticked. Escape closes the window.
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
        const auto rim = [&] {
            return inWindow(QuestWindowLayout::kX + 4, QuestWindowLayout::kY, QuestWindowLayout::kWidth - 8, 3,
                            &IsInGameGoldRim);
        };
        Hand().Input().Tap(kQuestKeyQ);
        if (!LookUntil(15, [&] { return rim() > 1000; }))
            return seat->Failed(step, "Q opened no quest window");
        int seen = 0;
        if (!done) {
            if (!LookUntil(15, [&] { return (seen = inTree(&IsJournalBox)) >= 30 && inTree(&IsJournalTick) < 3; }))
                return seat->Failed(step, "Q showed no journal with the errand's box empty: " + std::to_string(seen) +
                                              " pixels of a box");
        } else {
            if (!LookUntil(15, [&] {
                    return (seen = inWindow(QuestWindowLayout::kMarkerX, QuestWindowLayout::kMarkerY,
                                            QuestWindowLayout::kMarkerSize, QuestWindowLayout::kMarkerSize,
                                            &IsMarkerDone)) > 120;
                }))
                return seat->Failed(step, "Q showed no map marking the errand done: " + std::to_string(seen) +
                                              " pixels of the marker");
            SteadyClick({static_cast<double>(QuestWindowLayout::kJournalTabX),
                         static_cast<double>(QuestWindowLayout::kJournalTabY)});
            Hand().MoveTo(window.width - 60.0, 120.0);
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

    // The chief's belt in view (nothing else of the demo shows its rust), looked for around the
    // hero, whom the camera keeps in the middle; false when it is not seen.
    bool FindTheChief(QuestWindowPoint& belt)
    {
        XwdScreen screen;
        if (!Hand().Look(screen))
            return false;
        const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
        const QuestPatch patch = QuestPatchAround(screen, Hand().Window(), middle.x, middle.y, 520.0, &IsChiefBelt);
        if (patch.pixels < 60)
            return false;
        belt = {patch.x, patch.y};
        return true;
    }

    // The hero's life as the HUD's bar shows it: its filled pixels.
    int HeroLife()
    {
        const LanWorldLook look = LookAtLanWorld(Hand());
        return look.taken ? look.life : -1;
    }

    // The left button held on a foe (its window point), the pointer following the patch of its
    // colour nearest the hero (the camera keeps the hero in the middle) while the bar names a
    // foe, until none of that colour near the hero is named as a foe any more. False when one
    // still stands after `seconds`.
    bool FightUntilItFalls(QuestWindowPoint target, bool (*colour)(const ScreenRgb&), int minimumPixels, int seconds)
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
                const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
                const QuestPatch patch = QuestPatchAround(now, Hand().Window(), middle.x, middle.y, 300.0, colour);
                if (patch.pixels >= minimumPixels)
                    Hand().MoveTo(patch.x, patch.y);
            }
            Hand().Input().Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // A patch of the colour in view that the pointer names as a foe lives, and is
            // pressed on again.
            fell = true;
            const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
            XwdScreen screen;
            if (Hand().Look(screen)) {
                const QuestPatch patch = QuestPatchAround(screen, Hand().Window(), middle.x, middle.y, 300.0, colour);
                if (patch.pixels >= minimumPixels && IsAFoeAt({patch.x, patch.y})) {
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
        const QuestPatch satyr = QuestPatchAround(screen, Hand().Window(), middle.x, middle.y, 260.0, &IsSatyrRed);
        if (satyr.pixels < 100 || !IsAFoeAt({satyr.x, satyr.y}))
            return std::string();
        if (!FightUntilItFalls({satyr.x, satyr.y}, &IsSatyrRed, 100, 90))
            return seat->Failed(step, "the satyr that came did not fall within 90 s of blows");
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
            steel = Hand().Look(now) ? QuestPatchAround(now, Hand().Window(), guess.x, guess.y, 150.0, &IsLitSteel)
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
                       QuestPatchAround(now, Hand().Window(), at.x, at.y, 40.0, &IsLitSteel).pixels < 10;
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
    // strikes until the chief falls. A satyr of the round that comes meanwhile is fought first.
    // Empty when the chief fell.
    std::string KillTheChief()
    {
        QuestWindowPoint target;
        bool named = false;
        // A walk that ended short leaves the pen at the top edge of the view: a few steps more
        // towards the chief.
        for (int closer = 0; closer < 3 && !named; ++closer) {
            const std::string fended = FendOffTheSatyr("chief-satyr");
            if (!fended.empty())
                return fended;
            named = LookUntil(10, [&] { return FindTheChief(target) && IsAFoeAt(target); });
            // A walk that does not begin leaves the hero where it stands: the chief is looked
            // for again all the same.
            if (!named)
                WalkTo({heroAt.x - 0.5, heroAt.z - 2.0}, "chief-closer");
        }
        if (!named)
            return seat->Failed("chief", "no chief named as a foe in view of the pen");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (std::chrono::steady_clock::now() < end) {
            if (HeroLife() == 0)
                return seat->Failed("chief-fight", "the hero fell");
            const bool fell = FightUntilItFalls(target, &IsChiefBelt, 60, 60);
            // A satyr that came for the hero meanwhile is fought; then the chief, if it stands.
            const std::string fended = FendOffTheSatyr("chief-satyr");
            if (!fended.empty())
                return fended;
            if (fell && !(FindTheChief(target) && IsAFoeAt(target)))
                return std::string();
            if (!fell) {
                XwdScreen screen;
                const QuestWindowPoint middle = QuestProjectFromHero({0.0, kQuestBodyHeight, 0.0});
                if (Hand().Look(screen)) {
                    const QuestPatch patch =
                        QuestPatchAround(screen, Hand().Window(), middle.x, middle.y, 300.0, &IsChiefBelt);
                    if (patch.pixels >= 60)
                        target = {patch.x, patch.y};
                }
            }
        }
        return seat->Failed("chief-fight", "the chief did not fall within 150 s of blows");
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

    TempFolder folder;
    std::unique_ptr<LanSeat> seat;
    // Where the hero stands, as far as the test knows.
    QuestPlace heroAt = kQuestSpawn;
};

// The first half of the errand, from the main menu: the keeper gives it, the journal lists it
// open, and the save, read by the program's own reader, holds the talk's step fired alone.
TEST_F(PlayThroughWholeGameQuestTest, TheKeepersErrandIsTakenByClicksAndTheSaveHoldsItOpen)
{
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
}

// The whole errand: the pen, the chief, the reward, the journal, a saved and reloaded win.
// Off for two causes. Its time: on a loaded machine this case alone took 329 s and 416 s up to
// its return to the keeper, past the limit of the run it shares with the case above. And the
// way back: the chief falls to the held button, but the hero chases it about the pen, so where
// it then stands is only guessed; the keeper's robe, which would tell it again, is also worn by
// the trader, the caravan driver and the enchanter, and looked for widely among them it gives
// the hero's place wrongly (once the next stride then fell on the HUD). Come at from the pen,
// the keeper stood low in the view, under the half where its words are looked for: the hero
// now goes round to its south-west first, as for the first talk.
TEST_F(PlayThroughWholeGameQuestTest, DISABLED_TheKeepersErrandIsTakenFoughtAndPaidByClicksAndItsSaveSaysDone)
{
    ASSERT_NO_FATAL_FAILURE(TakeTheErrand(540, true));

    // To the pen's gate, which the talk opened, from the east; the chief inside falls to the
    // held button.
    for (const QuestPlace& place : {kQuestEastOfThePen, kQuestBeforeTheGate, kQuestInTheGate}) {
        const std::string towardsPen = WalkTo(place, "to-pen");
        ASSERT_TRUE(towardsPen.empty()) << towardsPen;
    }
    const std::string fought = KillTheChief();
    ASSERT_TRUE(fought.empty()) << fought;

    // Back towards the keeper (the hero stands about where the chief stood, out through the
    // gate). The hero's place, only guessed after the fight, is read again from the keeper's
    // robe, looked for more widely; then the hero goes round to the keeper's south-west, as for
    // the first talk: come at from the pen, the keeper would stand low in the view and its words
    // show under the half where they are looked for.
    heroAt = kQuestChief;
    const QuestPlace wayBack[] = {kQuestInTheGate, kQuestBeforeTheGate, kQuestEastOfThePen, QuestPlace{108.0, 56.0}};
    for (const QuestPlace& place : wayBack) {
        const std::string back = WalkTo(place, "back");
        ASSERT_TRUE(back.empty()) << back;
    }
    QuestWindowPoint robe;
    ASSERT_TRUE(FindTheKeeper(robe, 320.0)) << seat->Failed("back-keeper", "the keeper's robe is not in view");
    const std::string round = WalkTo(kQuestBesideTheKeeper, "back-keeper");
    ASSERT_TRUE(round.empty()) << round;
    const std::string paid = TalkToTheKeeper("return");
    ASSERT_TRUE(paid.empty()) << paid;

    // The quest window: the errand's marker done on the log's map, its journal entry ticked.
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
    const QuestRecordOfTheHero first = ReadQuestRecordOfTheHero(heroFolder);
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    EXPECT_NE(std::find(first.quest.tokens.begin(), first.quest.tokens.end(), "DemoChiefSlain"),
              first.quest.tokens.end());
    EXPECT_EQ(first.quest.errandStepsFired, (std::vector<int>{0, 1, 2})) << "talk, slay, return: the errand done";
    EXPECT_EQ(first.shields, 1) << "the keeper's shield";
    EXPECT_GE(first.money, 100u) << "the keeper's gold";

    // Started again: the hero is listed and enters the world; its journal still shows the
    // errand done; saved and left again, the files hold what the first run saved.
    ASSERT_TRUE(seat->StartProgram(SOURCE_ROOT, BUILD_ROOT, 240)) << "the program could not be started again";
    MenuLook menu;
    ASSERT_TRUE(WaitForMainMenu(Hand(), 120, menu)) << seat->Failed("again-menu", "the main menu never showed");
    Hand().Click(menu.buttons.front().first, menu.buttons.front().second);
    ASSERT_TRUE(LookUntil(30, [&] { return IsNextLit(Hand()); }))
        << seat->Failed("again-listed", "no hero chosen to play on");
    EXPECT_FALSE(IsNewHeroWindowShown(Hand())) << "the saved hero is listed, not made anew";
    const std::string nextAgain = ClickNext(Hand());
    ASSERT_TRUE(nextAgain.empty()) << seat->Failed("again-next", nextAgain);
    ASSERT_TRUE(LookUntil(180, [&] { return IsInTheLanWorld(Hand()); }))
        << seat->Failed("again-world", "the saved hero never entered the world");
    ASSERT_TRUE(FocusProgramWindow(seat->DisplayName())) << "no window to give the keyboard";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string stillDone = LookAtTheJournal("again-journal", true);
    ASSERT_TRUE(stillDone.empty()) << stillDone;
    const std::string quitAgain = SaveAndQuitTheLanGame(*seat, exitCode);
    ASSERT_TRUE(quitAgain.empty()) << quitAgain;
    ASSERT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(seat->Home()));
    const QuestRecordOfTheHero second = ReadQuestRecordOfTheHero(heroFolder);
    ASSERT_TRUE(second.failure.empty()) << second.failure;
    EXPECT_EQ(second.quest.tokens, first.quest.tokens);
    EXPECT_EQ(second.quest.errandStepsFired, first.quest.errandStepsFired);
    EXPECT_EQ(second.shields, first.shields);
    EXPECT_EQ(second.money, first.money);
    EXPECT_EQ(second.level, first.level);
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
