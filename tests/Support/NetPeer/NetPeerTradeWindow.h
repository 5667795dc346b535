#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include <SDL2/SDL.h>

#include "Engine/Math/Rect.h"

namespace GAME {

class UITradeWindow;

// Two heroes trade through the HUD's trade window, each peer by the player's hand: mouse and
// key events go into SDL's own queue and reach the windows through the engine's input layer, as
// a real mouse's do. The client asks the host's hero to trade; the host, asked, gives the
// client's hero rings and some gold (so that both machines hold them) and clicks the question's
// Yes button. Both windows open; the client picks a ring from its bags in the character window
// beside the trade, drops it on its own offer, types its gold into the gold box and, once the
// host has accepted, accepts too. The host accepts when its window shows the ring and the whole
// amount. Each pass both write what they see as "trade-..." lines: the window shown or hidden,
// both offers as the window holds them, each hero's money and rings.
//
// Withdrawn: the client asks and, the host leaving the question unanswered, takes its request
// back a few seconds later. The host notes the question drawn and gone, then clicks where its
// Yes button was; nothing may open on either side.
class NetPeerTradeWindow
{
public:
    using Line = std::function<void(const std::string&)>;
    // Passes the game until the test answers true or the time is up; the test's last answer.
    using PassFor = std::function<bool(std::chrono::milliseconds, const std::function<bool()>&)>;

    static constexpr const char* kRingRecord = "Records/Items/Ring.dbr";
    // A hero's two fingers take the first two rings it is given.
    static constexpr unsigned kGiftRings = 3;
    static constexpr unsigned kPurse = 1000;
    static constexpr unsigned kOfferedGold = 250;

    NetPeerTradeWindow(Line line, bool host, bool withdrawn = false)
        : line(std::move(line)), host(host), withdrawn(withdrawn)
    {
    }

    // Each pass, on both peers; on the host also its player's part.
    void Observe();
    // The client's part, start to end; false when a step could not be made (a line says which).
    bool PlayClient(const PassFor& passFor);

private:
    void Once(const std::string& text);
    void DriveHost();
    void DriveHostWithdrawn();
    bool PlayClientWithdrawn(const PassFor& passFor);
    // The hand: one queued SDL event goes in each pass, so a press and its release come in
    // different frames, as a player's do.
    void Click(const Vec2& at);
    void Type(SDL_Scancode scancode, const char* text);
    void PushNext();
    bool HandIdle() const { return hand.empty(); }
    static UITradeWindow* Window();

    Line line;
    bool host;
    bool withdrawn;
    std::deque<SDL_Event> hand;
    std::set<std::string> written;
    bool gifted = false;
    std::chrono::steady_clock::time_point lastAnswer{};
    std::chrono::steady_clock::time_point lastAccept{};
    bool wasShown = false;
    // Where the question's Yes button was drawn, once it was.
    bool questionSeen = false;
    Vec2 yesWasAt;
    bool clickedWhereYesWas = false;
};

} // namespace GAME
