/*
 * Lays out, draws and operates one zone's panel on the teleport map. The map sets the flags, the
 * destinations and the width from outside; Update then works out the hover and turns the
 * destination list into icon rectangles, which Render draws and HandleMouseEvent tests. The last
 * mouse point ties these together: HandleMouseEvent stores it, and hovering, highlighting and the
 * arrow read it. SetGeometry has to run before Update, since icons are placed from the left edge
 * and width it stores. A press starts the journey, hides the map and uses up the player's own
 * portal.
 */
#include "Main/Windows/UITeleportZonePanel.h"

#include <algorithm>
#include <cmath>

#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Windows/UIWorldMap.h"

namespace GAME {

namespace {

// Rows follow the FrameSet values and columns run left cap, centre, right cap; LoadCommon copies
// the table by index, so a change in either order has to be made in both places.
constexpr const char* kTeleportPanelFrames[UITeleportZonePanel::FrameSetCount][3] = {
    {"InGameUI/TeleportMap/TeleportPanelLC01.tex", "InGameUI/TeleportMap/TeleportPanelCC01.tex",
     "InGameUI/TeleportMap/TeleportPanelRC01.tex"},
    {"InGameUI/TeleportMap/TeleportPanelSelectedLC01.tex", "InGameUI/TeleportMap/TeleportPanelSelectedCC01.tex",
     "InGameUI/TeleportMap/TeleportPanelSelectedRC01.tex"},
    {"InGameUI/TeleportMap/TeleportPanelLCDisable01.tex", "InGameUI/TeleportMap/TeleportPanelCCDisable01.tex",
     "InGameUI/TeleportMap/TeleportPanelRCDisable01.tex"},
};

// The values index both kTeleportPanelIcons and iconBitmaps, so the order here and in the path
// table must stay the same.
enum TeleportPanelIcon
{
    TeleportPanelIconUp,
    TeleportPanelIconOver,
    TeleportPanelIconPartyUp,
    TeleportPanelIconPartyOver
};

constexpr const char* kTeleportPanelIcons[4] = {
    "InGameUI/TeleportMap/Icons/TeleportUp01.tex", "InGameUI/TeleportMap/Icons/TeleportOver01.tex",
    "InGameUI/TeleportMap/Icons/TeleportUpParty01.tex", "InGameUI/TeleportMap/Icons/TeleportOverParty01.tex"};

const LoadTable& TeleportPanelTable(const std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    // Zone lists hand over converted names, which the depot may file under
    // another spelling: the loaded table is the one to read.
    if (const LoadTable* table = objects->LoadTableFile(record))
        return *table;
    return objects->GetLoadTable(record);
}

// Layout numbers are written as whole or as decimal numbers.
float TeleportPanelNumber(const LoadTable& table, const char* key)
{
    // The whole-number reading serves as the default of the decimal one, so a key that neither
    // finds gives 0.
    return table.GetFloat(key, static_cast<float>(table.GetInt(key, 0)));
}

float TeleportPanelScaledX(float value)
{
    if (IsUIDownsized())
        ScaleXValues({&value});
    return value;
}

float TeleportPanelScaledY(float value)
{
    if (IsUIDownsized())
        ScaleYValues({&value});
    return value;
}

// The bitmap's size on the screen.
Vec2 TeleportPanelScreenSize(UIBitmap& bitmap)
{
    const Rect rect = bitmap.GetScaledRect(true);
    return Vec2(rect.width, rect.height);
}

void TeleportPanelDraw(GraphicsCanvas& canvas, const UIBitmap& bitmap, const Rect& destination)
{
    if (!bitmap.HasTexture())
        return;
    canvas.RenderRect(destination,
                      Rect(0.0f, 0.0f, static_cast<float>(bitmap.GetTextureWidth()),
                           static_cast<float>(bitmap.GetTextureHeight())),
                      bitmap.GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

float TeleportPanelWhole(float value) { return std::trunc(value); }

} // namespace

bool IsTeleportDestinationFar(int x, int y, int z)
{
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (world == nullptr || player == nullptr)
        return false;
    const Region* target = world->GetRegionContainingPoint(IntVec3(x, y, z));
    const Region* here = player->GetRegion();
    if (target == nullptr || here == nullptr)
        return false;
    // Both in world units: the player may stand in another region than the
    // target, whose own coordinates would then say nothing about the distance.
    const IntVec3& hereOffset = here->GetOffsetFromWorld();
    const Vec3 position = player->GetCoords().GetOrigin().GetRegionPosition();
    // Region offset plus position inside the region gives world units: offset 100 and position 20
    // make 120, so a target at x 125 is 5 away on that axis. The final comparison is strict, and a
    // distance of exactly 4 still counts as near.
    const float dx = static_cast<float>(x) - (static_cast<float>(hereOffset.x) + position.x);
    const float dy = static_cast<float>(y) - (static_cast<float>(hereOffset.y) + position.y);
    const float dz = static_cast<float>(z) - (static_cast<float>(hereOffset.z) + position.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz) > UITeleportZonePanel::kNearDistance;
}

void UITeleportZonePanel::LoadFromRecord(const std::string& record)
{
    zoneRecord = record;
    LoadCommon();
    const LoadTable& table = TeleportPanelTable(record);
    windowLocationX = TeleportPanelScaledX(TeleportPanelNumber(table, "WindowLocationX"));
    windowLocationY = TeleportPanelScaledY(TeleportPanelNumber(table, "WindowLocationY"));
    arrowLocationX = TeleportPanelNumber(table, "ArrowLocationX");
    arrowLocationY = TeleportPanelNumber(table, "ArrowLocationY");
    zoneNameTag = table.GetValue("ZoneNameTag", "");
}

void UITeleportZonePanel::LoadCommon()
{
    const LoadTable& common = TeleportPanelTable(kCommonRecord);
    titleRecord = common.GetValue("TitleText", "");
    iconRowY = TeleportPanelScaledY(TeleportPanelNumber(common, "IconInitialY"));
    iconSpacing = TeleportPanelNumber(common, "IconHorizontalDistance");
    minimumWidth = common.GetInt("MinimumPanelWidth", 0);
    grayShrine.SetTexture(common.GetValue("ImageGrayShrine", ""));
    for (int set = 0; set < FrameSetCount; ++set)
        for (int piece = 0; piece < 3; ++piece)
            frames[set][piece].SetTexture(kTeleportPanelFrames[set][piece]);
    for (int icon = 0; icon < 4; ++icon)
        iconBitmaps[icon].SetTexture(kTeleportPanelIcons[icon]);
    if (titleRecord.empty())
        return;
    const LoadTable& title = TeleportPanelTable(titleRecord);
    // The title's x is the panel's centre, set at every update.
    titleCentreY = TeleportPanelScaledY(TeleportPanelNumber(title, "CenterY"));
    titleStyle = title.GetValue("Style", "");
}

void UITeleportZonePanel::SetGeometry(float newWidth)
{
    // The record places the panel by its right edge.
    width = newWidth;
    // A record x of 500 and a width of 200 give a left edge of 300 and a centre of 400.
    left = windowLocationX - width;
    top = windowLocationY;
    centreX = left + width / 2.0f;
}

void UITeleportZonePanel::AddDestination(bool own, uint32_t destinationOwner, const std::u16string& name, int x, int y,
                                         int z)
{
    // The list grows until ClearDestinations, and the order of adding decides the slot each
    // destination gets in LayoutIcons.
    destinations.push_back(TeleportDestination{own, destinationOwner, name, x, y, z});
}

std::u16string UITeleportZonePanel::ZoneTitle() const
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", zoneNameTag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

float UITeleportZonePanel::ComputeWidth()
{
    const float minimum = static_cast<float>(minimumWidth);
    if (destinations.empty() && !current)
        return minimum;
    float titleWidth = 0.0f;
    if (const FontStyle* style = StyleManager::Get()->FindStyle(titleStyle); style != nullptr && style->font != nullptr)
        titleWidth = static_cast<float>(GraphicsFont::GetStringWidth(style->font, ZoneTitle(), style->size));
    // Counts the icons of the last layout, not the destination list. An even count is rounded up
    // because icons alternate around a centre slot: 4 icons sit at 0, -1, +1 and -2, which a
    // centred row covers only with 5 slots. With 32 pixel icons and 8 of spacing that makes 200.
    int slots = static_cast<int>(icons.size());
    if (slots % 2 == 0)
        ++slots;
    const float iconWidth = TeleportPanelScreenSize(iconBitmaps[TeleportPanelIconUp]).x;
    const float iconsWidth = (iconWidth + iconSpacing) * static_cast<float>(slots);
    return std::max({titleWidth, iconsWidth, minimum});
}

Rect UITeleportZonePanel::GetHitRect() const
{
    // GetScaledRect needs a non-const bitmap, hence the cast. The normal set gives the height
    // whichever set is drawn, so the hover area does not change with the panel's state.
    const Rect cap = const_cast<UIBitmap&>(frames[FrameNormal][0]).GetScaledRect(true);
    return Rect(left, top, width, cap.height);
}

void UITeleportZonePanel::Update(int elapsed)
{
    // The mouse point starts far outside the panel, so nothing hovers before the first mouse
    // event. Hover gains 0.004 per millisecond: a 16 ms update adds 0.064, and 250 ms reach the
    // full 1. Leaving drops it to 0 at once.
    if (GetHitRect().Contains(mousePoint)) {
        hover += static_cast<float>(elapsed) * kHoverPerMillisecond;
        for (const TeleportIcon& icon : icons)
            if (icon.rect.Contains(mousePoint) && owner != nullptr)
                owner->SetDestinationTitle(icon.name);
    } else {
        hover = 0.0f;
    }
    hover = std::clamp(hover, 0.0f, 1.0f);
    LayoutIcons();
}

// Places the icons alternately on both sides of the centre by jumps that grow by one pitch and
// change direction each time. With a pitch of 40 and the centre at 200, icons land at 200, 160,
// 240, 120; without an own teleporter they start at 240 and go on to 160 and 280.
void UITeleportZonePanel::LayoutIcons()
{
    icons.clear();
    const float w = TeleportPanelScreenSize(iconBitmaps[TeleportPanelIconUp]).x;
    const float rowY = top + iconRowY;
    float x = left + width / 2.0f;
    float step = 0.0f;
    float sign = 1.0f;
    // Without a teleporter of its own the centre slot stays free for the
    // gray shrine.
    if (!hasOwnTeleporter) {
        step = w + iconSpacing;
        x += step;
    }
    for (const TeleportDestination& destination : destinations) {
        TeleportIcon icon;
        // Copies the destination part only; the rectangle is filled in next, a square with the up
        // icon's width as its side whichever picture is drawn later.
        static_cast<TeleportDestination&>(icon) = destination;
        icon.rect = Rect(x - w / 2.0f, rowY - w / 2.0f, w, w);
        icons.push_back(icon);
        step += w + iconSpacing;
        sign = -sign;
        x += step * sign;
    }
}

bool UITeleportZonePanel::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                           UIWidget** /*taker*/)
{
    // Stored for every kind of event, not just presses, because Update and the drawing methods
    // test hovering against it.
    mousePoint = Vec2(event.x + offset.x, event.y + offset.y);
    if (event.type != InputDevice::MouseEvent::TypeLeftDown)
        return false;
    for (const TeleportIcon& icon : icons) {
        if (!icon.rect.Contains(mousePoint))
            continue;
        // Copied: the calls below reach the game, which may change the lists
        // the icons were laid out from.
        const TeleportIcon used = icon;
        // A destination too near starts no journey, yet the map still closes. The journey is
        // started before the portal is destroyed below.
        if (IsTeleportDestinationFar(used.x, used.y, used.z) && gGameEngine != nullptr)
            gGameEngine->InitiatePlayerTeleport(used.x, used.y, used.z);
        if (owner != nullptr)
            owner->SetVisible(false);
        // One's own portal is used up, also when the player stood too close
        // to it to travel.
        if (gGameEngine != nullptr && used.owner == gGameEngine->GetPlayerId())
            gGameEngine->DestroyFixedItemTeleport(used.owner);
        // The map is closed: one press makes one journey.
        break;
    }
    return false;
}

UITeleportZonePanel::FrameSet UITeleportZonePanel::GetFrameSet() const
{
    // Being the current zone wins over having no destinations, so such a panel shows the selected
    // frame and not the disabled one.
    if (current)
        return FrameSelected;
    return HasDestinations() ? FrameNormal : FrameDisabled;
}

void UITeleportZonePanel::DrawFrame(GraphicsCanvas& canvas, const Vec2& point, bool selected)
{
    drawnSelected = selected;
    const float x0 = std::floor(point.x);
    const float y0 = std::floor(point.y);
    // The caps keep their size and the middle takes the rest: a width of 200 with caps of 20
    // leaves 160, and the right cap starts at 180. The cap width is the normal set's for every
    // set, so the joints stay in place when the state changes.
    const float c = TeleportPanelScreenSize(frames[FrameNormal][0]).x;
    const float m = width - 2.0f * c;
    std::array<UIBitmap, 3>& set = frames[GetFrameSet()];
    const Vec2 leftCap = TeleportPanelScreenSize(set[0]);
    const Vec2 rightCap = TeleportPanelScreenSize(set[2]);
    const float h = leftCap.y;
    TeleportPanelDraw(canvas, set[0], Rect(x0, y0, leftCap.x, leftCap.y));
    TeleportPanelDraw(canvas, set[1], Rect(x0 + c, y0, m, h));
    TeleportPanelDraw(canvas, set[2], Rect(x0 + c + m, y0, rightCap.x, rightCap.y));
    // Only a current zone with destinations goes without the gray shrine. DrawIcons runs after
    // this, so an icon in the centre slot is painted over it.
    if (!current || !HasDestinations()) {
        const float shrineWidth = static_cast<float>(grayShrine.GetTextureWidth());
        const float shrineHeight = static_cast<float>(grayShrine.GetTextureHeight());
        const float cx = x0 + c + m / 2.0f;
        const float cy = y0 + h / 2.0f + 6.0f;
        TeleportPanelDraw(canvas, grayShrine,
                          Rect(cx - shrineWidth / 2.0f, cy - shrineHeight / 2.0f, shrineWidth, shrineHeight));
    }
}

void UITeleportZonePanel::DrawArrow(GraphicsCanvas& canvas, const Vec2& point)
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr)
        return;
    const Vec2 base(point.x + left - 2.0f, point.y + top + 3.0f);
    const Vec2 middle(base.x, base.y + 22.5f);
    const Vec2 spot(arrowLocationX + point.x, arrowLocationY + point.y);
    // Before any downscaling, the tip moves in a straight line from the middle of the fixed side
    // to the spot: at hover 0 the triangle has no area, at 0.5 the tip is halfway, at 1 it reaches
    // the spot.
    Vec2 apex(middle.x + (spot.x - middle.x) * hover, middle.y + (spot.y - middle.y) * hover);
    if (IsUIDownsized()) {
        apex.x *= static_cast<float>(GetScreenWidth()) / 1024.0f;
        apex.y *= static_cast<float>(GetScreenHeight()) / 768.0f;
    }
    canvas.SetDefaultState();
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetShader(graphics->GetOverlayShader());
    drawer.Enable2DMode(Viewport(0, 0, GetScreenWidth(), GetScreenHeight()));
    drawer.SetColor(Color(0.0f, 0.0f, 0.0f, hover * 0.6f));
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    drawer.SetVertex(base);
    drawer.SetVertex(Vec2(base.x, base.y + 45.0f));
    drawer.SetVertex(apex);
    drawer.End();
}

void UITeleportZonePanel::DrawIcons(GraphicsCanvas& canvas, const Vec2& offset)
{
    for (const TeleportIcon& icon : icons) {
        const bool over = icon.rect.Contains(mousePoint);
        const int which = icon.own ? (over ? TeleportPanelIconOver : TeleportPanelIconUp)
                                   : (over ? TeleportPanelIconPartyOver : TeleportPanelIconPartyUp);
        TeleportPanelDraw(canvas, iconBitmaps[which],
                          Rect(offset.x + icon.rect.x, offset.y + icon.rect.y, icon.rect.width, icon.rect.height));
    }
}

void UITeleportZonePanel::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // Later parts cover earlier ones: frame, title, arrow, then icons, so the arrow stays beneath
    // this panel's icons.
    DrawFrame(canvas, Vec2(offset.x + left, offset.y + top), current);
    const bool titled = HasDestinations() || current;
    if (!zoneNameTag.empty() && titled) {
        const std::u16string title = ZoneTitle();
        if (const FontStyle* style = StyleManager::Get()->FindStyle(titleStyle);
            style != nullptr && style->font != nullptr && !title.empty()) {
            const float w = static_cast<float>(GraphicsFont::GetStringWidth(style->font, title, style->size));
            const float h = MeasureTextHeight(title, static_cast<float>(style->size), 1.0f);
            // Cut to whole pixels before and after adding the offset: centre 400 and width 101
            // give 349.5, then 349, and an offset of 10.5 gives 359. The centre x already includes
            // the left edge, while the title's centre y counts from the panel's top, so top is
            // added below.
            const float x = TeleportPanelWhole(TeleportPanelWhole(centreX - w / 2.0f) + offset.x);
            const float y = TeleportPanelWhole(TeleportPanelWhole(titleCentreY - h / 2.0f) + top + offset.y);
            canvas.RenderText(static_cast<int>(x), static_cast<int>(y), title.c_str(), titleStyle, 1.0f);
        }
    }
    if (titled && GetHitRect().Contains(mousePoint))
        DrawArrow(canvas, offset);
    DrawIcons(canvas, offset);
}

} // namespace GAME
