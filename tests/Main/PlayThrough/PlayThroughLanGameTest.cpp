// Two players in one LAN game on this machine, each with the real program on a screen of its
// own, by the players' hands alone: one hosts from the play menu (Host, LAN, Next), the other
// joins (Join, LAN, Next, the game chosen in the LAN list, Next), its hero made in the rose
// tunic. Each screen shows the other's hero, the host's in the default blue, the guest's in rose;
// a line the host says in the chat shows on the guest's screen; both save and quit through
// the in-game menu, and each keeps its hero's file (the guest's with the rose tunic). A second game has the host kill the satyr
// west of the spawn point; the guest walks over, picks up what it left through the labels Alt
// shows, and its saved hero holds it. What is read is what a user keeps: the
// screens, the files the programs write, their exit codes. A step that does not come about
// within its limit fails with the screen as it was, written beside the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Main/PlayThrough/TunicChoice.h"
#include "Support/LoopbackPorts.h"
#include "Support/PlayThrough/ProgramFight.h"
#include "Support/PlayThrough/ProgramLan.h"
#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramQuest.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr int kLanGameProgramSeconds = 480;
// A game with a fight and the walk to its loot.
constexpr int kLanGameLootProgramSeconds = 840;
constexpr const char* kLanGameChatLine = "well met";
// Where the guest's chat pop-ups show while its chat window is closed (data/demo's chat window
// puts them at (20, 600) and stacks them upwards): the lower left of the window.
constexpr int kLanGameChatX = 0;
constexpr int kLanGameChatY = 440;
constexpr int kLanGameChatWidth = 560;
constexpr int kLanGameChatHeight = 200;
// The gold a new hero starts with (data/demo's hero records) and the least the satyr leaves.
constexpr unsigned kLanGameStartingGold = 50;
constexpr unsigned kLanGameSatyrGoldLeast = 20;
// How far from the guest's own tunic the host's may show before the guest walks up to it, how
// far apart two patches of the tunic's blue are two heroes (not one hero's, split by its belt),
// and the least of it that is a hero.
constexpr double kLanGameBesidePixels = 150.0;
constexpr double kLanGameApartPixels = 50.0;
constexpr int kLanGameHeroPixels = 80;
// A hero's waist above its feet (units): where the tunic's middle stands.
constexpr double kLanGameWaist = 0.9;
// How many strides the guest takes towards the host's hero, and how far short of it it stops.
constexpr double kLanGameShortOfTheHost = 1.5;
constexpr int kLanGameStridesToTheHost = 10;

class PlayThroughLanGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path dumps = fs::path(BUILD_ROOT) / "Testing" / "PlayThroughLanGame";
        host = std::make_unique<LanSeat>(folder.Root() / "host", dumps, "host");
        guest = std::make_unique<LanSeat>(folder.Root() / "guest", dumps, "guest");
        for (LanSeat* seat : {host.get(), guest.get()}) {
            const std::string failure = seat->StartScreen();
            if (!failure.empty())
                GTEST_SKIP() << seat->Name() << ": " << failure;
        }
    }

    void TearDown() override
    {
        // The guest's screen was started last: it goes first, putting the environment back.
        guest.reset();
        host.reset();
    }

    // Both programs started, each on the demo with its own ports; the guest's LAN search asks
    // the host's port. Then both main menus.
    void StartBoth()
    {
        const int hostPort = FindFreeUdpPort();
        host->WritePorts({hostPort, FindFreeUdpPort(), "127.0.0.1:" + std::to_string(hostPort)});
        guest->WritePorts({FindFreeUdpPort(), FindFreeUdpPort(), "127.0.0.1:" + std::to_string(hostPort)});
        for (LanSeat* seat : {host.get(), guest.get()})
            ASSERT_TRUE(seat->StartProgram(SOURCE_ROOT, BUILD_ROOT, programSeconds))
                << seat->Name() << ": the program could not be started";
        for (LanSeat* seat : {host.get(), guest.get()})
            ASSERT_TRUE(WaitForMainMenu(seat->Hand(), 120, menus[seat == guest.get()]))
                << seat->Failed("1-menu", "the main menu's six buttons never showed");
    }

    // 1. The host: a new hero, Host, LAN, Next → the world it hosts. Meanwhile the guest: a new
    // hero (in the rose tunic with `roseGuest`), Join, LAN, Next → the LAN list, which lists the
    // game once it is up. 2. The guest chooses the game in its LAN list, Next → the host's world.
    void MeetInTheLanWorld(bool roseGuest = false)
    {
        std::string step = CreateHeroOnThePlayMenu(host->Hand(), menus[0], "warden");
        ASSERT_TRUE(step.empty()) << host->Failed("1-create", step);
        step = ChooseLanRole(host->Hand(), LanRole::Host);
        ASSERT_TRUE(step.empty()) << host->Failed("1-host", step);
        step = ClickNext(host->Hand());
        ASSERT_TRUE(step.empty()) << host->Failed("1-next", step);
        step = CreateHeroOnThePlayMenu(guest->Hand(), menus[1], "rover",
                                       roseGuest ? ChooseTheRoseTunic : std::function<std::string(ProgramHand&)>());
        ASSERT_TRUE(step.empty()) << guest->Failed("2-create", step);
        step = ChooseLanRole(guest->Hand(), LanRole::Join);
        ASSERT_TRUE(step.empty()) << guest->Failed("2-join", step);
        step = ClickNext(guest->Hand());
        ASSERT_TRUE(step.empty()) << guest->Failed("2-next", step);
        ASSERT_TRUE(LookUntil(150, [&] { return IsInTheLanWorld(host->Hand()); }))
            << host->Failed("1-world", "the hosted world with the hero and the HUD never showed");
        Reached("the host in its world");

        // 2. The guest chooses the game in its LAN list, Next → the host's world.
        const auto guestTunic = roseGuest ? &IsTunicRose : &IsTunicBlue;
        step = JoinTheFirstListedGame(guest->Hand(), 150, guestTunic);
        ASSERT_TRUE(step.empty()) << guest->Failed("2-list", step);
        ASSERT_TRUE(LookUntil(150, [&] {
            return IsInTheLanWorld(guest->Hand(), guestTunic);
        })) << guest->Failed("2-world", roseGuest ? "the joined world with the hero in rose and the HUD never showed"
                                                  : "the joined world with the hero and the HUD never showed");
        Reached("the guest in the host's world");
    }

    // A seat's view shows both heroes apart: the host's in blue and the guest's in rose, and no
    // second hero in blue. `told`: what it shows.
    static bool ShowsBlueAndRose(ProgramHand& hand, std::string& told)
    {
        const LanWorldLook look = LookAtLanWorld(hand);
        const std::vector<ColourPatch> roses = LookAtLanWorld(hand, &IsTunicRose).heroes;
        const auto blues = std::count_if(look.heroes.begin(), look.heroes.end(),
                                         [](const ColourPatch& patch) { return patch.pixels > 150; });
        told = std::to_string(blues) + " heroes in blue, " +
               (roses.empty() ? std::string("no rose") : "the most rose " + std::to_string(roses.front().pixels) +
                                                             " pixels");
        return blues == 1 && !roses.empty() && roses.front().pixels > 150 &&
               std::hypot(roses.front().x - look.heroes.front().x, roses.front().y - look.heroes.front().y) >
                   kLanGameApartPixels;
    }

    // The guest, then the host: saved and left; each program ends well and its hero's file holds
    // its hero, read into `saved` (the host's first).
    void SaveAndQuitBoth(LanSavedHero (&saved)[2])
    {
        for (LanSeat* seat : {guest.get(), host.get()}) {
            int exitCode = -1;
            const std::string step = SaveAndQuitTheLanGame(*seat, exitCode);
            ASSERT_TRUE(step.empty()) << step;
            EXPECT_EQ(exitCode, 0) << seat->Name() << "\n" << ReadTextFile(ProgramErrorsPath(seat->Home()));
            Reached(seat == host.get() ? "the host saved and quit" : "the guest saved and quit");
        }
        for (const auto& [seat, name] : {std::pair{host.get(), u"warden"}, std::pair{guest.get(), u"rover"}}) {
            const fs::path heroFolder = seat->HeroFolder();
            ASSERT_FALSE(heroFolder.empty()) << seat->Name() << ": no hero saved under "
                                             << ProgramUserFolder(seat->Home());
            LanSavedHero& hero = saved[seat == guest.get()];
            hero = ReadLanSavedHero(heroFolder);
            ASSERT_TRUE(hero.failure.empty()) << seat->Name() << ": " << hero.failure;
            EXPECT_EQ(hero.name, std::u16string(name));
            EXPECT_GE(hero.level, 1u);
        }
    }

    // Each step's time, for the record of how long the game takes.
    void Reached(const char* what) const
    {
        std::printf("%4lld s  %s\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
                            .count()),
                    what);
    }

    // A seat's fight and loot, its failures told with its screen.
    static std::unique_ptr<ProgramFight> FightOn(LanSeat& seat)
    {
        return std::make_unique<ProgramFight>(seat.Hand(), seat.DisplayName(),
                                              [&seat](const std::string& step, const std::string& what) {
                                                  return seat.Failed(step, what);
                                              },
                                              &QuestProjectFromHero);
    }

    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    TempFolder folder;
    int programSeconds = kLanGameProgramSeconds;
    std::unique_ptr<LanSeat> host;
    std::unique_ptr<LanSeat> guest;
    MenuLook menus[2];
};

TEST_F(PlayThroughLanGameTest, OneHostsFromThePlayMenuTheOtherJoinsFromTheLanListTheyMeetTalkAndSave)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth());
    Reached("both main menus");

    ASSERT_NO_FATAL_FAILURE(MeetInTheLanWorld(true));
    std::string step;

    // 3. The guest comes in beside the host's hero; it walks off to the left (a click on the
    // ground), and each screen then shows the two heroes apart, each in its own tunic: the host
    // sees the guest's rose.
    const ProgramWindow& guestWindow = guest->Hand().Window();
    const auto bothHeroes = [](LanSeat& seat, std::string& told) {
        return LookUntil(10, [&] { return ShowsBlueAndRose(seat.Hand(), told); });
    };
    std::string told;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !bothHeroes(*guest, told)); ++attempt) {
        guest->Hand().MoveTo(guestWindow.width / 2.0 - 220.0, guestWindow.height / 2.0 - 20.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        guest->Hand().Click(guestWindow.width / 2.0 - 220.0, guestWindow.height / 2.0 - 20.0);
    }
    for (LanSeat* seat : {host.get(), guest.get()}) {
        const bool seen = LookUntil(40, [&] { return ShowsBlueAndRose(seat->Hand(), told); });
        EXPECT_TRUE(seen) << seat->Failed("3-other", "not both heroes in their tunics in view: " + told);
    }

    Reached("each sees the other");

    // 4. The host says a line in the chat (its key held a moment, for the program reads it once
    // a frame; the text; Enter): it shows on the guest's screen, where no such text was before.
    XwdScreen quiet;
    ASSERT_TRUE(guest->Hand().Look(quiet)) << guest->Failed("4-chat", "the window went");
    const int whiteBefore = WhiteTextIn(quiet, guest->Hand().Window(), kLanGameChatX, kLanGameChatY,
                                        kLanGameChatWidth, kLanGameChatHeight);
    host->Input().KeyDown('t');
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    host->Input().KeyUp('t');
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(host->Input().Type(kLanGameChatLine));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    host->Input().Tap(XInputInjector::kReturn);
    int whiteAfter = 0;
    const bool said = LookUntil(30, [&] {
        XwdScreen now;
        if (!guest->Hand().Look(now))
            return false;
        whiteAfter = WhiteTextIn(now, guest->Hand().Window(), kLanGameChatX, kLanGameChatY, kLanGameChatWidth,
                                 kLanGameChatHeight);
        return whiteAfter > whiteBefore + 40;
    });
    if (!said) {
        host->Failed("4-chat", "");
        guest->Input().KeyDown('t');
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        guest->Input().KeyUp('t');
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        guest->Failed("4-chat-open", "");
    }
    ASSERT_TRUE(said) << guest->Failed("4-chat", "no chat line shown: " + std::to_string(whiteBefore) +
                                                     " white pixels before, " + std::to_string(whiteAfter) + " after");

    Reached("the line said");

    // 5. Both save and leave; each program ends well and its hero's file holds its hero, the
    // guest's with the rose tunic.
    LanSavedHero saved[2];
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitBoth(saved));
    std::string texture;
    EXPECT_TRUE(ReadSavedPropertyAt(ReadTextFile(guest->HeroFolder() / "Player.chr"), "playerTexture", 0, texture));
    EXPECT_EQ(texture, "Meshes/Demo/HeroRose.tex");
}

// The host takes the slab's sword by the spawn point and kills the satyr on its round west of
// it; the guest, come in beside the host, walks up to the host's hero (seen on its own screen),
// and picks up what lies there through the labels Alt shows. Both save and
// quit: the guest's hero holds one of the satyr's four things (its sword, ring or potion; its
// gold, more than a new hero's), none of which a new hero has. Each program lives up to fourteen
// minutes, the fight four of them.
TEST_F(PlayThroughLanGameTest, TheHostKillsTheSatyrAndTheGuestPicksUpWhatItLeft)
{
    programSeconds = kLanGameLootProgramSeconds;
    ASSERT_NO_FATAL_FAILURE(StartBoth());
    Reached("both main menus");
    ASSERT_NO_FATAL_FAILURE(MeetInTheLanWorld());
    for (LanSeat* seat : {host.get(), guest.get()})
        ASSERT_TRUE(FocusProgramWindow(seat->DisplayName())) << seat->Name() << ": no window to give the keyboard";
    const std::unique_ptr<ProgramFight> hostFight = FightOn(*host);
    const std::unique_ptr<ProgramFight> guestFight = FightOn(*guest);

    // 3. The host, armed with the slab's sword, kills the satyr.
    std::string step = hostFight->TakeTheSlabSwordAndCloseTheHint();
    ASSERT_TRUE(step.empty()) << step;
    Reached("the host took the slab's sword");
    step = hostFight->KillTheSatyr();
    RecordProperty("fight", hostFight->Trail());
    ASSERT_TRUE(step.empty()) << step;
    Reached("the host killed the satyr");
    std::printf("        %s\n", hostFight->Trail().c_str());

    // 4. The guest walks from the spawn point up to the host's hero, who stands where the fight
    // ended, by what the satyr left: towards the host's tunic once its screen shows it, else
    // towards where the host's strides took it.
    FightPlace guestAt = kFightSpawn;
    const FightPlace hostAt = hostFight->HeroAt();
    const ProgramWindow& window = guest->Hand().Window();
    bool beside = false;
    for (int stride = 0; stride < kLanGameStridesToTheHost && !beside; ++stride) {
        XwdScreen screen;
        ASSERT_TRUE(guest->Hand().Look(screen)) << guest->Failed("4-host", "the window went");
        const std::vector<ColourPatch> heroes = TunicPatches(screen, window, kLanGameHeroPixels);
        // The guest's own tunic is the one nearest the middle of the window (the camera keeps the
        // guest's feet there; the tunic stands above them), the host's the one farthest from it.
        const auto fromMiddle = [&](const ColourPatch& patch) {
            return std::hypot(patch.x - window.width / 2.0, patch.y - window.height / 2.0);
        };
        const auto own = std::min_element(heroes.begin(), heroes.end(), [&](const ColourPatch& a, const ColourPatch& b) {
            return fromMiddle(a) < fromMiddle(b);
        });
        const auto fromOwn = [&](const ColourPatch& patch) {
            return std::hypot(patch.x - own->x, patch.y - own->y);
        };
        const auto other = std::max_element(heroes.begin(), heroes.end(), [&](const ColourPatch& a, const ColourPatch& b) {
            return fromOwn(a) < fromOwn(b);
        });
        const bool hostSeen = other != heroes.end() && fromOwn(*other) >= kLanGameApartPixels;
        FightPlace there = hostAt;
        if (hostSeen) {
            if (fromOwn(*other) < kLanGameBesidePixels)
                break;
            // Up to a little short of the host's feet: a click on the host's figure is no walk.
            const QuestOffset offset = QuestGroundUnder({other->x, other->y}, kLanGameWaist);
            const double apart = std::hypot(offset.x, offset.z);
            if (apart < kLanGameShortOfTheHost + 0.5)
                break;
            const double part = (apart - kLanGameShortOfTheHost) / apart;
            there = {guestAt.x + offset.x * part, guestAt.z + offset.z * part};
        } else if (std::hypot(hostAt.x - guestAt.x, hostAt.z - guestAt.z) < 0.5) {
            beside = true;
            continue;
        }
        if (guestFight->StrideTowards(guestAt, there) == ProgramFight::Stride::WindowWent)
            FAIL() << guest->Failed("4-host", "the window went");
    }
    Reached("the guest by the host");

    // 5. The guest picks up what lies in view, through the labels Alt shows.
    size_t labelsSeen = 0;
    step = guestFight->PickUpTheLoot(labelsSeen);
    // Where the host stands, as its own screen shows, beside what the guest's showed.
    ASSERT_TRUE(step.empty()) << step << host->Failed("5-loot", "the host's screen meanwhile");
    Reached("the guest picked up the loot");

    // 6. Both save and quit; the guest's hero holds what it picked up.
    LanSavedHero saved[2];
    ASSERT_NO_FATAL_FAILURE(SaveAndQuitBoth(saved));
    EXPECT_GE(saved[0].kills, 1u) << "the satyr's death was the host's kill";
    EXPECT_GE(saved[0].level, 2u) << "the satyr's experience brought the host its second level";
    const LanSavedHero& picker = saved[1];
    const auto keptOf = [&](const std::string& name) {
        return std::count_if(picker.items.begin(), picker.items.end(), [&](std::string record) {
            // Record names are kept in the database's normal form.
            std::transform(record.begin(), record.end(), record.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            return record.find(name) != std::string::npos;
        });
    };
    const bool gold = picker.money >= kLanGameStartingGold + kLanGameSatyrGoldLeast;
    const auto fromTheSatyr = keptOf("sword.dbr") + keptOf("ring.dbr") + keptOf("healthpotion.dbr") + (gold ? 1 : 0);
    EXPECT_GE(fromTheSatyr, 1) << "the guest kept none of the satyr's things, of " << labelsSeen
                               << " labels seen at first; kept " << ::testing::PrintToString(picker.items) << " and "
                               << picker.money << " gold";
    EXPECT_LE(keptOf("sword.dbr"), 1) << "the satyr's one sword (the host took the slab's)";
}

} // namespace
} // namespace GAME
