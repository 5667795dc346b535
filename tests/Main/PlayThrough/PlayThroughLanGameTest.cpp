// Two players in one LAN game on this machine, each with the real program on a screen of its
// own, by the players' hands alone: one hosts from the play menu (Host, LAN, Next), the other
// joins (Join, LAN, Next, the game chosen in the LAN list, Next). Each screen shows the other's
// hero; a line the host says in the chat shows on the guest's screen; both save and quit through
// the in-game menu, and each keeps its hero's file. What is read is what a user keeps: the
// screens, the files the programs write, their exit codes. A step that does not come about
// within its limit fails with the screen as it was, written beside the test's output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Support/LoopbackPorts.h"
#include "Support/PlayThrough/ProgramLan.h"
#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr int kLanGameProgramSeconds = 480;
constexpr const char* kLanGameChatLine = "well met";
// Where the guest's chat pop-ups show while its chat window is closed (data/demo's chat window
// puts them at (20, 600) and stacks them upwards): the lower left of the window.
constexpr int kLanGameChatX = 0;
constexpr int kLanGameChatY = 440;
constexpr int kLanGameChatWidth = 560;
constexpr int kLanGameChatHeight = 200;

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
            ASSERT_TRUE(seat->StartProgram(SOURCE_ROOT, BUILD_ROOT, kLanGameProgramSeconds))
                << seat->Name() << ": the program could not be started";
        for (LanSeat* seat : {host.get(), guest.get()})
            ASSERT_TRUE(WaitForMainMenu(seat->Hand(), 120, menus[seat == guest.get()]))
                << seat->Failed("1-menu", "the main menu's six buttons never showed");
    }

    TempFolder folder;
    std::unique_ptr<LanSeat> host;
    std::unique_ptr<LanSeat> guest;
    MenuLook menus[2];
};

TEST_F(PlayThroughLanGameTest, OneHostsFromThePlayMenuTheOtherJoinsFromTheLanListTheyMeetTalkAndSave)
{
    const auto began = std::chrono::steady_clock::now();
    // Each step's time, for the record of how long the game takes.
    const auto reached = [&](const char* what) {
        std::printf("%4lld s  %s\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
                            .count()),
                    what);
    };
    ASSERT_NO_FATAL_FAILURE(StartBoth());
    reached("both main menus");

    // 1. The host: a new hero, Host, LAN, Next → the world it hosts. Meanwhile the guest: a new
    // hero, Join, LAN, Next → the LAN list, which lists the game once it is up.
    std::string step = CreateHeroOnThePlayMenu(host->Hand(), menus[0], "warden");
    ASSERT_TRUE(step.empty()) << host->Failed("1-create", step);
    step = ChooseLanRole(host->Hand(), LanRole::Host);
    ASSERT_TRUE(step.empty()) << host->Failed("1-host", step);
    step = ClickNext(host->Hand());
    ASSERT_TRUE(step.empty()) << host->Failed("1-next", step);
    step = CreateHeroOnThePlayMenu(guest->Hand(), menus[1], "rover");
    ASSERT_TRUE(step.empty()) << guest->Failed("2-create", step);
    step = ChooseLanRole(guest->Hand(), LanRole::Join);
    ASSERT_TRUE(step.empty()) << guest->Failed("2-join", step);
    step = ClickNext(guest->Hand());
    ASSERT_TRUE(step.empty()) << guest->Failed("2-next", step);
    ASSERT_TRUE(LookUntil(150, [&] { return IsInTheLanWorld(host->Hand()); }))
        << host->Failed("1-world", "the hosted world with the hero and the HUD never showed");
    reached("the host in its world");

    // 2. The guest chooses the game in its LAN list, Next → the host's world.
    step = JoinTheFirstListedGame(guest->Hand(), 150);
    ASSERT_TRUE(step.empty()) << guest->Failed("2-list", step);
    ASSERT_TRUE(LookUntil(150, [&] { return IsInTheLanWorld(guest->Hand()); }))
        << guest->Failed("2-world", "the joined world with the hero and the HUD never showed");
    reached("the guest in the host's world");

    // 3. The guest comes in beside the host's hero; it walks off to the left (a click on the
    // ground), and each screen then shows two heroes in the tunic, apart.
    const ProgramWindow& guestWindow = guest->Hand().Window();
    const auto twoHeroes = [](LanSeat& seat, LanWorldLook& look) {
        return LookUntil(10, [&] {
            look = LookAtLanWorld(seat.Hand());
            return look.heroes.size() >= 2 && look.heroes[1].pixels > 150;
        });
    };
    LanWorldLook apart;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !twoHeroes(*guest, apart)); ++attempt) {
        guest->Hand().MoveTo(guestWindow.width / 2.0 - 220.0, guestWindow.height / 2.0 - 20.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        guest->Hand().Click(guestWindow.width / 2.0 - 220.0, guestWindow.height / 2.0 - 20.0);
    }
    for (LanSeat* seat : {host.get(), guest.get()}) {
        LanWorldLook look;
        const bool seen = LookUntil(40, [&] {
            look = LookAtLanWorld(seat->Hand());
            return look.heroes.size() >= 2 && look.heroes[1].pixels > 150;
        });
        EXPECT_TRUE(seen) << seat->Failed("3-other", "no second hero in view: " + std::to_string(look.heroes.size()) +
                                                        " patches of the tunic's blue");
    }

    reached("each sees the other");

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

    reached("the line said");

    // 5. Both save and leave; each program ends well and its hero's file holds its hero.
    for (LanSeat* seat : {guest.get(), host.get()}) {
        int exitCode = -1;
        step = SaveAndQuitTheLanGame(*seat, exitCode);
        ASSERT_TRUE(step.empty()) << step;
        EXPECT_EQ(exitCode, 0) << seat->Name() << "\n" << ReadTextFile(ProgramErrorsPath(seat->Home()));
        reached(seat == host.get() ? "the host saved and quit" : "the guest saved and quit");
    }
    for (const auto& [seat, name] : {std::pair{host.get(), u"warden"}, std::pair{guest.get(), u"rover"}}) {
        const fs::path heroFolder = seat->HeroFolder();
        ASSERT_FALSE(heroFolder.empty()) << seat->Name() << ": no hero saved under "
                                         << ProgramUserFolder(seat->Home());
        const LanSavedHero hero = ReadLanSavedHero(heroFolder);
        ASSERT_TRUE(hero.failure.empty()) << seat->Name() << ": " << hero.failure;
        EXPECT_EQ(hero.name, std::u16string(name));
        EXPECT_GE(hero.level, 1u);
    }
}

} // namespace
} // namespace GAME
