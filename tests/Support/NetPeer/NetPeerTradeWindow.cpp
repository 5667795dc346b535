#include "NetPeerTradeWindow.h"
#include "NetPeerText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIItemIcon.h"
#include "Main/Windows/UITradeWindow.h"
#include "Main/Windows/UIWindowCharacter.h"

namespace GAME {
namespace {

using TradeClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string TradeRecordOf(uint32_t itemId)
{
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr)
        return "none";
    return NetPeerNormal(item->GetObjectName());
}

std::string TradeRing()
{
    return NetPeerNormal(NetPeerTradeWindow::kRingRecord);
}

// The records of a sack's items, sorted and joined; "empty" for none.
std::string TradeSackRecords(const InventorySack* sack)
{
    std::vector<std::string> records;
    if (sack != nullptr)
        for (const auto& [id, place] : sack->GetInventory())
            records.push_back(TradeRecordOf(id));
    if (records.empty())
        return "empty";
    std::sort(records.begin(), records.end());
    std::string text;
    for (const std::string& record : records)
        text += (text.empty() ? "" : ",") + record;
    return text;
}

std::string TradeNarrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

Vec2 TradeMiddle(const Rect& rect)
{
    return Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// The middle of a button where it was last drawn.
Vec2 TradeMiddle(const UIButton& button)
{
    const Vec2 corner = button.GetScreenPosition(false);
    return Vec2(corner.x + button.GetSize().x / 2, corner.y + button.GetSize().y / 2);
}

// The rings a hero holds as this machine knows it: in its bags and worn.
int TradeRingsOf(const Player& hero)
{
    const std::string ring = TradeRing();
    int count = 0;
    for (uint32_t id : hero.GetInventoryItems())
        count += TradeRecordOf(id) == ring ? 1 : 0;
    for (const EquipManagerContainer& worn : hero.GetAttachedItems())
        count += TradeRecordOf(worn.itemId) == ring ? 1 : 0;
    return count;
}

// The first ring in the hero's bags (not worn), 0 when none.
uint32_t TradeRingInBags(const Player& hero)
{
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero.GetControllerId());
    if (controller == nullptr)
        return 0;
    const PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    for (unsigned sack = 0; sack < bags.GetNumberOfSacks(); ++sack)
        for (const auto& [id, place] : bags.GetInventoryInSack(static_cast<int>(sack)))
            if (TradeRecordOf(id) == TradeRing())
                return id;
    return 0;
}

UIPlayerHud* TradeHud()
{
    InGameUI* ui = gGame != nullptr ? gGame->GetInGameUI() : nullptr;
    return ui != nullptr ? ui->GetPlayerHud() : nullptr;
}

// The item the cursor holds, 0 when none.
uint32_t TradeHeld()
{
    InGameUI* ui = gGame != nullptr ? gGame->GetInGameUI() : nullptr;
    CursorHandler* handler = ui != nullptr ? ui->GetCursorItem()->GetCursorHandler() : nullptr;
    return handler != nullptr ? handler->GetId() : 0;
}

// Where the character window shows the item in one of its bags' grids; empty when it does not.
Rect TradeCellOf(uint32_t itemId)
{
    UIPlayerHud* hud = TradeHud();
    UIWindowCharacter* window = hud != nullptr ? hud->GetCharacterWindow() : nullptr;
    if (window == nullptr || !window->IsVisible())
        return Rect();
    for (unsigned sack = 0; sack < UIWindowCharacter::kSacks; ++sack) {
        UIInventory& grid = window->GetGrid(sack);
        for (const auto& [fails, icon] : grid.GetIcons())
            if (icon->GetItemId() == itemId) {
                const Rect& at = icon->GetIconRect();
                return Rect(window->GetWindowRect().x + grid.GetGridRect().x + at.x,
                            window->GetWindowRect().y + grid.GetGridRect().y + at.y, at.width, at.height);
            }
    }
    return Rect();
}

// For the reader of a failed run: whether the character window is shown, and each grid's
// icons and the sacks that hold the item.
std::string TradeCharacterWindowSays(uint32_t itemId)
{
    UIPlayerHud* hud = TradeHud();
    UIWindowCharacter* window = hud != nullptr ? hud->GetCharacterWindow() : nullptr;
    if (window == nullptr)
        return "no character window";
    std::string text = window->IsVisible() ? "shown" : "hidden";
    for (unsigned sack = 0; sack < UIWindowCharacter::kSacks; ++sack)
        text += " grid" + std::to_string(sack) + ":" + std::to_string(window->GetGrid(sack).GetIcons().size());
    Player* hero = gGameEngine->GetMainPlayer();
    auto* controller = hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
    if (controller != nullptr)
        for (unsigned sack = 0; sack < controller->GetInventoryCtrl().GetNumberOfSacks(); ++sack)
            if (controller->GetInventoryCtrl().GetInventoryInSack(static_cast<int>(sack)).count(itemId) != 0)
                text += " in-sack" + std::to_string(sack);
    return text;
}

Player* TradeHostHero()
{
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (auto* player = DynamicCast<Player>(object);
            player != nullptr && player->IsInWorld() && player->GetObjectId() >> 28 == 0)
            return player;
    return nullptr;
}

} // namespace

UITradeWindow* NetPeerTradeWindow::Window()
{
    UIPlayerHud* hud = TradeHud();
    return hud != nullptr ? hud->GetTradeWindow() : nullptr;
}

void NetPeerTradeWindow::Once(const std::string& text)
{
    if (written.insert(text).second)
        line(text);
}

void NetPeerTradeWindow::Click(const Vec2& at)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<int>(at.x);
    move.motion.y = static_cast<int>(at.y);
    hand.push_back(move);
    for (bool down : {true, false}) {
        SDL_Event press{};
        press.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        press.button.clicks = 1;
        press.button.x = move.motion.x;
        press.button.y = move.motion.y;
        hand.push_back(press);
    }
}

void NetPeerTradeWindow::Type(SDL_Scancode scancode, const char* text)
{
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = scancode;
    down.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    hand.push_back(down);
    if (text != nullptr) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof(typed.text.text));
        hand.push_back(typed);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    hand.push_back(up);
}

void NetPeerTradeWindow::PushNext()
{
    if (hand.empty() || gGame == nullptr || gGame->GetWindow() == nullptr)
        return;
    auto* window = static_cast<SDL_Window*>(gGame->GetWindow()->GetSystemWindow());
    SDL_Event event = hand.front();
    hand.pop_front();
    const Uint32 id = SDL_GetWindowID(window);
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // The dummy driver takes a warp as the mouse's own motion.
        SDL_WarpMouseInWindow(window, event.motion.x, event.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.button.windowID = id;
        event.button.timestamp = SDL_GetTicks();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.key.windowID = id;
        event.key.timestamp = SDL_GetTicks();
        // The key's text comes in the same frame as its press.
        if (event.type == SDL_KEYDOWN && !hand.empty() && hand.front().type == SDL_TEXTINPUT) {
            SDL_PushEvent(&event);
            event = hand.front();
            hand.pop_front();
            event.text.windowID = id;
            event.text.timestamp = SDL_GetTicks();
        }
        break;
    default:
        break;
    }
    SDL_PushEvent(&event);
}

void NetPeerTradeWindow::Observe()
{
    PushNext();
    if (gGameEngine == nullptr)
        return;
    UITradeWindow* window = Window();
    TradeManager* trade = gGameEngine->GetTradeManager();
    if (window == nullptr || trade == nullptr)
        return;
    // Every change of the window's visibility, and what it shows while it is shown.
    const bool shown = window->IsVisible();
    if (shown != wasShown) {
        wasShown = shown;
        line(std::string("trade-window ") + (shown ? "shown" : "hidden"));
    }
    if (shown) {
        Once("trade-his-offer " + TradeSackRecords(window->GetHisOffer().GetSack()) + " " +
             TradeNarrow(window->GetHisGoldText().GetText()));
        Once("trade-my-offer " + TradeSackRecords(window->GetMyOffer().GetSack()) + " " +
             std::to_string(trade->GetMyTradeState().GetGoldAmount()));
    }
    // Each hero's money and rings as this machine holds them: "trade-hero ID MONEY RINGS".
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (const auto* hero = DynamicCast<Player>(object); hero != nullptr && hero->IsInWorld())
            Once("trade-hero " + NetPeerHex(hero->GetObjectId()) + " " + std::to_string(hero->GetCurrentMoney()) + " " +
                 std::to_string(TradeRingsOf(*hero)));
    if (host && withdrawn)
        DriveHostWithdrawn();
    else if (host)
        DriveHost();
}

void NetPeerTradeWindow::DriveHostWithdrawn()
{
    TradeManager* trade = gGameEngine->GetTradeManager();
    const DialogManager& dialogs = gGameEngine->GetDialogManager();
    UIDialogWindow& question = TradeHud()->GetDialogWindow();
    const bool questionUp = dialogs.GetNumDialog() > 0 && dialogs.PeekTopDialog().party == TradeManager::kDialogParty;
    if (const uint32_t asker = trade->GetPendingRequest(); asker != 0) {
        Once("trade-host-asked " + NetPeerHex(asker));
        if (questionUp && question.IsDialogShown() && !questionSeen) {
            questionSeen = true;
            yesWasAt = TradeMiddle(question.GetYesButton());
            line("trade-question shown");
        }
        return;
    }
    if (!questionSeen || questionUp || clickedWhereYesWas || !HandIdle())
        return;
    line("trade-question gone");
    // A late answer: the click lands where the question no longer is.
    clickedWhereYesWas = true;
    Click(yesWasAt);
    line("trade-host-clicks where yes was");
}

void NetPeerTradeWindow::DriveHost()
{
    TradeManager* trade = gGameEngine->GetTradeManager();
    UITradeWindow* window = Window();
    const TradeClock::time_point now = TradeClock::now();
    // Asked: the asker's hero is given rings and gold first, made and paid by the server so
    // that both machines hold them; then the question's Yes button is clicked once the
    // question is drawn (again after a while if the click went astray).
    if (const uint32_t asker = trade->GetPendingRequest(); asker != 0) {
        Once("trade-host-asked " + NetPeerHex(asker));
        auto* hero = ObjectManager::Get()->GetObject<Player>(asker);
        GameEngineNetworkInterface* network = gGameEngine->GetNetworkInterface();
        if (hero != nullptr && network != nullptr && !gifted) {
            gifted = true;
            // The first rings go on the hero's free fingers; the last lands in its bags.
            for (unsigned count = 0; count < kGiftRings; ++count) {
                ItemReplicaInfo ring;
                ring.baseName = kRingRecord;
                ring.seed = static_cast<uint16_t>(57 + count);
                gGameEngine->CreateItemForCharacter(asker, hero->GetCoords(), ring, nullptr);
            }
            network->GiveGoldToPlayer(asker, static_cast<int32_t>(kPurse));
            line("trade-host-gave " + NetPeerHex(asker));
        }
        UIDialogWindow& question = TradeHud()->GetDialogWindow();
        const Vec2 drawnAt = question.GetWindowPosition();
        if (HandIdle() && (drawnAt.x > 0.0f || drawnAt.y > 0.0f) && now - lastAnswer > milliseconds(2000)) {
            lastAnswer = now;
            line("trade-host-answers yes");
            Click(TradeMiddle(question.GetYesButton()));
        }
        return;
    }
    // The offer accepted by the trade button once the window shows the ring and the whole
    // amount, not a part typed so far.
    if (!trade->GetIsTradeActive() || !window->IsVisible() || !HandIdle() || trade->GetMyTradeState().GetFinalized())
        return;
    const std::string wanted = TradeRing() + " " + std::to_string(kOfferedGold);
    if (TradeSackRecords(window->GetHisOffer().GetSack()) + " " + TradeNarrow(window->GetHisGoldText().GetText()) != wanted)
        return;
    if (now - lastAccept < milliseconds(2000))
        return;
    lastAccept = now;
    line("trade-host-accepts " + wanted);
    Click(TradeMiddle(window->GetTradeButton()));
}

bool NetPeerTradeWindow::PlayClient(const PassFor& passFor)
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    TradeManager* trade = gGameEngine != nullptr ? gGameEngine->GetTradeManager() : nullptr;
    UITradeWindow* window = Window();
    Player* partner = TradeHostHero();
    if (hero == nullptr || trade == nullptr || window == nullptr || partner == nullptr) {
        line("trade-failed no hero, trade or window");
        return false;
    }
    const uint32_t heroId = hero->GetObjectId();
    const auto heroHere = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) != nullptr; };
    // Room for the ring, as the market play-through makes for a hero without bags.
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    if (controller != nullptr && controller->GetInventoryCtrl().GetNumberOfSacks() == 0 &&
        controller->GetInventoryCtrl().AddSack())
        line("trade-sack-added");

    if (withdrawn)
        return PlayClientWithdrawn(passFor);
    const uint32_t partnerId = partner->GetObjectId();
    trade->HandleInitiateTradeOutbound(partnerId, true);
    line("trade-asked " + NetPeerHex(partnerId));
    if (!passFor(milliseconds(20000), [&] { return !heroHere() || (trade->GetIsTradeActive() && window->IsVisible()); }) ||
        !heroHere()) {
        line("trade-failed the window never opened");
        return false;
    }
    // The host's gifts, as this machine's hero holds them.
    uint32_t ring = 0;
    if (!passFor(milliseconds(20000), [&] {
            if (!heroHere())
                return true;
            ring = TradeRingInBags(*hero);
            return ring != 0 && hero->GetCurrentMoney() >= kPurse;
        }) ||
        !heroHere()) {
        line("trade-failed no ring or gold from the host");
        return false;
    }
    const unsigned moneyBefore = hero->GetCurrentMoney();
    line("trade-gifts " + NetPeerHex(ring) + " " + std::to_string(moneyBefore) + " " + std::to_string(TradeRingsOf(*hero)));
    // The character window beside the trade settles and draws the ring.
    Rect cell;
    passFor(milliseconds(10000), [&] {
        cell = TradeCellOf(ring);
        return cell.width > 0.0f;
    });
    passFor(milliseconds(500), [] { return false; });
    cell = TradeCellOf(ring);
    if (cell.width <= 0.0f) {
        line("trade-failed the character window does not show the ring (" + TradeCharacterWindowSays(ring) + ")");
        return false;
    }

    // Picked from the bags onto the cursor by a click on its cell.
    Click(TradeMiddle(cell));
    if (!passFor(milliseconds(5000), [&] { return HandIdle() && TradeHeld() == ring; })) {
        line("trade-failed the click did not pick the ring up (" + NetPeerHex(TradeHeld()) + ")");
        return false;
    }
    line("trade-picked " + NetPeerHex(ring));

    // Dropped on the own offer of the trade window.
    const Rect& place = window->GetWindowRect();
    const Rect& offer = window->GetMyOfferRect();
    Click(Vec2(place.x + offer.x + 20, place.y + offer.y + 20));
    if (!passFor(milliseconds(5000), [&] {
            return HandIdle() && TradeHeld() == 0 && window->GetMyOffer().GetSack() != nullptr &&
                   !window->GetMyOffer().GetSack()->GetInventory().empty();
        })) {
        line("trade-failed the drop did not offer the ring (" + TradeSackRecords(window->GetMyOffer().GetSack()) + ")");
        return false;
    }
    // The ring leaves the hero once the server has taken it.
    passFor(milliseconds(5000), [&] { return !heroHere() || !hero->HasItem(ring); });
    if (!heroHere())
        return false;
    line("trade-offered " + TradeSackRecords(window->GetMyOffer().GetSack()) + " " +
         (hero->HasItem(ring) ? "still-held" : "given"));

    // The gold typed into the gold box: a click at its end, the "0" erased, then the digits.
    const Rect box = window->GetGoldEditBox().GetRect();
    Click(Vec2(box.x + box.width - 2, box.y + box.height / 2));
    Type(SDL_SCANCODE_BACKSPACE, nullptr);
    const std::string digits = std::to_string(kOfferedGold);
    for (char digit : digits) {
        const char text[2] = {digit, 0};
        Type(static_cast<SDL_Scancode>(digit == '0' ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + (digit - '1')), text);
    }
    passFor(milliseconds(5000), [&] { return HandIdle() && trade->GetMyTradeState().GetGoldAmount() == kOfferedGold; });
    line("trade-gold-typed " + TradeNarrow(window->GetGoldEditBox().GetText()) + " " +
         (window->GetGoldEditBox().IsError() ? "error" : "plain") + " " +
         std::to_string(trade->GetMyTradeState().GetGoldAmount()));
    if (trade->GetMyTradeState().GetGoldAmount() != kOfferedGold) {
        line("trade-failed the gold was not offered");
        return false;
    }

    // The host accepts first; then this side's trade button.
    if (!passFor(milliseconds(20000), [&] { return !heroHere() || trade->GetHisTradeState().GetFinalized(); }) ||
        !heroHere()) {
        line("trade-failed the host never accepted");
        return false;
    }
    line("trade-partner-accepted");
    Click(TradeMiddle(window->GetTradeButton()));
    if (!passFor(milliseconds(20000), [&] {
            return !heroHere() || (!trade->GetIsTradeActive() && hero->GetCurrentMoney() != moneyBefore);
        }) ||
        !heroHere()) {
        line("trade-failed the trade did not end");
        return false;
    }
    line("trade-ended " + std::to_string(hero->GetCurrentMoney()));
    // The server's word on both heroes settles before the client leaves.
    passFor(milliseconds(3000), [] { return false; });
    line("trade-client-done");
    return true;
}

bool NetPeerTradeWindow::PlayClientWithdrawn(const PassFor& passFor)
{
    TradeManager* trade = gGameEngine->GetTradeManager();
    UITradeWindow* window = Window();
    const uint32_t partnerId = TradeHostHero()->GetObjectId();
    const uint32_t heroId = gGameEngine->GetMainPlayer()->GetObjectId();
    const auto heroHere = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) != nullptr; };
    trade->HandleInitiateTradeOutbound(partnerId, true);
    line("trade-asked " + NetPeerHex(partnerId));
    // Time for the host's question to come up; the host never answers it.
    passFor(milliseconds(6000), [&] { return !heroHere() || trade->GetIsTradeActive(); });
    if (!heroHere() || trade->GetIsTradeActive()) {
        line("trade-failed the request was answered");
        return false;
    }
    trade->HandleCancelTradeOutbound(partnerId);
    line("trade-withdrawn");
    // Time for the host to take the question down and click where it was.
    passFor(milliseconds(6000), [&] { return !heroHere() || trade->GetIsTradeActive() || window->IsVisible(); });
    if (!heroHere())
        return false;
    line(std::string("trade-client-done ") + (trade->GetIsTradeActive() || window->IsVisible() ? "trading" : "idle"));
    return true;
}

} // namespace GAME
