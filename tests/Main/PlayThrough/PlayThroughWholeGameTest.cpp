// One hero's whole life with the real program, by the player's hand alone: scripts/run in a
// window on a virtual screen, driven by the X server's test input. A hero is made on the main
// menu in the rose tunic, which the play menu's figure of it and the world then show, and enters
// the world; the character window shows its gold; Escape, Save, OK, Exit, Yes take it back to the
// main menu, and Quit ends the program. The next start lists the hero, in rose still, enters the
// world with it, and saves again: the files then hold what the first run saved. A second case
// fights the satyr with the button held on it, picks up its gear by the labels Alt shows (the
// character window's gold then reads otherwise), drags its ring into the ring box of the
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
#include "Main/PlayThrough/TunicChoice.h"
#include "Support/PlayThrough/ProgramFight.h"
#include "Support/PlayThrough/ProgramMenus.h"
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
// A label of a thing on the ground has its middle this far above the thing.
constexpr double kWholeGameLabelLift = 40.0;
// The gold a new hero starts with (data/demo's hero records) and the least the satyr leaves.
constexpr unsigned kWholeGameStartingGold = 50;
constexpr unsigned kWholeGameSatyrGoldLeast = 20;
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

// The hero's gold in the character window (data/demo's: right-aligned in a box at (262, 542),
// 140 by 16, below the bag; its lowest rows are the window's gilt frame, left out) and the pale
// gold of its figures (FFD666, drawn unlit over a shadow); the least of their ink that is a
// number ("50" shows 46 pixels).
constexpr int kGoldX = 262;
constexpr int kGoldY = 542;
constexpr int kGoldWidth = 140;
constexpr int kGoldHeight = 14;
constexpr int kGoldInkPixels = 20;
bool IsGoldFigure(const ScreenRgb& p)
{
    return std::abs(p.red - 0xFF) <= 40 && std::abs(p.green - 0xD6) <= 40 && std::abs(p.blue - 0x66) <= 50;
}

// The new hero's window, at (50, 200).
constexpr int kNewHeroX = 50;
constexpr int kNewHeroY = 200;
// Where the play menu's figure of the chosen hero stands, turning, left of the middle of the
// backdrop (as seen on the screen: 106 by 292 at (192, 299) facing the player), and how much of
// the rose tunic shows there: some 19,000 pixels as seen, and none of the default blue.
constexpr int kMenuFigureX = 140;
constexpr int kMenuFigureY = 270;
constexpr int kMenuFigureWidth = 220;
constexpr int kMenuFigureHeight = 330;
constexpr int kFigureRosePixels = 5000;
constexpr int kFigureBluePixels = 100;
// In the world, about the hero: some 3,500 pixels of the rose as seen, and none of the blue.
constexpr int kWorldRosePixels = 1000;
constexpr int kWorldBluePixels = 100;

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
        fight = std::make_unique<ProgramFight>(*hand, xvfb.GetDisplayName(),
                                               [this](const std::string& step, const std::string& what) {
                                                   return Failed(step, what);
                                               },
                                               &QuestProjectFromHero);
    }

    void TearDown() override
    {
        if (child > 0) {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
        }
        fight.reset();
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
    // With `rose`, the rose tunic is chosen in the window, and the figure the play menu shows of
    // the new hero wears it before Next.
    void EnterAsANewHero()
    {
        StartTheProgram();
        ASSERT_GT(child, 0) << "the program could not be started";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(*hand, 120, menu)) << Failed("1-menu", "the main menu's six buttons never showed");
        if (grabScreens)
            Grab("main-menu.png");
        if (rose) {
            ASSERT_NO_FATAL_FAILURE(CreateTheRoseHero(menu));
        } else {
            const std::string created = CreateHeroThroughTheMenus(*hand, menu, kWholeGameHero);
            ASSERT_TRUE(created.empty()) << Failed("1-create", created);
        }
        ASSERT_TRUE(LookUntil(150, [&] { return IsInTheWorld(); }))
            << Failed("1-world", "the world with the hero and the HUD never showed");
        ASSERT_TRUE(FocusProgramWindow(xvfb.GetDisplayName())) << "no window to give the keyboard";
    }

    // Whether the hero wears the rose tunic from the new hero's window on.
    bool rose = false;

    // The world with the HUD over it: the life bar, and the hero in its tunic.
    bool IsInTheWorld()
    {
        if (!rose)
            return fight->IsInTheWorld();
        return fight->LookAtWorld().life > 1000 && WorldTunic().rose > 300;
    }

    // The tunics a look finds: rose and the default blue pixels.
    struct TunicSeen
    {
        int rose = 0;
        int blue = 0;
        std::string Told() const
        {
            return std::to_string(rose) + " rose and " + std::to_string(blue) + " blue pixels";
        }
    };
    // About the hero in the world, which the camera keeps in the middle of the view (its tunic
    // above the middle), outside the HUD.
    TunicSeen WorldTunic()
    {
        XwdScreen screen;
        if (!hand->Look(screen))
            return TunicSeen();
        const ProgramWindow& window = hand->Window();
        const double x = window.width / 2.0;
        const double y = window.height / 2.0 - 60.0;
        return TunicSeen{ViewPatchAround(screen, window, x, y, 160.0, &IsTunicRose).pixels,
                         ViewPatchAround(screen, window, x, y, 160.0, &IsTunicBlue).pixels};
    }
    // The play menu's figure of the chosen hero, where it stands in the backdrop.
    TunicSeen MenuFigureTunic()
    {
        XwdScreen screen;
        if (!hand->Look(screen))
            return TunicSeen();
        const ProgramWindow& window = hand->Window();
        return TunicSeen{CountInWindow(screen, window, kMenuFigureX, kMenuFigureY, kMenuFigureWidth,
                                       kMenuFigureHeight, &IsTunicRose),
                         CountInWindow(screen, window, kMenuFigureX, kMenuFigureY, kMenuFigureWidth,
                                       kMenuFigureHeight, &IsTunicBlue)};
    }

    // Play on the main menu → the new hero's window: the name typed, the first gem, the rose
    // tunic taken from the tunic box; Create → the menu's figure of the new hero in rose, not the
    // default blue → Next.
    void CreateTheRoseHero(const MenuLook& menu)
    {
        ASSERT_FALSE(menu.buttons.empty());
        hand->Click(menu.buttons.front().first, menu.buttons.front().second);
        ASSERT_TRUE(LookUntil(30, [&] { return IsNewHeroWindowShown(*hand); }))
            << Failed("1-create", "Play opened no window for a new hero");
        ASSERT_TRUE(input->Type(kWholeGameHero)) << "the keyboard has no key for the name's letters";
        hand->Click(kNewHeroX + 100 + 7, kNewHeroY + 85 + 7);
        const std::string tunic = ChooseTheRoseTunic(*hand);
        ASSERT_TRUE(tunic.empty()) << Failed("1-tunic", tunic);
        hand->Click(kNewHeroX + 60 + 48, kNewHeroY + 165 + 12);
        ASSERT_TRUE(LookUntil(30, [&] { return !IsNewHeroWindowShown(*hand); }))
            << Failed("1-create", "Create left the new hero's window open");
        ASSERT_TRUE(LookUntil(10, [&] { return IsNextLit(*hand); }))
            << Failed("1-create", "Next stayed dimmed with the new hero chosen");
        ASSERT_NO_FATAL_FAILURE(ExpectTheRoseFigure("1-figure"));
        const PlayMenuNext next = PlayMenuNextOf(hand->Window());
        hand->Click(next.x + PlayMenuNext::kWidth / 2, next.y + PlayMenuNext::kHeight / 2);
    }

    // The hero stands in the world in the rose tunic, and none of the blue.
    void ExpectTheRoseHeroInTheWorld(const std::string& step)
    {
        TunicSeen seen;
        ASSERT_TRUE(LookUntil(20, [&] {
            seen = WorldTunic();
            return seen.rose > kWorldRosePixels && seen.blue < kWorldBluePixels;
        })) << Failed(step, "the hero in the world shows " + seen.Told());
    }

    // The play menu's figure of the chosen hero shows the rose tunic, and none of the blue.
    void ExpectTheRoseFigure(const std::string& step)
    {
        TunicSeen seen;
        ASSERT_TRUE(LookUntil(20, [&] {
            seen = MenuFigureTunic();
            return seen.rose > kFigureRosePixels && seen.blue < kFigureBluePixels;
        })) << Failed(step, "the menu's figure of the hero shows " + seen.Told());
    }

    // A screen grab for the README, under the build's test output.
    void Grab(const std::string& name)
    {
        EXPECT_FALSE(hand->GrabWindowPng(fs::path(BUILD_ROOT) / "Testing" / "PlayThroughWholeGame" / "docs" / name)
                         .empty())
            << name;
    }

    // The sword on the slab beside the spawn point, taken by its label.

    // The HUD's character button opens the window of the hero's gear and bags; a second press
    // closes it. Grabbed between.
    std::string GrabTheInventory()
    {
        XwdScreen before;
        if (!fight->LookWhenStill(before))
            return Failed("1-inventory", "the window went");
        const int quarter = hand->Window().width * hand->Window().height / 16;
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] {
                XwdScreen now;
                return hand->Look(now) && fight->ViewChanged(before, now) > quarter / 2;
            }))
            return Failed("1-inventory", "the character button opened no window");
        // Below the bag, the hero's gold.
        GoldShown gold;
        if (!WaitForTheGold(gold))
            return Failed("1-gold", "the character window shows no gold below the bag:\n" + gold.rows);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Grab("inventory.png");
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] {
                XwdScreen now;
                return hand->Look(now) && fight->ViewChanged(before, now) < quarter / 4;
            }))
            return Failed("1-inventory", "a second press left the window open");
        return std::string();
    }


    // The gold as the character window shows it: its figures' ink, a row of '#' and '.' a line.
    struct GoldShown
    {
        int ink = 0;
        std::string rows;
    };
    GoldShown GoldInTheCharacterWindow()
    {
        GoldShown gold;
        XwdScreen screen;
        if (!hand->Look(screen))
            return gold;
        const ProgramWindow& window = hand->Window();
        for (int y = kCharacterWindowY + kGoldY; y < kCharacterWindowY + kGoldY + kGoldHeight; ++y) {
            for (int x = kCharacterWindowX + kGoldX; x < kCharacterWindowX + kGoldX + kGoldWidth; ++x) {
                const bool ink = IsGoldFigure(PixelAt(screen, window.x + x, window.y + y));
                gold.ink += ink ? 1 : 0;
                gold.rows.push_back(ink ? '#' : '.');
            }
            gold.rows.push_back('\n');
        }
        return gold;
    }
    // The gold once the window shows it alike in three looks in a row (a frame reaches the
    // screen in strips); `differentFrom`: and other than that.
    bool WaitForTheGold(GoldShown& gold, const std::string& differentFrom = std::string())
    {
        GoldShown last;
        return LookUntil(15, [&] {
            gold = GoldInTheCharacterWindow();
            const bool same = gold.rows == last.rows;
            last = gold;
            return same && gold.ink >= kGoldInkPixels && gold.rows != differentFrom;
        });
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

    // The gold the character window shows before the fight: the window opened by the HUD's
    // character button and closed again.
    std::string LookAtTheGoldBeforeTheFight()
    {
        hand->MoveTo(kFightPointerRestX, kFightPointerRestY);
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!WaitForTheGold(goldBeforeTheFight))
            return Failed("2-gold", "the character window shows no gold below the bag:\n" + goldBeforeTheFight.rows);
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(10, [&] { return GoldInTheCharacterWindow().ink < kGoldInkPixels; }))
            return Failed("2-gold", "the character button left the window open");
        return std::string();
    }
    GoldShown goldBeforeTheFight;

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
        hand->MoveTo(kFightPointerRestX, kFightPointerRestY);
        hand->Click(kWholeGameCharacterButtonX, kWholeGameCharacterButtonY);
        if (!LookUntil(15, [&] {
                return RingGemInTheBag().count >= kRingGemPixels || RingGemInTheRingBox().count >= kRingGemPixels;
            }))
            return Failed("3-ring", "the character window shows no ring, worn or in the bag");
        // The satyr's gold picked up: the window's gold reads otherwise than before the fight.
        GoldShown gold;
        if (!WaitForTheGold(gold, goldBeforeTheFight.rows))
            return Failed("3-gold", "the gold shown did not change with the satyr's, before:\n" +
                                        goldBeforeTheFight.rows + "after:\n" + gold.rows);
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
    void PlayOnAfterARestart(const std::string& run, const SavedHero& saved, bool slabEmpty = false)
    {
        StartTheProgram();
        ASSERT_GT(child, 0) << "the program could not be started again";
        MenuLook menu;
        ASSERT_TRUE(WaitForMainMenu(*hand, 120, menu)) << Failed(run + "-menu", "the main menu never showed again");
        hand->Click(menu.buttons.front().first, menu.buttons.front().second);
        ASSERT_TRUE(LookUntil(30, [&] { return IsNextLit(*hand); }))
            << Failed(run + "-listed", "no hero chosen to play on");
        EXPECT_FALSE(IsNewHeroWindowShown(*hand)) << "a saved hero is listed, not made anew";
        if (rose) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheRoseFigure(run + "-figure"));
        }
        const PlayMenuNext next = PlayMenuNextOf(hand->Window());
        hand->Click(next.x + PlayMenuNext::kWidth / 2, next.y + PlayMenuNext::kHeight / 2);
        ASSERT_TRUE(LookUntil(150, [&] { return IsInTheWorld(); }))
            << Failed(run + "-world", "the saved hero never entered the world");
        // A new window: the keyboard given to it, as on the first start.
        ASSERT_TRUE(FocusProgramWindow(xvfb.GetDisplayName())) << "no window to give the keyboard";
        if (rose) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheRoseHeroInTheWorld(run + "-tunic"));
        }
        if (slabEmpty) {
            // What the hero took stays taken: of the things Alt names (the chest among them), none
            // lies where the sword lay on the slab, beside the spawn point the hero rises at.
            const QuestWindowPoint swordAt = QuestProjectFromHero(
                {kFightSlabSword.x - kFightSpawn.x, 0.0, kFightSlabSword.z - kFightSpawn.z});
            const std::vector<ScreenLabel> named = fight->LabelsWithAlt(6);
            input->KeyUp(XInputInjector::kAltLeft);
            for (const ScreenLabel& label : named)
                EXPECT_FALSE(std::abs(label.CentreX() - swordAt.x) < 80.0 &&
                             std::abs(label.CentreY() - (swordAt.y - kWholeGameLabelLift)) < 60.0)
                    << Failed(run + "-slab", "Alt names a thing on the slab at (" + std::to_string(label.left) + ", " +
                                                 std::to_string(label.top) + "): the sword again");
        }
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
    // The fight and the loot, on this screen.
    std::unique_ptr<ProgramFight> fight;
};

TEST_F(PlayThroughWholeGameTest, AHeroMadeOnTheMenusIsSavedQuitAndPlayedOnAfterARestart)
{
    // 1. Main menu → Play → the new hero's window → a name, the rose tunic, Create → the menu's
    // figure in rose → Next → the world, the hero in rose; the main menu, the HUD over the world
    // and the inventory (with the gold below the bag) grabbed on the way.
    grabScreens = true;
    rose = true;
    ASSERT_NO_FATAL_FAILURE(EnterAsANewHero());
    ASSERT_NO_FATAL_FAILURE(ExpectTheRoseHeroInTheWorld("1-tunic"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Grab("hud.png");
    const std::string taken = fight->TakeTheSlabSwordAndCloseTheHint();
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

    // 5. The next start lists the hero, its figure in rose, and plays on with it in rose: the
    // slab is empty, and saved again, the files hold what the first run saved (the one sword).
    ASSERT_NO_FATAL_FAILURE(PlayOnAfterARestart("5", first, true));
}

// 2. The hero, armed with the slab's sword and its gold read in the character window, walks to
// the satyr's round, kills the satyr by the button held on it and picks up its gear through the
// labels Alt shows; 3. the character window shows other gold, and the ring, which is dragged
// into its box. The save holds the kill, the satyr's sword, ring (worn), potion and gold; 4. the
// next start plays on and saves the same. The program lives up to seven minutes, the fight four
// of them: a hero that falls rises and walks to the round again.
TEST_F(PlayThroughWholeGameTest, TheHeroKillsTheSatyrByTheHeldButtonAndKeepsItsGear)
{
    programSeconds = 420;
    ASSERT_NO_FATAL_FAILURE(EnterAsANewHero());
    const std::string taken = fight->TakeTheSlabSwordAndCloseTheHint();
    ASSERT_TRUE(taken.empty()) << taken;
    const std::string goldSeen = LookAtTheGoldBeforeTheFight();
    ASSERT_TRUE(goldSeen.empty()) << goldSeen;
    // 2. The satyr killed by the left button held on it; its gear picked up through its labels.
    const std::string fought = fight->KillTheSatyr();
    RecordProperty("fight", fight->Trail());
    ASSERT_TRUE(fought.empty()) << fought;
    size_t labelsSeen = 0;
    const std::string looted = fight->PickUpTheLoot(labelsSeen);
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
