// One hero's whole life with the real program, by the player's hand alone: scripts/run in a
// window on a virtual screen, driven by the X server's test input. A hero is made on the main
// menu and enters the world; Escape, Save, OK, Exit, Yes take it back to the main menu, and Quit
// ends the program. The next start lists the hero, enters the world with it, and saves again: the
// files then hold what the first run saved. A second case fights the satyr with the button held
// on it, picks up its gear by the labels Alt shows, drags its ring into the ring box of the
// character window, and plays on after a restart. What is read is what a user keeps: the
// screen, the files the program writes, its exit code. A step that does not come about within
// its limit fails with the screen as it was, written beside the test's output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Files/IOStreamRead.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Support/PlayThrough/ProgramLabels.h"
#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramQuest.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/TempFolder.h"
#include "Support/XInputInjector.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr int kWholeGameScreenWidth = 1280;
constexpr int kWholeGameScreenHeight = 800;
constexpr const char* kWholeGameHero = "wanderer";
// Enough of the satyr's red for the satyr to be in view, not a speck.
constexpr int kWholeGameSatyrPixels = 150;
// Changed view samples (of about 196,000) below which the view holds still: the grass waves.
constexpr int kWholeGameStillChanges = 8000;
// A thing's label stands this far above it.
constexpr int kWholeGameLabelLift = 40;
// Where the pointer waits between the loot's labels: on the grass in the upper left, away from
// the hero, the loot and the HUD.
constexpr double kWholeGamePointerRestX = 150.0;
constexpr double kWholeGamePointerRestY = 150.0;
// How long the hero may look for the satyr and fight it (a blow takes about a second; the satyr
// has 120 life; a fall and the walk back take a minute more), and how long the button stays
// held once the bar names no foe.
constexpr int kWholeGameFightSeconds = 240;
constexpr int kWholeGameUnnamedSeconds = 3;
// How long the level hint is waited for once the button is let go (data/demo's hint on a level
// gained shows a few seconds after the kill, for 12 s of game time; a loaded machine is slow to
// draw it).
constexpr int kWholeGameLevelHintSeconds = 20;
// How long the pointer follows the satyr's red, as it walks, for the bar to name it.
constexpr int kWholeGameFollowSeconds = 6;
// How long a fallen hero is waited for to rise again at the spawn point, and how often it may
// fall.
constexpr int kWholeGameRiseSeconds = 60;
constexpr int kWholeGameFalls = 2;

// Where the slab's sword lay, whence the hero sets off for the satyr, and the way to the middle
// of the satyr's round (posts at (94, 52), (86, 58), (94, 66); the satyr sees 8 units): first
// north of the crate at (102, 61), whose box would take a click on the ground behind it.
// data/demo's first world, in units, x east and z south.
struct WholeGamePlace
{
    double x = 0.0;
    double z = 0.0;
};
constexpr WholeGamePlace kWholeGameSword{106.0, 60.0};
// Where a fallen hero rises: the world's spawn point (no respawn shrine touched).
constexpr WholeGamePlace kWholeGameSpawn{108.0, 64.0};
constexpr WholeGamePlace kWholeGameToTheRound[] = {{99.0, 55.0}, {92.0, 58.0}};
// The longest walk of the hero by one click (the ground clicked stays in view), and the most
// clicks on the way (a few go unheard).
constexpr double kWholeGameStride = 5.0;
constexpr int kWholeGameStrideClicks = 8;
// The gold a new hero starts with (data/demo's hero records) and the least the satyr leaves.
constexpr unsigned kWholeGameStartingGold = 50;
constexpr unsigned kWholeGameSatyrGoldLeast = 20;
// The satyr leaves four things; each label may need a second press (a press the program read
// before it saw the pointer there).
constexpr int kWholeGameLootPresses = 10;
// The change of a label's box shade once the pointer lights it (black at 0.6 to brown at 0.85).
constexpr int kWholeGameLabelLitChange = 24;
// The middle of the HUD's character button (window pixels of the 1024 × 768 window).
constexpr double kWholeGameCharacterButtonX = 780.0;
constexpr double kWholeGameCharacterButtonY = 738.0;
// The character window (data/demo's: 420 by 560; where it opens while no other is open, as seen
// on the screen) and, within it, the bag's grid and the first ring box.
constexpr int kCharacterWindowX = 312;
constexpr int kCharacterWindowY = 114;
constexpr int kBagX = 18;
constexpr int kBagY = 380;
constexpr int kBagWidth = 384;
constexpr int kBagHeight = 160;
constexpr int kRingBoxX = 258;
constexpr int kRingBoxY = 112;
constexpr int kRingBoxSize = 32;
// A place in the window between its boxes, below the right hand's: a click there does nothing.
constexpr int kCharacterWindowEmptyX = 60;
constexpr int kCharacterWindowEmptyY = 320;
// The ring's gem in its picture (data/demo's ring: a gold band under a blue gem, 4 pixels
// across): nothing else a new hero carries, nor the window, is this blue.
bool IsRingGem(const ScreenRgb& p)
{
    return std::abs(p.red - 0x40) + std::abs(p.green - 0xA0) + std::abs(p.blue - 0xE0) < 60;
}
constexpr int kRingGemPixels = 20;
// The hint a first pick-up brings (data/demo's tutorial window: 250 by 114, 10 from the right
// and 80 above the bottom of the window), its gilt top edge and the middle of its close button.
constexpr int kHintLeft = 1024 - 10 - 250;
constexpr int kHintTop = 768 - 80 - 114;
constexpr int kHintWidth = 250;
constexpr int kHintHeight = 114;
constexpr double kHintCloseX = kHintLeft + 236.0;
constexpr double kHintCloseY = kHintTop + 12.0;
// The bar over the top of the view naming the foe under the pointer, with its life in red.
constexpr int kWholeGameTargetBarRows = 70;
// Where that bar shows the foe's life (window pixels).
constexpr int kWholeGameFoeBarX = 440;
constexpr int kWholeGameFoeBarY = 24;
constexpr int kWholeGameFoeBarWidth = 150;
constexpr int kWholeGameFoeBarHeight = 20;

// What the hero's files hold of its play, as the program reads them back.
struct SavedHero
{
    std::string failure;
    std::u16string name;
    unsigned level = 0;
    unsigned experience = 0;
    unsigned money = 0;
    unsigned kills = 0;
    // The record of every item in the hero's bags, in the file's order.
    std::vector<std::string> carried;
    // The record of every item worn or held, in the file's order.
    std::vector<std::string> equipped;
    // The hero's quest tokens in the demo world on the first difficulty.
    std::vector<std::string> tokens;
    // The quests' own state files there, whole.
    std::vector<std::pair<std::string, std::string>> questStates;
};

SavedHero ReadSavedHero(const fs::path& heroFolder)
{
    SavedHero hero;
    const std::string save = ReadTextFile(heroFolder / "Player.chr");
    if (save.empty()) {
        hero.failure = "no hero file in " + heroFolder.string();
        return hero;
    }
    size_t equipmentAt = 0;
    if (!ReadSavedPropertyAt(save, "myPlayerName", 0, hero.name) ||
        !ReadSavedPropertyAt(save, "currentStats.charLevel", 0, hero.level) ||
        !ReadSavedPropertyAt(save, "currentStats.experiencePoints", 0, hero.experience) ||
        !ReadSavedPropertyAt(save, "money", 0, hero.money) || !ReadSavedPropertyAt(save, "numberOfKills", 0, hero.kills)) {
        hero.failure = "the hero file lacks its name, level, experience, money or kills";
        return hero;
    }
    unsigned version = 0;
    if (!ReadSavedPropertyAt(save, "equipmentCtrlIOStreamVersion", 0, version, &equipmentAt)) {
        hero.failure = "the hero file holds no equipment";
        return hero;
    }
    // Each item of the bags, as the bags read it.
    for (size_t at = 0;;) {
        size_t itemAt = 0;
        std::string ignored;
        if (!ReadSavedPropertyAt(save, "baseName", at, ignored, &itemAt) || itemAt > equipmentAt)
            break;
        IOStreamRead stream(save.data() + itemAt, IOStream::IOStreamTypeMemory,
                            static_cast<int>(save.size() - itemAt));
        ItemReplicaInfo item;
        item.StreamProperties(&stream);
        if (stream.HasMismatch())
            break;
        hero.carried.push_back(item.baseName);
        at = itemAt + 1;
    }
    // Each slot of the equipment, as the equipment reads it: an item and whether it is on.
    for (size_t at = equipmentAt;;) {
        size_t slotAt = 0;
        std::string ignored;
        if (!ReadSavedPropertyAt(save, "baseName", at, ignored, &slotAt))
            break;
        IOStreamRead stream(save.data() + slotAt, IOStream::IOStreamTypeMemory,
                            static_cast<int>(save.size() - slotAt));
        EquippedItemInfo slot;
        slot.StreamProperties(&stream);
        if (stream.HasMismatch())
            break;
        if (!slot.item.baseName.empty())
            hero.equipped.push_back(slot.item.baseName);
        at = slotAt + 1;
    }
    const fs::path world = heroFolder / "Levels_World_World01.map" / "Normal";
    const std::string tokens = ReadTextFile(world / "QuestToken.zev");
    unsigned count = 0;
    size_t at = 0;
    if (!ReadSavedPropertyAt(tokens, "numberOfTriggerTokens", 0, count, &at)) {
        hero.failure = "no quest tokens in " + world.string();
        return hero;
    }
    for (unsigned i = 0; i < count; ++i) {
        std::string token;
        if (!ReadSavedPropertyAt(tokens, "name", at + 1, token, &at)) {
            hero.failure = "a quest token cut short";
            return hero;
        }
        hero.tokens.push_back(token);
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(world, error))
        if (entry.is_regular_file() && entry.path().filename() != "QuestToken.zev")
            hero.questStates.emplace_back(entry.path().filename().string(), ReadTextFile(entry.path()));
    std::sort(hero.questStates.begin(), hero.questStates.end());
    return hero;
}

void ExpectSameHero(const SavedHero& first, const SavedHero& second)
{
    EXPECT_EQ(second.name, first.name);
    EXPECT_EQ(second.level, first.level);
    EXPECT_EQ(second.experience, first.experience);
    EXPECT_EQ(second.money, first.money);
    EXPECT_EQ(second.kills, first.kills);
    EXPECT_EQ(second.carried, first.carried);
    EXPECT_EQ(second.equipped, first.equipped);
    EXPECT_EQ(second.tokens, first.tokens);
    ASSERT_EQ(second.questStates.size(), first.questStates.size());
    for (size_t i = 0; i < first.questStates.size(); ++i) {
        EXPECT_EQ(second.questStates[i].first, first.questStates[i].first);
        EXPECT_TRUE(second.questStates[i].second == first.questStates[i].second)
            << first.questStates[i].first << " differs";
    }
}

// The program's exit code once it has ended by itself within `seconds`; -1 (and the program
// ended) otherwise.
int WholeGameExitWithin(pid_t child, int seconds)
{
    if (child < 0)
        return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlayThroughWholeGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb.SetFrameBufferFolder(folder.Root().string());
        xvfb.SetScreenSize(kWholeGameScreenWidth, kWholeGameScreenHeight);
        if (!xvfb.Start())
            GTEST_SKIP() << "no X display: " << xvfb.GetFailure();
        input = std::make_unique<XInputInjector>(xvfb.GetDisplayName());
        if (!input->IsUsable())
            GTEST_SKIP() << "the X server takes no test input";
        hand = std::make_unique<ProgramHand>(*input, xvfb.GetDisplayName(), folder.Root() / "Xvfb_screen0",
                                             kWholeGameScreenWidth, kWholeGameScreenHeight);
    }

    void TearDown() override
    {
        if (child > 0) {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
        }
        hand.reset();
        input.reset();
    }

    fs::path Home() const { return folder.Root() / "home"; }

    void StartTheProgram()
    {
        ProgramStart start;
        start.home = Home();
        start.display = xvfb.GetDisplayName();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build"};
        // A program that never ends by itself is ended by this, whatever the steps do.
        start.timeoutSeconds = programSeconds;
        child = StartProgram(start);
    }

    // Ends the step: what did not come about, the screen as it was, and what the program said.
    std::string Failed(const std::string& step, const std::string& what)
    {
        const std::string dump = hand->Dump(fs::path(BUILD_ROOT) / "Testing" / "PlayThroughWholeGame" /
                                            (step + ".ppm"));
        return step + ": " + what + (dump.empty() ? std::string() : "; the screen: " + dump) + "\n" +
               ReadTextFile(ProgramErrorsPath(Home()));
    }

    // Main menu → Play → the new hero's window → a name, Create → Next → the world with the HUD.
    void EnterAsANewHero()
    {
        StartTheProgram();
        ASSERT_GT(child, 0) << "the program could not be started";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(*hand, 120, menu)) << Failed("1-menu", "the main menu's six buttons never showed");
        if (grabScreens)
            Grab("main-menu.png");
        const std::string created = CreateHeroThroughTheMenus(*hand, menu, kWholeGameHero);
        ASSERT_TRUE(created.empty()) << Failed("1-create", created);
        ASSERT_TRUE(LookUntil(150, [&] { return IsInTheWorld(); }))
            << Failed("1-world", "the world with the hero and the HUD never showed");
        ASSERT_TRUE(FocusProgramWindow(xvfb.GetDisplayName())) << "no window to give the keyboard";
    }

    // A screen grab for the README, under the build's test output.
    void Grab(const std::string& name)
    {
        EXPECT_FALSE(hand->GrabWindowPng(fs::path(BUILD_ROOT) / "Testing" / "PlayThroughWholeGame" / "docs" / name)
                         .empty())
            << name;
    }

    // Pixels of the view (not the HUD) that differ between two looks.
    int ViewChanged(const XwdScreen& a, const XwdScreen& b) const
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

    // The sword on the slab beside the spawn point, taken by its label.
    std::string TakeTheSlabSword()
    {
        const ProgramWindow& window = hand->Window();
        return PickUpTheSwordAround("1-sword", window.width / 2.0, window.height / 2.0, 320,
                                    "in view of the spawn point");
    }

    // The pixels of the hint's gilt top edge on the screen.
    int HintEdgePixels(const XwdScreen& screen)
    {
        const ProgramWindow& window = hand->Window();
        int gilt = 0;
        for (int x = kHintLeft + 4; x < kHintLeft + kHintWidth - 4; ++x) {
            const ScreenRgb pixel = PixelAt(screen, window.x + x, window.y + kHintTop + 1);
            gilt += std::abs(pixel.red - 0xB8) + std::abs(pixel.green - 0x96) + std::abs(pixel.blue - 0x3C) < 40 ? 1 : 0;
        }
        return gilt;
    }

    // A hint at the bottom right: the first pick-up slides one in, the first level gained
    // another (the satyr's death is the hero's first level).
    bool IsAHintShown()
    {
        XwdScreen now;
        return hand->Look(now) && HintEdgePixels(now) > (kHintWidth - 8) * 3 / 4;
    }

    // The slab's sword taken, as the hint on picking things up tells, and the hint closed. A
    // press the program read before it saw the pointer on the label may send the hero off
    // instead (the sword then lies elsewhere on the screen): it is looked for and taken again.
    std::string TakeTheSlabSwordAndCloseTheHint()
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
    std::string CloseThePickUpHint()
    {
        int gilt = 0;
        if (!LookUntil(20, [&] {
                XwdScreen now;
                gilt = hand->Look(now) ? HintEdgePixels(now) : 0;
                return gilt > (kHintWidth - 8) * 3 / 4;
            }))
            return Failed("1-hint", "no hint after the first pick-up: " + std::to_string(gilt) + " gilt pixels");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        hand->Click(kHintCloseX, kHintCloseY);
        if (!LookUntil(10, [&] {
                XwdScreen now;
                gilt = hand->Look(now) ? HintEdgePixels(now) : kHintWidth;
                return gilt < 10;
            }))
            return Failed("1-hint", "its close button left the hint: " + std::to_string(gilt) + " gilt pixels");
        return std::string();
    }

    // The HUD's character button opens the window of the hero's gear and bags; a second press
    // closes it. Grabbed between.
    std::string GrabTheInventory()
    {
        XwdScreen before;
        if (!LookWhenStill(before))
            return Failed("1-inventory", "the window went");
        const int quarter = hand->Window().width * hand->Window().height / 16;
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] {
                XwdScreen now;
                return hand->Look(now) && ViewChanged(before, now) > quarter / 2;
            }))
            return Failed("1-inventory", "the character button opened no window");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Grab("inventory.png");
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] {
                XwdScreen now;
                return hand->Look(now) && ViewChanged(before, now) < quarter / 4;
            }))
            return Failed("1-inventory", "a second press left the window open");
        return std::string();
    }

    // One look at the world: the HUD's life bar in the lower left, and outside the HUD the hero
    // in its tunic and the satyr in its hide.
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
    WorldLook LookAtWorld()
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
                } else if (IsSatyrRed(pixel) && y >= kWholeGameTargetBarRows) {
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
    bool IsInTheWorld()
    {
        const WorldLook look = LookAtWorld();
        return look.life > 1000 && look.heroPixels > 300;
    }

    // The bar over the view naming the foe under the pointer: the window pixels of its life.
    int FoeLifeShown()
    {
        XwdScreen screen;
        if (!hand->Look(screen))
            return 0;
        return CountInWindow(screen, hand->Window(), kWholeGameFoeBarX, kWholeGameFoeBarY, kWholeGameFoeBarWidth,
                             kWholeGameFoeBarHeight, &IsLifeFilled);
    }

    // Whether the satyr's red is a foe: the pointer follows the red as the satyr walks until the
    // bar over the view names a foe with its life (a crate in the evening light may look as
    // red, but names no foe). `x` and `y` end where the pointer named it.
    bool PointAtTheSatyr(double& x, double& y)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWholeGameFollowSeconds);
        while (std::chrono::steady_clock::now() < end) {
            hand->MoveTo(x, y);
            if (LookUntil(1, [&] { return FoeLifeShown() > 20; }))
                return true;
            const WorldLook look = LookAtWorld();
            if (look.satyrPixels < kWholeGameSatyrPixels)
                return false;
            x = look.satyrX;
            y = look.satyrY;
        }
        return false;
    }

    // The hero's feet: the camera follows the hero, so they stand at the middle of the window.
    // The button held there walks nowhere, and the pointer there lights no loot's label.
    void PointAtTheHerosFeet() { hand->MoveTo(hand->Window().width / 2.0, hand->Window().height / 2.0); }

    // Once the button is let go: the level the satyr's death brings shows its hint a few seconds
    // on. A satyr still named under the pointer that follows its red was only lost from under
    // the pointer: false at once, to fight it again before it wears the hero down (a dead one
    // names no foe while it dissolves).
    bool WaitForTheLevelHint()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kWholeGameLevelHintSeconds);
        int hints = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Twice in a row: a frame reaches the screen in strips.
            hints = IsAHintShown() ? hints + 1 : 0;
            if (hints >= 2)
                return true;
            const WorldLook look = LookAtWorld();
            if (hints == 0 && look.satyrPixels >= kWholeGameSatyrPixels) {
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
    std::string KillTheSatyr()
    {
        WorldLook look;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(kWholeGameFightSeconds);
        // What came about, and when: told by a fight that fails, and kept in the test's record.
        std::string& trail = fightTrail;
        trail.clear();
        const auto note = [&](const std::string& what) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
            trail += std::to_string(seconds) + " s " + what + "; ";
        };
        WholeGamePlace heroAt = kWholeGameSword;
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
                if (++falls > kWholeGameFalls)
                    return Failed("2-fight", "the hero fell " + std::to_string(falls) + " times: " + trail);
                if (!LookUntil(kWholeGameRiseSeconds, [&] {
                        const WorldLook risen = LookAtWorld();
                        return risen.life > 200 && risen.heroPixels > 300;
                    }))
                    return Failed("2-fight", "the hero never rose again: " + trail);
                note("the hero rose");
                XwdScreen still;
                LookWhenStill(still);
                heroAt = kWholeGameSpawn;
                waypoint = 0;
                clicks = 0;
                engaged = false;
                continue;
            }
            if ((levelled = IsAHintShown()))
                break;
            double satyrX = look.satyrX;
            double satyrY = look.satyrY;
            if (look.satyrPixels >= kWholeGameSatyrPixels && PointAtTheSatyr(satyrX, satyrY)) {
                ++presses;
                hand->Input().Press(hand->Window().x + static_cast<int>(satyrX),
                                    hand->Window().y + static_cast<int>(satyrY));
                auto named = std::chrono::steady_clock::now();
                bool onTheHero = false;
                while (std::chrono::steady_clock::now() - named < std::chrono::seconds(kWholeGameUnnamedSeconds) &&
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
            if (!engaged && waypoint < std::size(kWholeGameToTheRound) &&
                std::hypot(kWholeGameToTheRound[waypoint].x - heroAt.x,
                           kWholeGameToTheRound[waypoint].z - heroAt.z) < 0.5)
                ++waypoint;
            if (!engaged && waypoint < std::size(kWholeGameToTheRound) && clicks < kWholeGameStrideClicks) {
                const double toGoX = kWholeGameToTheRound[waypoint].x - heroAt.x;
                const double toGoZ = kWholeGameToTheRound[waypoint].z - heroAt.z;
                const double left = std::hypot(toGoX, toGoZ);
                // Up to a stride, on the ground, the view sliding once the hero sets off.
                const double part = std::min(kWholeGameStride, left) / left;
                const QuestWindowPoint ground = QuestProjectFromHero({toGoX * part, 0.0, toGoZ * part});
                XwdScreen before;
                if (!hand->Look(before))
                    return Failed("2-fight", "the window went; " + trail);
                ++clicks;
                hand->MoveTo(ground.x, ground.y);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                hand->Click(ground.x, ground.y);
                const int slid = hand->Window().width * hand->Window().height / 64;
                const auto sliding = [&] {
                    XwdScreen now;
                    return hand->Look(now) && ViewChanged(before, now) > slid;
                };
                // A walk seen late is a walk all the same: the click is given again only when the
                // view is still where it was.
                if (LookUntil(4, sliding) || sliding()) {
                    heroAt = {heroAt.x + toGoX * part, heroAt.z + toGoZ * part};
                    note("walked to (" + std::to_string(static_cast<int>(heroAt.x)) + ", " +
                         std::to_string(static_cast<int>(heroAt.z)) + ")");
                    XwdScreen still;
                    LookWhenStill(still);
                } else {
                    note("a stride's click moved nothing");
                }
                continue;
            }
            // At the round's middle, or where a fight left the hero: the satyr comes along its
            // round, or for the hero.
            levelled = LookUntil(2, [&] { return IsAHintShown(); });
        }
        if (!levelled)
            return Failed("2-fight", "the satyr did not fall within " + std::to_string(kWholeGameFightSeconds) +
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

    // Lit steel in a window rectangle: a sword lying there.
    struct SteelPatch
    {
        int count = 0;
        double x = 0.0;
        double y = 0.0;
    };
    SteelPatch SteelAround(double middleX, double middleY, int reach)
    {
        SteelPatch patch;
        XwdScreen screen;
        if (!hand->Look(screen))
            return patch;
        const ProgramWindow& window = hand->Window();
        for (int y = static_cast<int>(middleY) - reach; y < static_cast<int>(middleY) + reach; ++y)
            for (int x = static_cast<int>(middleX) - reach; x < static_cast<int>(middleX) + reach; ++x) {
                if (x < 0 || y < kWholeGameTargetBarRows || x >= window.width || y >= window.height ||
                    IsUnderTheHud(x, y, window.width, window.height) || window.x + x >= screen.width ||
                    window.y + y >= screen.height)
                    continue;
                if (IsLitSteel(PixelAt(screen, window.x + x, window.y + y))) {
                    ++patch.count;
                    patch.x += x;
                    patch.y += y;
                }
            }
        if (patch.count > 0) {
            patch.x /= patch.count;
            patch.y /= patch.count;
        }
        return patch;
    }

    // A sword near a window point picked up through its label: the pointer over it names it, a
    // label above it (its middle 40 pixels above the thing named); a click on the label sends
    // the hero to pick the sword up, and it leaves the ground. Empty when it did.
    std::string PickUpTheSwordAround(const std::string& step, double middleX, double middleY, int reach,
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
        const int labelY = static_cast<int>(sword.y) - kWholeGameLabelLift;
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
    bool LookWhenStill(XwdScreen& screen)
    {
        XwdScreen last;
        if (!hand->Look(last))
            return false;
        return LookUntil(10, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (!hand->Look(screen))
                return false;
            // Grass waves all the while; a sliding view changes far more.
            const bool still = ViewChanged(last, screen) < kWholeGameStillChanges;
            last = screen;
            return still;
        });
    }

    // The labels of the things lying in view: the foe's bar along the top and the HUD left out.
    // The hero does not always stand by the satyr's gear when the fight ends (once it stood
    // eight paces off, the gear by the slab at the bottom right of the view).
    std::vector<ScreenLabel> LabelsInView(const XwdScreen& screen) const
    {
        const ProgramWindow& window = hand->Window();
        LabelSearchArea area;
        area.left = 0;
        area.right = window.width;
        area.top = kWholeGameTargetBarRows;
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
    std::vector<ScreenLabel> LabelsAltAdds(const XwdScreen& without, XwdScreen with) const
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
    std::vector<ScreenLabel> LabelsWithAlt(int seconds, int settleMilliseconds = 1000)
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
    std::string PickUpTheLoot(size_t& seen)
    {
        seen = 0;
        // The level's hint at the bottom right (white text on dark ground of its own) sent away
        // first: the gear may lie behind it.
        if (IsAHintShown()) {
            hand->Click(kHintCloseX, kHintCloseY);
            if (!LookUntil(15, [&] { return !IsAHintShown(); }))
                return Failed("2-loot", "the level's hint stayed");
        }
        // The pointer off the loot: a label under it would be lit, and the arrow hides letters.
        hand->MoveTo(kWholeGamePointerRestX, kWholeGamePointerRestY);
        XwdScreen still;
        if (!LookWhenStill(still))
            return Failed("2-loot", "the view never held still");
        FocusProgramWindow(xvfb.GetDisplayName());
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
            if (++presses > kWholeGameLootPresses)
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
                       ShadeDistance(LabelBoxShade(now, window, nearest), unlit) > kWholeGameLabelLitChange;
            });
            if (lit)
                hand->Click(nearest.CentreX(), nearest.CentreY());
            // The hero sets off before the pointer leaves (the press is read in a frame to come),
            // walks there, stops and bends for the thing.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            hand->MoveTo(kWholeGamePointerRestX, kWholeGamePointerRestY);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (!LookWhenStill(still))
                return Failed("2-loot", "the view never held still after a pick-up");
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            labels = LabelsWithAlt(4);
        }
        return std::string();
    }

    // The ring's gem in a window rectangle: how many pixels, and their middle.
    struct GemPatch
    {
        int count = 0;
        double x = 0.0;
        double y = 0.0;
    };
    GemPatch RingGemIn(int left, int top, int width, int height)
    {
        GemPatch gem;
        XwdScreen screen;
        if (!hand->Look(screen))
            return gem;
        const ProgramWindow& window = hand->Window();
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const int sx = window.x + x;
                const int sy = window.y + y;
                if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height ||
                    !IsRingGem(PixelAt(screen, sx, sy)))
                    continue;
                ++gem.count;
                gem.x += x;
                gem.y += y;
            }
        if (gem.count > 0) {
            gem.x /= gem.count;
            gem.y /= gem.count;
        }
        return gem;
    }
    GemPatch RingGemInTheBag()
    {
        return RingGemIn(kCharacterWindowX + kBagX, kCharacterWindowY + kBagY, kBagWidth, kBagHeight);
    }
    GemPatch RingGemInTheRingBox()
    {
        return RingGemIn(kCharacterWindowX + kRingBoxX, kCharacterWindowY + kRingBoxY, kRingBoxSize, kRingBoxSize);
    }

    // The satyr's ring dragged into its box in the character window, which the HUD's character
    // button opens. Picked up, the ring went on the empty finger by itself (as the slab's sword
    // into the empty hand): it is taken off into the bag first, where the window shows it, and
    // dragged back. Each drag is a click on the thing, which then rides on the pointer, and a
    // click where it goes; the pointer then moves to an empty place of the window, so that a ring
    // still riding on it leaves the box or the bag too (never onto the world: a click read late
    // there would drop the ring on the ground). A drag that did not come about (a click the
    // program read before it saw the pointer there) is made again. The button closes the window.
    std::string WearTheSatyrsRing()
    {
        hand->MoveTo(kWholeGamePointerRestX, kWholeGamePointerRestY);
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(15, [&] {
                return RingGemInTheBag().count >= kRingGemPixels || RingGemInTheRingBox().count >= kRingGemPixels;
            }))
            return Failed("3-ring", "the character window shows no ring, worn or in the bag");
        const double boxX = kCharacterWindowX + kRingBoxX + kRingBoxSize / 2.0;
        const double boxY = kCharacterWindowY + kRingBoxY + kRingBoxSize / 2.0;
        // A cell of the bag that a new hero's few things leave empty: the middle of its right half.
        const double cellX = kCharacterWindowX + kBagX + kBagWidth * 3 / 4.0;
        const double cellY = kCharacterWindowY + kBagY + kBagHeight / 2.0;
        const double emptyX = kCharacterWindowX + kCharacterWindowEmptyX;
        const double emptyY = kCharacterWindowY + kCharacterWindowEmptyY;
        const auto clickAt = [&](double x, double y) {
            hand->MoveTo(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            hand->Click(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        };
        const auto inTheBag = [&] {
            return RingGemInTheBag().count >= kRingGemPixels && RingGemInTheRingBox().count < kRingGemPixels;
        };
        const auto worn = [&] {
            return RingGemInTheRingBox().count >= kRingGemPixels && RingGemInTheBag().count < kRingGemPixels;
        };
        const auto where = [&] {
            return std::to_string(RingGemInTheBag().count) + " gem pixels in the bag, " +
                   std::to_string(RingGemInTheRingBox().count) + " in the ring box";
        };
        for (int attempt = 0; attempt < 3 && !LookUntil(2, inTheBag); ++attempt) {
            // Shown in neither, it rides on the pointer already.
            if (RingGemInTheRingBox().count >= kRingGemPixels)
                clickAt(boxX, boxY);
            clickAt(cellX, cellY);
            hand->MoveTo(emptyX, emptyY);
        }
        if (!LookUntil(8, inTheBag))
            return Failed("3-ring", "the ring never went from its box into the bag: " + where());
        for (int attempt = 0; attempt < 3 && !LookUntil(2, worn); ++attempt) {
            // The ring's cell, a little below its gem.
            const GemPatch gem = RingGemInTheBag();
            if (gem.count >= kRingGemPixels)
                clickAt(gem.x, gem.y + 8.0);
            clickAt(boxX, boxY);
            hand->MoveTo(emptyX, emptyY);
        }
        if (!LookUntil(8, worn))
            return Failed("3-ring", "the ring never went from the bag into its box: " + where());
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] { return RingGemInTheRingBox().count < kRingGemPixels; }))
            return Failed("3-ring", "the character button left the window open");
        return std::string();
    }

    bool IsExitMenuShown()
    {
        XwdScreen screen;
        return hand->Look(screen) &&
               CountInWindow(screen, hand->Window(), InGameMenuLayout::kExitMenuX + InGameMenuLayout::kExitButtonX, InGameMenuLayout::kExitMenuY + InGameMenuLayout::kExitSaveY,
                             InGameMenuLayout::kExitButtonWidth, InGameMenuLayout::kExitButtonHeight, &IsInGameButtonFace) > 2000;
    }

    // The message box's gold rim along its top, where it stands out past the in-game menu.
    bool IsMessageBoxShown()
    {
        XwdScreen screen;
        return hand->Look(screen) && CountInWindow(screen, hand->Window(), InGameMenuLayout::kMessageBoxX + 4, InGameMenuLayout::kMessageBoxY,
                                                   InGameMenuLayout::kExitMenuX - InGameMenuLayout::kMessageBoxX - 8, 3, &IsInGameGoldRim) > 100;
    }

    void ClickExitMenu(int buttonY)
    {
        hand->Click(InGameMenuLayout::kExitMenuX + InGameMenuLayout::kExitButtonX + InGameMenuLayout::kExitButtonWidth / 2, InGameMenuLayout::kExitMenuY + buttonY + InGameMenuLayout::kExitButtonHeight / 2);
    }
    void ClickMessageBox(int buttonX)
    {
        hand->Click(InGameMenuLayout::kMessageBoxX + buttonX + InGameMenuLayout::kMessageButtonWidth / 2,
                    InGameMenuLayout::kMessageBoxY + InGameMenuLayout::kMessageButtonY + InGameMenuLayout::kMessageButtonHeight / 2);
    }

    // Escape → Save → OK → Exit → Yes → the main menu → Quit, and the program's exit code. Empty
    // when every step came about.
    std::string SaveAndQuit(const std::string& run, int& exitCode)
    {
        exitCode = -1;
        // The pointer off the menu's place: a button under it is drawn lit, not in its face colour.
        hand->MoveTo(900.0, 150.0);
        input->Tap(XInputInjector::kEscape);
        if (!LookUntil(20, [&] { return IsExitMenuShown(); }))
            return Failed(run + "-escape", "Escape opened no in-game menu");
        ClickExitMenu(InGameMenuLayout::kExitSaveY);
        // Writing the save takes long on a loaded machine. Once after a fight a press on Save
        // showed nothing (not understood yet): a player presses again; a second silence fails.
        if (!LookUntil(40, [&] { return IsMessageBoxShown(); })) {
            ClickExitMenu(InGameMenuLayout::kExitSaveY);
            if (!LookUntil(30, [&] { return IsMessageBoxShown(); }))
                return Failed(run + "-save", "Save told nothing, twice");
        }
        ClickMessageBox(InGameMenuLayout::kMessageOkX);
        if (!LookUntil(20, [&] { return !IsMessageBoxShown() && IsExitMenuShown(); }))
            return Failed(run + "-ok", "OK left the message or closed the menu");
        ClickExitMenu(InGameMenuLayout::kExitLeaveY);
        if (!LookUntil(20, [&] { return IsMessageBoxShown(); }))
            return Failed(run + "-exit", "Exit asked nothing");
        ClickMessageBox(InGameMenuLayout::kMessageYesX);
        MenuLook menu;
        if (!WaitForMainMenu(*hand, 90, menu))
            return Failed(run + "-yes", "Yes never came back to the main menu");
        const auto [quitX, quitY] = menu.buttons.back();
        hand->Click(quitX, quitY);
        exitCode = WholeGameExitWithin(child, 60);
        child = -1;
        return std::string();
    }

    // The next start lists the hero and chooses it: no new hero's window, Next lit; Next → the
    // world; saved and left again (`run` names the steps), the files hold what `saved` holds.
    void PlayOnAfterARestart(const std::string& run, const SavedHero& saved)
    {
        StartTheProgram();
        ASSERT_GT(child, 0) << "the program could not be started again";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(*hand, 120, menu)) << Failed(run + "-menu", "the main menu never showed again");
        hand->Click(menu.buttons.front().first, menu.buttons.front().second);
        ASSERT_TRUE(LookUntil(30, [&] { return IsNextLit(*hand); }))
            << Failed(run + "-listed", "no hero chosen to play on");
        EXPECT_FALSE(IsNewHeroWindowShown(*hand)) << "a saved hero is listed, not made anew";
        const PlayMenuNext next = PlayMenuNextOf(hand->Window());
        hand->Click(next.x + PlayMenuNext::kWidth / 2, next.y + PlayMenuNext::kHeight / 2);
        ASSERT_TRUE(LookUntil(150, [&] { return IsInTheWorld(); }))
            << Failed(run + "-world", "the saved hero never entered the world");
        // A new window: the keyboard given to it, as on the first start.
        ASSERT_TRUE(FocusProgramWindow(xvfb.GetDisplayName())) << "no window to give the keyboard";
        int exitCode = -1;
        const std::string left = SaveAndQuit(run, exitCode);
        ASSERT_TRUE(left.empty()) << left;
        EXPECT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(Home()));
        const SavedHero again = ReadSavedHero(HeroFolder());
        ASSERT_TRUE(again.failure.empty()) << again.failure;
        ExpectSameHero(saved, again);
    }

    // The hero's folder under the user's saves: the one folder holding a "Player.chr".
    fs::path HeroFolder() const
    {
        const fs::path saves = ProgramUserFolder(Home()) / "SaveData" / "Main";
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(saves, error))
            if (fs::is_regular_file(entry.path() / "Player.chr"))
                return entry.path();
        return fs::path();
    }

    TempFolder folder;
    XvfbDisplay xvfb;
    std::unique_ptr<XInputInjector> input;
    std::unique_ptr<ProgramHand> hand;
    pid_t child = -1;
    // Whether the screens of the first start are grabbed for the README.
    bool grabScreens = false;
    // How long one start of the program may live.
    int programSeconds = 240;
    // What came about in the fight, and when.
    std::string fightTrail;
};

TEST_F(PlayThroughWholeGameTest, AHeroMadeOnTheMenusIsSavedQuitAndPlayedOnAfterARestart)
{
    // 1. Main menu → Play → the new hero's window → a name, Create → Next → the world; the main
    // menu, the HUD over the world and the inventory grabbed on the way.
    grabScreens = true;
    ASSERT_NO_FATAL_FAILURE(EnterAsANewHero());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Grab("hud.png");
    const std::string taken = TakeTheSlabSwordAndCloseTheHint();
    ASSERT_TRUE(taken.empty()) << taken;
    const std::string inventory = GrabTheInventory();
    ASSERT_TRUE(inventory.empty()) << inventory;

    // 4. The game saved and left; the program ends well.
    int exitCode = -1;
    const std::string firstRun = SaveAndQuit("4", exitCode);
    ASSERT_TRUE(firstRun.empty()) << firstRun;
    ASSERT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(Home()));
    const fs::path heroFolder = HeroFolder();
    ASSERT_FALSE(heroFolder.empty()) << "no hero saved under " << ProgramUserFolder(Home());
    const SavedHero first = ReadSavedHero(heroFolder);
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    EXPECT_EQ(first.name, u"wanderer");
    // Taken into an empty hand, the sword is held; else it goes to the bags.
    std::vector<std::string> kept = first.carried;
    kept.insert(kept.end(), first.equipped.begin(), first.equipped.end());
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                            [](std::string record) {
                                std::transform(record.begin(), record.end(), record.begin(),
                                               [](unsigned char c) { return std::tolower(c); });
                                return record.find("sword.dbr") != std::string::npos;
                            }),
              1)
        << "the slab's sword kept by the hero";

    // 5. The next start lists the hero and plays on with it; saved again, the files hold what the
    // first run saved.
    ASSERT_NO_FATAL_FAILURE(PlayOnAfterARestart("5", first));
}

// 2. The hero, armed with the slab's sword, walks to the satyr's round, kills the satyr by the
// button held on it and picks up its gear through the labels Alt shows; 3. the character window
// shows the ring, which is dragged into its box. The save holds the kill, the satyr's sword,
// ring (worn), potion and gold; 4. the next start plays on and saves the same. The program lives
// up to seven minutes, the fight four of them: a hero that falls rises and walks to the round
// again.
TEST_F(PlayThroughWholeGameTest, TheHeroKillsTheSatyrByTheHeldButtonAndKeepsItsGear)
{
    programSeconds = 420;
    ASSERT_NO_FATAL_FAILURE(EnterAsANewHero());
    const std::string taken = TakeTheSlabSwordAndCloseTheHint();
    ASSERT_TRUE(taken.empty()) << taken;
    // 2. The satyr killed by the left button held on it; its gear picked up through its labels.
    const std::string fought = KillTheSatyr();
    RecordProperty("fight", fightTrail);
    ASSERT_TRUE(fought.empty()) << fought;
    size_t labelsSeen = 0;
    const std::string looted = PickUpTheLoot(labelsSeen);
    ASSERT_TRUE(looted.empty()) << looted;
    // 3. The character window shows the ring; dragged from the bag into its box, it is worn.
    const std::string worn = WearTheSatyrsRing();
    ASSERT_TRUE(worn.empty()) << worn;
    int exitCode = -1;
    const std::string saved = SaveAndQuit("2", exitCode);
    ASSERT_TRUE(saved.empty()) << saved;
    EXPECT_EQ(exitCode, 0) << ReadTextFile(ProgramErrorsPath(Home()));
    const SavedHero hero = ReadSavedHero(HeroFolder());
    ASSERT_TRUE(hero.failure.empty()) << hero.failure;
    // The scout that walks the round with the satyr may fall to the hero too: it comes with the
    // satyr, and its hide may be the foe under the pointer.
    EXPECT_GE(hero.kills, 1u) << "the satyr's death was the hero's kill";
    EXPECT_LE(hero.kills, 2u) << "the satyr and its scout are all the hero fought";
    EXPECT_GE(hero.level, 2u) << "the satyr's experience brought the second level";
    std::vector<std::string> kept = hero.carried;
    kept.insert(kept.end(), hero.equipped.begin(), hero.equipped.end());
    const auto keptOf = [&](const std::string& name) {
        return std::count_if(kept.begin(), kept.end(), [&](std::string record) {
            // Record names are kept in the database's normal form.
            std::transform(record.begin(), record.end(), record.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            return record.find(name) != std::string::npos;
        });
    };
    // The satyr leaves four things, each under a label: its sword, ring and potion, and its gold
    // (20 to 40, on top of the gold a new hero starts with).
    const auto gold = static_cast<size_t>(hero.money >= kWholeGameStartingGold + kWholeGameSatyrGoldLeast);
    const size_t fromTheSatyr = (keptOf("sword.dbr") - 1) + keptOf("ring.dbr") + keptOf("healthpotion.dbr") + gold;
    EXPECT_EQ(fromTheSatyr, 4u) << "the satyr's four things kept, of " << labelsSeen
                                << " labels seen at first; kept " << ::testing::PrintToString(kept) << " and "
                                << hero.money << " gold";
    EXPECT_EQ(keptOf("sword.dbr"), 2) << "the slab's sword and the satyr's";
    EXPECT_EQ(keptOf("ring.dbr"), 1) << "the satyr's ring";
    EXPECT_EQ(std::count_if(hero.equipped.begin(), hero.equipped.end(),
                            [](std::string record) {
                                std::transform(record.begin(), record.end(), record.begin(),
                                               [](unsigned char c) { return std::tolower(c); });
                                return record.find("ring.dbr") != std::string::npos;
                            }),
              1)
        << "the ring worn, as dragged into its box";
    EXPECT_EQ(keptOf("healthpotion.dbr"), 1) << "the satyr's potion";
    EXPECT_GE(hero.money, kWholeGameStartingGold + kWholeGameSatyrGoldLeast) << "the satyr's gold";

    // 4. The next start plays on with the hero, the ring on its finger; saved again, the files
    // hold the same gear.
    ASSERT_NO_FATAL_FAILURE(PlayOnAfterARestart("4", hero));
}

} // namespace
} // namespace GAME
