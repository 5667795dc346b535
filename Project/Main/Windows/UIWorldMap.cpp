/*
 * Fills, updates and draws the teleport map and answers its buttons. LoadFromRecord reads the
 * layout, then has BuildZonePanels create one image per area and one panel per listed zone. While
 * the map is visible, each Update throws the icons away and rebuilds them in RefreshTeleports from
 * the player's teleporters and the portals in the game engine's list. RefreshTeleports also sets
 * areaFlags, which UnlockAreaButtons reads at the start of the next Update, so a newly unlocked
 * area shows its button one update later. currentArea picks the panels that are drawn and receive
 * the mouse.
 */
#include "Main/Windows/UIWorldMap.h"

#include <algorithm>
#include <cmath>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/ZoneManager.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/PartyManager.h"
#include "Main/Hud/TextMeasures.h"

namespace GAME {

namespace {

// The first two fields are keys into the layout table; token is looked up on the player instead.
struct WorldMapAreaKeys
{
    const char* image;
    const char* button;
    // Null: the button is always there.
    const char* token;
};

// The position in this table is the area index used for buttons, images, panels and flags, and it
// is compared with a zone's mapIndex, so the order must not change. The null token must stay at
// index 0, the one entry UnlockAreaButtons does not pass to HasToken.
constexpr WorldMapAreaKeys kWorldMapAreas[UIWorldMap::kAreaCount] = {
    {"GreeceMapImage", "GreeceButton", nullptr},
    {"EgyptMapImage", "EgyptButton", "MapUnlockEgypt"},
    {"OrientMapImage", "OrientButton", "MapUnlockOrient"},
    {"OlympusMapImage", "OlympusButton", "MapUnlockOlympus"},
    {"HadesImage", "HadesButton", "MapUnlockHades"},
};

std::u16string WorldMapLocalized(const std::string& tag)
{
    // A missing manager or a missing text both end as an empty string, so callers can join the
    // result to other text without a check.
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The zone data of the region's zone; null without either.
const ZoneManager::ZoneData* WorldMapZoneOf(const Region* region)
{
    // A null region is accepted here so that callers can chain lookups; a non-null result
    // therefore also proves that the region was non-null.
    if (region == nullptr || region->GetZoneRecord().empty())
        return nullptr;
    return ZoneManager::Get()->GetZoneData(region->GetZoneRecord());
}

// Layout numbers are written as whole or as decimal numbers.
float WorldMapNumber(const LoadTable& table, const char* key)
{
    // The whole number is read first and serves as the fallback of the decimal read, so a value
    // stored as 12 arrives as 12.0 and a key found in neither form gives 0.
    return table.GetFloat(key, static_cast<float>(table.GetInt(key, 0)));
}

// Cuts toward zero, not down: 12.9 becomes 12 and -12.9 becomes -12.
int WorldMapCut(float value) { return static_cast<int>(std::trunc(value)); }

// The same cut, but the result stays a float for further pixel arithmetic.
float WorldMapWhole(float value) { return std::trunc(value); }

} // namespace

void UIWorldMap::DeathHandler::HandleEvent(const GameEvent* event)
{
    // The id must be checked before the cast below, which trusts it to tell the event's real type.
    if (event == nullptr || event->eventId != kCreatureDeathEventId || gGameEngine == nullptr)
        return;
    if (static_cast<const GameEvent_CreatureDeath*>(event)->objectId == gGameEngine->GetPlayerId())
        map->SetVisible(false);
}

// The event manager is given the address of a member, so the destructor has to unregister that
// same address.
UIWorldMap::UIWorldMap() { EventManager::Get()->Register(kCreatureDeathEventId, &deathHandler); }

// The destructor body runs before the members are destroyed, so deathHandler still exists while it
// is being unregistered.
UIWorldMap::~UIWorldMap() { EventManager::Get()->UnRegister(kCreatureDeathEventId, &deathHandler); }

// The order matters: image names and scaled positions must be in place before BuildZonePanels
// copies them into the images. An empty record name leaves the map as it was.
void UIWorldMap::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);

    background.SetTexture(table.GetValue("BackgroundImage", ""));
    // Here and below, a widget whose key is missing from the table is not loaded and keeps its
    // present state.
    if (const std::string record = table.GetValue("WindowTitle", ""); !record.empty())
        windowTitle.LoadFromRecord(record);
    for (int area = 0; area < kAreaCount; ++area) {
        if (const std::string record = table.GetValue(kWorldMapAreas[area].button, ""); !record.empty())
            areaButtons[area].LoadFromRecord(record);
        areaImageNames[area] = table.GetValue(kWorldMapAreas[area].image, "");
    }
    if (const std::string record = table.GetValue("CloseButton", ""); !record.empty())
        closeButton.LoadFromRecord(record);
    if (const std::string record = table.GetValue("destinationTitle", ""); !record.empty())
        destinationLabel.LoadFromRecord(record);
    mapImageX = WorldMapNumber(table, "MapImageLocationX");
    mapImageY = WorldMapNumber(table, "MapImageLocationY");
    destinationCentreX = WorldMapNumber(table, "destinationCenterX");
    destinationCentreY = WorldMapNumber(table, "destinationCenterY");
    destinationStyle = table.GetValue("destinationStyle", "");
    // Scales the members themselves, so whatever reads them later, such as Render for the
    // destination text, gets scaled values and must not scale them again.
    if (IsUIDownsized()) {
        ScaleXValues({&mapImageX, &destinationCentreX});
        ScaleYValues({&mapImageY, &destinationCentreY});
    }
    // The HasButton checks keep a second load from adding the same button twice.
    for (UITextButton& button : areaButtons)
        if (!buttons.HasButton(&button))
            buttons.AddButton(&button, this);
    if (!buttons.HasButton(&closeButton))
        buttons.AddButton(&closeButton, this);
    BuildZonePanels();
    for (int area = 1; area <= 3; ++area) {
        areaButtons[area].SetDisabled(true, false);
        areaButtons[area].SetHidden(true);
    }
}

// The vectors in panels own the zone panels, while panelByZone holds plain pointers to them. Those
// pointers survive growth of a vector, because only the unique_ptr moves and not the panel.
// Removing a panel would also mean removing its map entry.
void UIWorldMap::BuildZonePanels()
{
    for (int area = 0; area < kAreaCount; ++area) {
        auto image = std::make_unique<UIBitmap>();
        image->SetTexture(areaImageNames[area]);
        image->SetPosition(Vec2(mapImageX, mapImageY));
        image->SetNoScale(true, UIScalePosition);
        areaImages[area] = std::move(image);
        // The cast relies on the ZonePage values following the same order as the area indices.
        for (const std::string& zone : ZoneManager::Get()->GetZoneList(static_cast<ZonePage>(area))) {
            auto panel = std::make_unique<UITeleportZonePanel>();
            panel->LoadFromRecord(zone);
            panel->SetOwner(this);
            // The pointer must be taken before the move on the next line, which leaves panel null.
            panelByZone[zone] = panel.get();
            panels[area].push_back(std::move(panel));
        }
    }
}

UITeleportZonePanel* UIWorldMap::GetPanel(const std::string& zoneRecord) const
{
    // Zone lists and regions keep their record names converted.
    std::string converted = zoneRecord;
    // The conversion edits its argument in place, which is why it works on a copy.
    FileSystem::ConvertFileName(converted);
    // Uses find because indexing the map would insert a null entry for an unknown zone.
    const auto found = panelByZone.find(converted);
    return found != panelByZone.end() ? found->second : nullptr;
}

void UIWorldMap::SetVisible(bool value)
{
    UIWindow::SetVisible(value);
    // Hiding stops here, and so does showing without a game engine; currentArea then keeps the
    // last area shown.
    if (!value || gGameEngine == nullptr)
        return;
    const Player* player = gGameEngine->GetMainPlayer();
    const ZoneManager::ZoneData* zone = player != nullptr ? WorldMapZoneOf(player->GetRegion()) : nullptr;
    // A map index outside the five areas leaves the area as it was.
    if (zone != nullptr && zone->mapIndex >= 0 && zone->mapIndex < kAreaCount)
        currentArea = zone->mapIndex;
}

void UIWorldMap::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    if (button == &closeButton) {
        SetVisible(false);
        return;
    }
    // Buttons are told apart by address. A button that is not one of the area buttons changes
    // nothing.
    for (int area = 0; area < kAreaCount; ++area)
        if (button == &areaButtons[area])
            currentArea = area;
}

bool UIWorldMap::HandleEscape()
{
    // Reports the key as not handled while the map is hidden.
    if (!visible)
        return false;
    // Activates the close button rather than hiding the window here, so closing stays in one
    // place, OnButtonEvent.
    buttons.ActivateButton(&closeButton, true);
    return true;
}

// An area counts as unlocked when its flag is set or the player holds its token. The state is
// worked out afresh on each call, so a button can also disappear again. Area 0 is left out because
// it has no token and its button is always there.
void UIWorldMap::UnlockAreaButtons()
{
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    for (int area = 1; area < kAreaCount; ++area) {
        const bool unlocked = areaFlags[area] || (player != nullptr && player->HasToken(kWorldMapAreas[area].token));
        UITextButton& button = areaButtons[area];
        button.SetDisabled(!unlocked, false);
        button.SetHidden(!unlocked);
        // A locked button is hidden and must not leave its label standing alone.
        button.SetDrawLabelWhenHidden(unlocked);
    }
}

void UIWorldMap::RefreshTeleports()
{
    // The icons are emptied before the engine check, so none from an earlier call remain when
    // there is no game engine.
    for (auto& list : panels)
        for (auto& panel : list) {
            panel->SetCurrent(false);
            panel->ClearDestinations();
        }
    if (gGameEngine == nullptr)
        return;
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;

    if (Player* player = gGameEngine->GetMainPlayer()) {
        if (const Region* region = player->GetRegion(); region != nullptr && WorldMapZoneOf(region) != nullptr)
            if (UITeleportZonePanel* panel = GetPanel(region->GetZoneRecord()))
                panel->SetCurrent(true);
        // Reset ahead of the next loop, which sets the flag again for each zone where a teleporter
        // is found.
        for (auto& list : panels)
            for (auto& panel : list)
                panel->SetHasOwnTeleporter(false);
        // Each id is followed from entity data to region, zone and panel. A gap anywhere,
        // including a missing world, ends in a null panel and skips that teleporter.
        for (const UniqueId& id : player->GetTeleportUIDs()) {
            const InstanceGroup::EntityData* data = InstanceGroupManager::Get()->GetEntityData(id);
            const Region* region = data != nullptr && world != nullptr ? world->GetRegionById(data->region) : nullptr;
            const ZoneManager::ZoneData* zone = WorldMapZoneOf(region);
            UITeleportZonePanel* panel = zone != nullptr ? GetPanel(region->GetZoneRecord()) : nullptr;
            if (panel == nullptr)
                continue;
            // World coordinates are the region's offset plus the position inside the region.
            const IntVec3& offset = region->GetOffsetFromWorld();
            // The owner argument is the largest uint32_t, since there is no owning player to name
            // as for a portal. Height gets an extra half before the cut: offset 10 and y 3.6 give
            // 14.1 and so 14, where a plain cut would give 13.
            panel->AddDestination(true, static_cast<uint32_t>(-1), WorldMapLocalized(zone->teleportNameTag),
                                  WorldMapCut(static_cast<float>(offset.x) + data->position.x),
                                  WorldMapCut(static_cast<float>(offset.y) + data->position.y + 0.5f),
                                  WorldMapCut(static_cast<float>(offset.z) + data->position.z));
            panel->SetHasOwnTeleporter(true);
        }
    }

    const PartyManager* party = gGameEngine->GetPartyManager();
    const uint32_t playerId = gGameEngine->GetPlayerId();
    for (const GameEngine::TeleportInfo& portal : gGameEngine->GetTeleportInfoList()) {
        // Without a party manager, just the player's own portals count.
        const bool together =
            party != nullptr ? party->AreInPartyTogether(portal.owner, playerId) : portal.owner == playerId;
        const Region* region = portal.coords.GetRegion();
        // The portal recorded as the teleport source gets no icon, so the map does not offer the
        // place being left.
        if (!together || region == nullptr || portal.objectId == teleportSource)
            continue;
        // The zone data is not needed here, because the label uses the portal's own sector tag
        // instead of the zone's name tag.
        UITeleportZonePanel* panel = GetPanel(region->GetZoneRecord());
        if (panel == nullptr)
            continue;
        const IntVec3& offset = region->GetOffsetFromWorld();
        const Vec3& position = portal.coords.GetOrigin().GetRegionPosition();
        panel->AddDestination(false, portal.owner,
                              gGameEngine->GetPlayerName(portal.owner) + u" - " + WorldMapLocalized(portal.sectorTag),
                              WorldMapCut(static_cast<float>(offset.x) + position.x),
                              WorldMapCut(static_cast<float>(offset.y) + position.y),
                              WorldMapCut(static_cast<float>(offset.z) + position.z));
    }

    // Party portals do not unlock an area, since they never set the own-teleporter flag. This loop
    // overwrites all flags, so the personal portal has to be added after it.
    for (int area = 0; area < kAreaCount; ++area)
        areaFlags[area] = std::any_of(panels[area].begin(), panels[area].end(),
                                      [](const auto& panel) { return panel->HasOwnTeleporter(); });
    if (gGameEngine->MainPlayerHasPersonalTeleport()) {
        const int area = static_cast<int>(gGameEngine->GetMainPlayersPersonalPortalZone());
        // The zone is converted from another type and may lie outside the five areas, so it is
        // checked before indexing.
        if (area >= 0 && area < kAreaCount)
            areaFlags[area] = true;
    }
}

// Takes two passes per area, because the shared width is known only after all its panels are
// measured: widths of 80 and 120 give both panels 130. Areas that are not shown are laid out too.
void UIWorldMap::LayoutPanels(int elapsed)
{
    for (auto& list : panels) {
        float widest = 0.0f;
        for (auto& panel : list)
            widest = std::max(widest, panel->ComputeWidth());
        const float width = widest + 10.0f;
        for (auto& panel : list) {
            panel->SetGeometry(width);
            panel->Update(elapsed);
        }
    }
}

void UIWorldMap::Update(int elapsed)
{
    if (!visible)
        return;
    UnlockAreaButtons();
    // Cleared ahead of the panel updates, so a destination title has to be set again after this
    // point to be drawn.
    destinationText.clear();
    RefreshTeleports();
    LayoutPanels(elapsed);
    buttons.Update(elapsed);
}

bool UIWorldMap::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    const Vec2 position(rect.x, rect.y);
    for (auto& panel : panels[currentArea])
        panel->HandleMouseEvent(event, Vec2(offset.x - position.x, offset.y - position.y), taker);
    // Gives the button group somewhere to store the taker when the caller passed null.
    UIWidget* ignored = nullptr;
    buttons.HandleMouseEvent(event, Vec2(offset.x + position.x, offset.y + position.y),
                             taker != nullptr ? taker : &ignored);
    return true;
}

void UIWorldMap::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (!visible)
        return;
    const Vec2 p(offset.x + rect.x, offset.y + rect.y);
    // The image is null until BuildZonePanels has run.
    if (areaImages[currentArea])
        areaImages[currentArea]->Render(canvas, p, 1.0f);
    for (auto& panel : panels[currentArea])
        panel->Render(canvas, p, 1.0f);
    // Drawn after the area image and the panels, so it covers them wherever it is opaque; the
    // buttons and titles come later and stay on top.
    background.Render(canvas, p, 1.0f);
    for (UITextButton& button : areaButtons)
        button.Render(canvas, p, 1.0f);
    closeButton.Render(canvas, p, 1.0f);
    destinationLabel.Render(canvas, p, 1.0f);
    windowTitle.Render(canvas, p, 1.0f);
    if (destinationText.empty())
        return;
    // The style's font is needed to measure the text, so without it the text cannot be centred and
    // is left out.
    const FontStyle* style = StyleManager::Get()->FindStyle(destinationStyle);
    if (style == nullptr || style->font == nullptr)
        return;
    const float w = static_cast<float>(GraphicsFont::GetStringWidth(style->font, destinationText, style->size));
    const float h = MeasureTextHeight(destinationText, static_cast<float>(style->size), 1.0f);
    // The cut is made twice, once within the window and once on the screen. With centre 400, width
    // 101 and p.x 10.5, 349.5 becomes 349 and 359.5 becomes 359; a single cut at the end would
    // give 360.
    const float x = WorldMapWhole(WorldMapWhole(destinationCentreX - w / 2.0f) + p.x);
    const float y = WorldMapWhole(WorldMapWhole(destinationCentreY - h / 2.0f) + p.y);
    canvas.RenderText(static_cast<int>(x), static_cast<int>(y), destinationText.c_str(), destinationStyle, 1.0f);
}

} // namespace GAME
