/*
 * Shows the players of a session sorted by party and turns clicks on them into party actions.
 * While the window is visible, Update rebuilds the rows from the player info cache, places them
 * and decides which buttons show; the mouse code then tests those same row rectangles to set the
 * hovered and selected player, and the buttons act on the selected one. Throughout, a party's id
 * is the player id of its leader, and 0 means no party. Update also works while the window is
 * hidden: it collects answers to invitations, leaves a party whose other members are gone and
 * refreshes the statistics.
 */
#include "Main/Hud/UIPartyWindow.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/ZoneManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// Gives an empty string when there is no localization manager or no text for the tag, so callers
// can join the result without a check.
std::u16string PartyWindowLocalized(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Widens byte by byte, which is right only for plain ASCII; it does not decode UTF-8.
std::u16string PartyWindowAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The order must match the Icon enumeration, because LoadFromRecord uses one index for both the
// key and the icon.
const char* const kPartyWindowIconKeys[UIPartyWindow::IconCount] = {
    "PartyIconStateUngroupedMe", "PartyIconStateUngrouped", "PartyIconStateGroupedMe",
    "PartyIconStateGroupLeaderMe", "PartyIconStateGrouped", "PartyIconStateGroupLeader",
    "PartyIconStateOtherGroup", "PartyIconStateOtherGroupLeader"};

} // namespace

UIPartyWindow::UIPartyWindow()
{
    // The headings are fetched once, at construction. A localization manager that does not exist
    // yet would leave them empty for the life of the window.
    ungroupedHeading = PartyWindowLocalized("tagSAvailable");
    groupHeadings = {PartyWindowLocalized("tagSGroup1"), PartyWindowLocalized("tagSGroup2"),
                     PartyWindowLocalized("tagSGroup3")};
}

// ---- Layout ----

void UIPartyWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    background.SetTexture(table.GetValue("BackgroundImage", ""));
    groupTitleBar.SetTexture(table.GetValue("GroupTitleBarImage", ""));
    for (int icon = 0; icon < IconCount; ++icon)
        icons[icon].SetTexture(table.GetValue(kPartyWindowIconKeys[icon], ""));
    textStyle = table.GetValue("TextStyle", "");
    darkTextStyle = table.GetValue("DarkTextStyle", "");
    const auto read = [&table](const char* key) { return static_cast<float>(table.GetInt(key, 0)); };
    groupStartX = read("GroupStartX");
    groupStartY = read("GroupStartY");
    nameXOffset = read("NameXOffset");
    classXOffset = read("ClassXOffset");
    iconXOffset = read("IconXOffset");
    levelXOffset = read("LevelXOffset");
    itemSpacing = read("ItemSpacing");
    itemWidth = read("ItemWidth");
    itemHeight = read("ItemHeight");
    // The factors are applied in place, right after the fresh reads above. Loading the record
    // again therefore starts from its own values and does not scale twice.
    if (IsUIDownsized()) {
        const float sx = static_cast<float>(GetScreenWidth()) * kPerDesignWidth;
        const float sy = static_cast<float>(GetScreenHeight()) * kPerDesignHeight;
        for (float* x : {&groupStartX, &nameXOffset, &classXOffset, &iconXOffset, &levelXOffset, &itemSpacing,
                         &itemWidth})
            *x *= sx;
        groupStartY *= sy;
        itemHeight *= sy;
    }
    windowTitle.LoadFromRecord(table.GetValue("WindowTitle", ""));
    nameHeader.LoadFromRecord("Records/InGameUI/Party Window/TextName.dbr");
    classHeader.LoadFromRecord("Records/InGameUI/Party Window/TextClass.dbr");
    levelHeader.LoadFromRecord("Records/InGameUI/Party Window/TextLevel.dbr");
    inviteButton.LoadFromRecord(table.GetValue("InviteButton", ""));
    removeButton.LoadFromRecord(table.GetValue("RemoveButton", ""));
    leaveButton.LoadFromRecord(table.GetValue("LeaveButton", ""));
    banButton.LoadFromRecord(table.GetValue("BanButton", ""));
    exitButton.LoadFromRecord(table.GetValue("ExitButton", ""));
    statsHeading.LoadFromRecord(table.GetValue("GameStatsText", ""));
    mapText.LoadFromRecord(table.GetValue("MapNameText", ""));
    serverText.LoadFromRecord(table.GetValue("ServerNameText", ""));
    elapsedText.LoadFromRecord(table.GetValue("ElapsedTimeText", ""));
    pingText.LoadFromRecord(table.GetValue("PingTimeText", ""));
    autoPartyImage.LoadFromRecord("Records/ZIrad/UI/Party/autoPartyIndicatorImage.dbr");
    autoPartyText.LoadFromRecord("Records/ZIrad/UI/Party/autoPartyIndicatorText.dbr");
    pvpImage.LoadFromRecord("Records/ZIrad/UI/Party/pvpIndicatorImage.dbr");
    pvpText.LoadFromRecord("Records/ZIrad/UI/Party/pvpIndicatorText.dbr");
    // The HasButton check keeps a second load from registering a button twice, and with it a
    // second event for one press. The casts give the list one common element type.
    for (UIButton* button : {static_cast<UIButton*>(&inviteButton), static_cast<UIButton*>(&removeButton),
                             static_cast<UIButton*>(&leaveButton), static_cast<UIButton*>(&exitButton)})
        if (!buttons.HasButton(button))
            buttons.AddButton(button, this);
    // Banning is the host's: a client has no ban button.
    if (gGameEngine != nullptr && gGameEngine->IsServerOrSingle() && !buttons.HasButton(&banButton))
        buttons.AddButton(&banButton, this);
}

// Showing and hiding send opposite values to the same two HUD windows, so the calls here and in
// OnHide must stay paired.
void UIPartyWindow::OnShow()
{
    if (hud != nullptr) {
        hud->SlideCharacterWindow(false);
        hud->SlideMapWindow(false);
    }
}

void UIPartyWindow::OnHide()
{
    if (hud != nullptr) {
        hud->SlideCharacterWindow(true);
        hud->SlideMapWindow(true);
    }
}

bool UIPartyWindow::HandleEscape()
{
    if (!visible)
        return false;
    // Goes through the exit button, so that Escape takes the same path as a click. OnButtonEvent
    // ignores presses while there is no game engine, so the window is hidden directly if it is
    // still visible afterwards.
    buttons.ActivateButton(&exitButton, true);
    if (visible)
        SetVisible(false);
    return true;
}

// ---- The player list ----

uint32_t UIPartyWindow::LocalPlayer() const
{
    // Player id 0 stands for no local player; callers test for it where it matters.
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

// Points into the client's own cache and copies nothing. Null means there is no game engine or no
// player manager, and callers treat that as an empty list.
const std::vector<PlayerNetBasicInfo>* UIPartyWindow::Cache() const
{
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    return players != nullptr ? &players->GetPlayerInfoCache() : nullptr;
}

// Asks the party manager, whereas the list and the two membership tests below read the party id in
// each cached heartbeat. Both use 0 for no party.
int32_t UIPartyWindow::PartyOf(uint32_t player) const
{
    const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr;
    return parties != nullptr ? parties->GetParty(player) : 0;
}

// True when the leader is the single cached member. Party 7 holding only player 7 counts; party 7
// holding only player 9 does not, and is the case of IsOnlyMemberOfOthersParty.
bool UIPartyWindow::IsPartyOfOne(int32_t party) const
{
    const std::vector<PlayerNetBasicInfo>* cache = Cache();
    if (cache == nullptr || party == 0)
        return false;
    int members = 0;
    bool leaderInIt = false;
    for (const PlayerNetBasicInfo& entry : *cache) {
        if (entry.heartbeat.partyId != party)
            continue;
        ++members;
        if (entry.heartbeat.playerId == static_cast<uint32_t>(party))
            leaderInIt = true;
    }
    return members == 1 && leaderInIt;
}

// Finds the player's own entry first, then counts the entries with the same party id. A player who
// leads the party is turned away before the count, as is one who is not in the cache.
bool UIPartyWindow::IsOnlyMemberOfOthersParty(uint32_t player) const
{
    const std::vector<PlayerNetBasicInfo>* cache = Cache();
    if (cache == nullptr)
        return false;
    const auto own = std::find_if(cache->begin(), cache->end(),
                                  [player](const PlayerNetBasicInfo& entry) { return entry.heartbeat.playerId == player; });
    if (own == cache->end())
        return false;
    const int32_t party = own->heartbeat.partyId;
    if (party == 0 || static_cast<uint32_t>(party) == player)
        return false;
    return std::count_if(cache->begin(), cache->end(), [party](const PlayerNetBasicInfo& entry) {
               return entry.heartbeat.partyId == party;
           }) == 1;
}

bool UIPartyWindow::IsUngroupedOrLeader() const
{
    const uint32_t self = LocalPlayer();
    const int32_t party = PartyOf(self);
    // The id of a party is its leader's id, so comparing the two numbers is enough to know who
    // leads.
    return party == 0 || static_cast<uint32_t>(party) == self;
}

bool UIPartyWindow::CanBeInvited(uint32_t player) const
{
    const int32_t party = PartyOf(player);
    // A leader left alone counts as free, just as RebuildLists puts such a player among the
    // ungrouped.
    return party == 0 || IsPartyOfOne(party);
}

// Builds the rows anew from the cache, so no row pointer or index may be kept across an update.
// Parties take the group slots in the order the cache first mentions them.
void UIPartyWindow::RebuildLists()
{
    // Everything is emptied before the cache is asked for, so without a cache the window shows no
    // rows instead of old ones.
    ungroupedRows.clear();
    for (int group = 0; group < kGroups; ++group) {
        groupRows[group].clear();
        groupParty[group] = 0;
    }
    const std::vector<PlayerNetBasicInfo>* cache = Cache();
    if (cache == nullptr)
        return;
    const uint32_t self = LocalPlayer();
    const int32_t ownParty = PartyOf(self);
    const FontStyle* style = textStyle.empty() ? nullptr : StyleManager::Get()->FindStyle(textStyle);
    // Needs no null check: a cache that was found proves that both the engine and this manager
    // exist.
    const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    for (const PlayerNetBasicInfo& entry : *cache) {
        PartyRow row;
        row.player = entry.heartbeat.playerId;
        // The name may fill the space up to the class column: offsets of 20 and 150 leave 130
        // pixels. Without a usable style it is kept whole.
        row.name = style != nullptr ? TruncateTextToWidth(entry.name, style->font, style->size, style->style,
                                                          static_cast<int>(classXOffset - nameXOffset))
                                    : entry.name;
        row.classTag = entry.heartbeat.classTag;
        row.level = players->GetPlayerLevel(row.player);
        const int32_t party = entry.heartbeat.partyId;
        const bool local = row.player == self;
        // A party of one is shown as no party, with the ungrouped icons.
        if (party == 0 || IsPartyOfOne(party)) {
            row.icon = &icons[local ? IconUngroupedMe : IconUngrouped];
            ungroupedRows.push_back(std::move(row));
            continue;
        }
        const bool leader = static_cast<uint32_t>(party) == row.player;
        Icon icon;
        if (local)
            icon = leader ? IconGroupLeaderMe : IconGroupedMe;
        else if (party == ownParty)
            icon = leader ? IconGroupLeader : IconGrouped;
        else
            icon = leader ? IconOtherGroupLeader : IconOtherGroup;
        row.icon = &icons[icon];
        // Looks first for the slot that already holds this party, then for the first free one.
        // With members of parties 7, 9 and 7 in the cache, the first takes slot 0, the second slot
        // 1, and the third joins slot 0.
        int slot = -1;
        for (int group = 0; group < kGroups && slot < 0; ++group)
            if (groupParty[group] == party)
                slot = group;
        for (int group = 0; group < kGroups && slot < 0; ++group)
            if (groupParty[group] == 0)
                slot = group;
        if (slot < 0) {
            // No fourth group is shown: its members are listed with the ungrouped, keeping their icons.
            ungroupedRows.push_back(std::move(row));
            continue;
        }
        groupParty[slot] = party;
        // The row is moved from, so anything that reads it has to come before this.
        groupRows[slot].push_back(std::move(row));
    }
    LayoutRows();
}

// The rectangles are relative to the window's corner; drawing adds the origin and the mouse test
// subtracts it. The running height is shared by all sections, and a slot with party 0 takes no
// space, as in Render.
void UIPartyWindow::LayoutRows()
{
    float y = 0.0f;
    const auto place = [&](std::vector<PartyRow>& rows) {
        y += itemSpacing;
        for (PartyRow& row : rows) {
            y += itemSpacing;
            row.rect = Rect(groupStartX, groupStartY + y, itemWidth, itemHeight);
        }
    };
    if (!ungroupedRows.empty())
        place(ungroupedRows);
    for (int group = 0; group < kGroups; ++group)
        if (groupParty[group] != 0)
            place(groupRows[group]);
}

// ---- Buttons ----

void UIPartyWindow::UpdateButtons()
{
    const uint32_t self = LocalPlayer();
    const bool host = gGameEngine != nullptr && gGameEngine->IsServerOrSingle();
    const bool autoParty = gEngine != nullptr && gEngine->GetGameInfo().GetAutoParty();
    // Selection 0 means nobody is selected, so it must not pass for another player.
    const bool other = selectedPlayer != 0 && selectedPlayer != self;
    banButton.SetHidden(!(host && selectedPlayer != self));
    // Four things must hold: parties are not formed automatically, another player is selected, the
    // local player is free or leads, and the selected one is free or alone in a party of their
    // own.
    inviteButton.SetHidden(!(!autoParty && other && IsUngroupedOrLeader() && CanBeInvited(selectedPlayer)));
    const int32_t ownParty = PartyOf(self);
    // A party of one offers nothing to leave, since the list already shows its member as
    // ungrouped.
    leaveButton.SetHidden(!(!autoParty && ownParty != 0 && !IsPartyOfOne(ownParty)));
    // Only the leader may remove: the selected player's party id has to be the local player's id.
    // Without the test for 0, a missing local player would match everyone who has no party.
    removeButton.SetHidden(!(!autoParty && selectedPlayer != self &&
                             PartyOf(selectedPlayer) == static_cast<int32_t>(self) && self != 0));
}

void UIPartyWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed || gGameEngine == nullptr)
        return;
    const uint32_t self = LocalPlayer();
    if (button == &leaveButton) {
        // A leader passes the party on before leaving it, because the remaining members still
        // carry the leader's id as their party.
        if (PartyOf(self) == static_cast<int32_t>(self))
            HandOverParty();
        gGameEngine->AddPlayerToParty(self, 0);
    } else if (button == &removeButton) {
        if (selectedPlayer != 0)
            if (PartyManager* parties = gGameEngine->GetPartyManager())
                parties->AttemptToKickFromLocalParty(selectedPlayer);
    } else if (button == &inviteButton) {
        InviteSelected();
    } else if (button == &banButton) {
        // The ban button can be visible with nobody selected, so the selection is tested here.
        if (selectedPlayer != 0)
            gGameEngine->BanPlayer(selectedPlayer, true);
    } else if (button == &exitButton) {
        SetVisible(false);
    }
}

void UIPartyWindow::InviteSelected()
{
    // The delay blocks repeated presses, whoever is selected.
    if (inviteDelay > 0 || selectedPlayer == 0)
        return;
    const uint32_t self = LocalPlayer();
    const bool pending = std::find(pendingInvitations.begin(), pendingInvitations.end(), selectedPlayer) !=
                         pendingInvitations.end();
    if (selectedPlayer != self && !pending && gGameEngine != nullptr) {
        gGameEngine->InvitePlayerToParty(selectedPlayer, static_cast<int32_t>(self));
        // Remembered until an answer arrives in Update. Meanwhile no second invitation goes to
        // this player, and the row is drawn in the dark style.
        pendingInvitations.push_back(selectedPlayer);
    }
    // The delay starts even when nothing was sent, as for a player already invited.
    inviteDelay = kInviteDelayMs;
}

// Moves the other members into a party under a new leader and leaves the local player where they
// are; the caller does the leaving. With nobody else in the party it does nothing.
void UIPartyWindow::HandOverParty()
{
    const std::vector<PlayerNetBasicInfo>* cache = Cache();
    if (cache == nullptr || gGameEngine == nullptr)
        return;
    const uint32_t self = LocalPlayer();
    std::vector<uint32_t> members;
    for (const PlayerNetBasicInfo& entry : *cache)
        if (entry.heartbeat.playerId != self && entry.heartbeat.partyId == static_cast<int32_t>(self))
            members.push_back(entry.heartbeat.playerId);
    if (members.empty())
        return;
    // The last member found in the cache becomes the leader. If player 3 leads 5 and 8, both are
    // put into party 8, which makes 8 its leader because the id matches.
    const uint32_t leader = members.back();
    for (uint32_t member : members)
        gGameEngine->AddPlayerToParty(member, static_cast<int32_t>(leader));
}

// ---- Update ----

void UIPartyWindow::Update(int elapsed)
{
    inviteDelay -= elapsed;
    if (gGameEngine != nullptr)
        while (gGameEngine->GetNumPartyRequestResponses() > 0) {
            // The loop relies on this call taking the answer off the queue. Only the player is
            // read, so an acceptance and a refusal both end the waiting.
            const uint32_t answered = gGameEngine->GetTopPartyRequestResponse().player;
            pendingInvitations.erase(std::remove(pendingInvitations.begin(), pendingInvitations.end(), answered),
                                     pendingInvitations.end());
        }
    // The subtraction above may go below zero: 30 ms left and a frame of 50 give -20, which is
    // brought back to 0.
    inviteDelay = std::max(inviteDelay, 0);
    if (visible) {
        // The lists come before the buttons, so that button states are worked out after the rows
        // are current. A hidden window keeps its last rows until its next visible update.
        RebuildLists();
        buttons.Update(elapsed);
        UpdateButtons();
    }
    UpdateAutoLeave(elapsed);
    UpdateStatsTexts();
}

void UIPartyWindow::UpdateAutoLeave(int elapsed)
{
    const uint32_t self = LocalPlayer();
    // Covers both ways of being alone: leading a party with no one else in it, or being the last
    // one in a party whose leader has gone. Once neither holds, the time counted so far is
    // dropped.
    if (self == 0 || gGameEngine == nullptr || PartyOf(self) == 0 ||
        !(IsPartyOfOne(static_cast<int32_t>(self)) || IsOnlyMemberOfOthersParty(self))) {
        aloneTimer = 0;
        return;
    }
    // One frame adds at most kAloneStepMs, so a single long pause cannot use up the whole limit.
    aloneTimer += std::min(elapsed, kAloneStepMs);
    if (aloneTimer <= kAloneLimitMs)
        return;
    HandOverParty();
    gGameEngine->AddPlayerToParty(self, 0);
    aloneTimer = 0;
}

// Seconds are always written; days, hours and minutes only when above zero. 3,725,000 ms is 3725
// seconds and gives "01:02:05". Negative input counts as 0 and gives "00".
std::u16string UIPartyWindow::FormatElapsedTime(int64_t milliseconds)
{
    const int64_t total = std::max<int64_t>(milliseconds, 0) / 1000;
    const int64_t parts[3] = {total / 86400, total / 3600 % 24, total / 60 % 60};
    std::string text;
    char buffer[32];
    for (int64_t part : parts)
        if (part > 0) {
            std::snprintf(buffer, sizeof(buffer), "%02lld:", static_cast<long long>(part));
            text += buffer;
        }
    std::snprintf(buffer, sizeof(buffer), "%02lld", static_cast<long long>(total % 60));
    text += buffer;
    return PartyWindowAscii(text);
}

void UIPartyWindow::UpdateStatsTexts()
{
    // The map name needs only the game engine, while the other texts need the engine, so either
    // part can be updated without the other.
    if (gGameEngine != nullptr)
        mapText.SetText(PartyWindowLocalized("tagSMapName") + u" " + gGameEngine->GetMapName());
    if (gEngine == nullptr)
        return;
    const GameInfo& info = gEngine->GetGameInfo();
    serverText.SetText(PartyWindowLocalized("tagSServerName") + u" " + PartyWindowAscii(info.GetGameName()));
    // Both are readings of the same wrapping millisecond counter.
    const uint32_t elapsed = static_cast<uint32_t>(GetMachineTime()) - info.GetGameStartTime();
    elapsedText.SetText(PartyWindowLocalized("tagSTime") + u" " + FormatElapsedTime(elapsed));
    const ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    // Without a connection manager the ping is shown as 0.
    const unsigned ping = connection != nullptr ? connection->GetPing() : 0;
    pingText.SetText(PartyWindowLocalized("tagSPing") + u" " + PartyWindowAscii(std::to_string(ping)));
}

// ---- Mouse ----

bool UIPartyWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // The buttons get the event before the window tests its own area.
    buttons.HandleMouseEvent(event, origin, taker);
    // Cleared at every event and set again only over a row, so the location label goes away when
    // the pointer leaves the list.
    hoveredPlayer = 0;
    mousePosition = Vec2(event.x, event.y);
    const Rect inside(rect.x, rect.y, rect.width, rect.height);
    if (inside.Contains(mousePosition)) {
        // Brings the pointer into the window's own coordinates, in which LayoutRows stored the
        // rectangles.
        const Vec2 point(event.x - offset.x - rect.x, event.y - offset.y - rect.y);
        const auto look = [&](const std::vector<PartyRow>& rows) {
            for (const PartyRow& row : rows)
                if (row.rect.Contains(point)) {
                    hoveredPlayer = row.player;
                    // Only a left press on a row changes the selection here; moving over rows or
                    // pressing beside them leaves it alone.
                    if (event.type == InputDevice::MouseEvent::TypeLeftDown)
                        selectedPlayer = row.player;
                }
        };
        look(ungroupedRows);
        for (int group = 0; group < kGroups; ++group)
            if (groupParty[group] != 0)
                look(groupRows[group]);
        return true;
    }
    return Rect(origin.x, origin.y, rect.width, rect.height).Contains(mousePosition);
}

// ---- Drawing ----

void UIPartyWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // Uses the whole texture as the source and stretches it over the window's rectangle.
    if (background.HasTexture())
        canvas.RenderRect(Rect(origin.x, origin.y, rect.width, rect.height),
                          Rect(0.0f, 0.0f, static_cast<float>(background.GetTextureWidth()),
                               static_cast<float>(background.GetTextureHeight())),
                          background.GetTexture(), Color(1.0f, 1.0f, 1.0f, alpha));
    for (UIText* text : {&windowTitle, &nameHeader, &classHeader, &levelHeader})
        text->Render(canvas, origin, alpha);
    for (UIButton* button : {static_cast<UIButton*>(&exitButton), static_cast<UIButton*>(&banButton),
                             static_cast<UIButton*>(&inviteButton), static_cast<UIButton*>(&removeButton),
                             static_cast<UIButton*>(&leaveButton)})
        if (!button->IsHidden())
            button->Render(canvas, origin, alpha);
    for (UIText* text : {static_cast<UIText*>(&statsHeading), static_cast<UIText*>(&mapText),
                         static_cast<UIText*>(&serverText), static_cast<UIText*>(&elapsedText),
                         static_cast<UIText*>(&pingText)})
        text->Render(canvas, origin, alpha);
    const GameInfo* info = gEngine != nullptr ? &gEngine->GetGameInfo() : nullptr;
    // PvP is tested first, so when both settings are on only its indicator appears.
    if (info != nullptr && info->GetPvP()) {
        pvpImage.Render(canvas, origin, alpha);
        pvpText.Render(canvas, origin, alpha);
    } else if (info != nullptr && info->GetAutoParty()) {
        autoPartyText.Render(canvas, origin, alpha);
        autoPartyImage.Render(canvas, origin, alpha);
    }
    // RenderSection takes this height by reference and moves it on, so the sections have to be
    // drawn in this order, the same one LayoutRows uses.
    float y = origin.y + groupStartY;
    if (!ungroupedRows.empty())
        RenderSection(canvas, ungroupedHeading, ungroupedRows, origin, y);
    for (int group = 0; group < kGroups; ++group)
        if (groupParty[group] != 0)
            RenderSection(canvas, groupHeadings[group], groupRows[group], origin, y);
    // Drawn last so that the label lies on top of the rows and buttons.
    RenderLocation(canvas);
}

void UIPartyWindow::RenderSection(GraphicsCanvas& canvas, const std::u16string& heading,
                                  const std::vector<PartyRow>& rows, const Vec2& origin, float& y)
{
    const float x = origin.x + groupStartX;
    if (groupTitleBar.HasTexture())
        canvas.RenderRect(Rect(x, y, static_cast<float>(groupTitleBar.GetTextureWidth()),
                               static_cast<float>(groupTitleBar.GetTextureHeight())),
                          Rect(0.0f, 0.0f, static_cast<float>(groupTitleBar.GetTextureWidth()),
                               static_cast<float>(groupTitleBar.GetTextureHeight())),
                          groupTitleBar.GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (!textStyle.empty())
        canvas.RenderText(Rect(x, y + 2.0f, itemWidth, itemSpacing), heading.c_str(), textStyle, 1.0f,
                          GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignTop);
    y += itemSpacing;
    for (const PartyRow& row : rows) {
        // A row is drawn at its stored rectangle; the running height places only the headings.
        RenderRow(canvas, row, origin);
        y += itemSpacing;
    }
}

void UIPartyWindow::RenderRow(GraphicsCanvas& canvas, const PartyRow& row, const Vec2& origin)
{
    const float x = origin.x + row.rect.x;
    const float y = origin.y + row.rect.y;
    // The highlight is half transparent and drawn first, so the icon and text stay on top of it.
    if (row.player == selectedPlayer)
        canvas.RenderRect(Rect(x, y, row.rect.width, row.rect.height), Color(0.5f, 0.5f, 0.5f, 0.5f));
    if (row.icon != nullptr && row.icon->HasTexture())
        canvas.RenderRect(Rect(x + iconXOffset, y, static_cast<float>(row.icon->GetTextureWidth()),
                               static_cast<float>(row.icon->GetTextureHeight())),
                          Rect(0.0f, 0.0f, static_cast<float>(row.icon->GetTextureWidth()),
                               static_cast<float>(row.icon->GetTextureHeight())),
                          row.icon->GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    const bool pending =
        std::find(pendingInvitations.begin(), pendingInvitations.end(), row.player) != pendingInvitations.end();
    const std::string& style = pending ? darkTextStyle : textStyle;
    // Without a style no text can be drawn, but the highlight and the icon already have been.
    if (style.empty())
        return;
    std::u16string classText = PartyWindowLocalized(row.classTag.c_str());
    if (const FontStyle* font = StyleManager::Get()->FindStyle(style))
        classText = TruncateTextToWidth(classText, font->font, font->size, font->style,
                                        static_cast<int>(levelXOffset - classXOffset));
    canvas.RenderText(static_cast<int>(x + nameXOffset), static_cast<int>(y), row.name.c_str(), style, 1.0f);
    canvas.RenderText(static_cast<int>(x + classXOffset), static_cast<int>(y), classText.c_str(), style, 1.0f);
    canvas.RenderText(static_cast<int>(x + levelXOffset), static_cast<int>(y), row.level.c_str(), style, 1.0f);
}

// Shows the act and zone of the hovered player beside the pointer. Each missing link, from the
// player manager through the region and zone to the font style, ends it quietly without a label.
void UIPartyWindow::RenderLocation(GraphicsCanvas& canvas)
{
    if (hoveredPlayer == 0 || gGameEngine == nullptr || !ZoneManager::Exists())
        return;
    const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    if (players == nullptr)
        return;
    const Region* region = players->GetPlayerInfo(hoveredPlayer).heartbeat.position.GetRegion();
    if (region == nullptr)
        return;
    const ZoneManager* zones = ZoneManager::Get();
    const ZoneManager::ZoneData* zone = zones->GetZoneData(region->GetZoneRecord());
    if (zone == nullptr)
        return;
    static const char* const kActTags[5] = {"xtagQAct01", "xtagQAct02", "xtagQAct03", "xtagQAct03", "xtagQAct04"};
    const int act = static_cast<int>(zones->GetActFromRegion(region));
    // The range check guards the five-entry table; an act outside 0 to 4 gives an empty act name,
    // and the zone is still shown.
    const std::u16string actText = act >= 0 && act <= 4 ? PartyWindowLocalized(kActTags[act]) : std::u16string();
    const std::u16string text = actText + u" ~ " + PartyWindowLocalized(zone->zoneNameTag.c_str());
    const FontStyle* style = StyleManager::Get()->FindStyle(kLocationStyle);
    if (style == nullptr)
        return;
    const float width = static_cast<float>(GraphicsFont::GetStringWidth(style->font, text, style->size));
    const float height = MeasureTextHeight(text, static_cast<float>(style->size), 1.0f);
    const float x = mousePosition.x;
    // Puts the label above the pointer. With the pointer at 200 and a text 16 high, the text
    // starts at 179 and its background, 3 pixels larger on each side, covers 176 to 198.
    const float y = mousePosition.y - (height + 5.0f);
    if (hud != nullptr)
        hud->DrawBasicBackground(canvas, x - 3.0f, y - 3.0f, width + 6.0f, height + 6.0f, 1.0f);
    canvas.RenderText(static_cast<int>(x), static_cast<int>(y), text.c_str(), kLocationStyle, 1.0f);
}

} // namespace GAME
