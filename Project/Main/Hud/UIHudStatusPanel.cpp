/*
 * Runs one side panel for a pet or a party member. Update looks the subject up by its id, then
 * refills the name, bars and buff icons; Render and the mouse code work from that stored state, so
 * Update has to run first. Bar and buff rectangles are kept without the parent's offset, which is
 * added when drawing and taken away when testing the mouse, while screenRect includes it and is as
 * fresh as the last Render. A subject of 0 marks an empty panel, which neither draws itself nor
 * takes the mouse. Menu choices come back by tag through OnDropDownItemChosen.
 */
#include "Main/Hud/UIHudStatusPanel.h"

#include <algorithm>
#include <list>

#include "Engine/Core/EventManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// Gives an empty string when there is no localization manager or it returns null, because a
// std::u16string must not be built from a null pointer.
std::u16string StatusPanelLocalized(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Appends X, Y, Width and Height to the prefix, so "PetManaBar" reads PetManaBarX, PetManaBarY,
// PetManaBarWidth and PetManaBarHeight, with 0 passed as the default for each.
Rect StatusPanelRect(const LoadTable& table, const char* prefix)
{
    const std::string p = prefix;
    return Rect(static_cast<float>(table.GetInt(p + "X", 0)), static_cast<float>(table.GetInt(p + "Y", 0)),
                static_cast<float>(table.GetInt(p + "Width", 0)), static_cast<float>(table.GetInt(p + "Height", 0)));
}

// Draws the whole texture with its top left corner at x, y. The size comes from the texture, so a
// 50 by 50 icon at scale 0.4 covers 20 by 20. The tint is opaque white: a caller's alpha has no
// effect here.
void StatusPanelDraw(GraphicsCanvas& canvas, const UIBitmap& bitmap, float x, float y, float scale)
{
    if (!bitmap.HasTexture())
        return;
    const float w = static_cast<float>(bitmap.GetTextureWidth());
    const float h = static_cast<float>(bitmap.GetTextureHeight());
    canvas.RenderRect(Rect(x, y, w * scale, h * scale), Rect(0.0f, 0.0f, w, h), bitmap.GetTexture(),
                      Color(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace

UIHudStatusPanel::UIHudStatusPanel()
{
    LoadLayout();
}

UIHudStatusPanel::~UIHudStatusPanel() = default;

// The constructor calls this because LoadFromRecord is empty for panels; the record name is fixed.
// Each offset and bar rectangle is read afresh from the table before it is scaled, so a second
// call does not scale a value twice.
void UIHudStatusPanel::LoadLayout()
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(kRecord);
    const LoadTable& table = objects->GetLoadTable(kRecord);
    ReadLayout(table);
    playerPortrait.SetTexture("InGameUI/HudPartyPlayerIcon01.tex");
    playerPortraitGrey.SetTexture("InGameUI/HudPartyGrayPlayerIcon01.tex");
    playerPortraitRed.SetTexture("InGameUI/HudPartyRedPlayerIcon01.tex");
    playerBackground.LoadFromRecord(table.GetValue("BackgroundImagePlayer", ""));
    petBackground.LoadFromRecord(table.GetValue("BackgroundImagePet", ""));
    petHighlight.LoadFromRecord(table.GetValue("BackgroundImagePetHighlight", ""));
    highlightOffset = Vec2(static_cast<float>(table.GetInt("BackgroundImagePetHighlightXOffset", 0)),
                           static_cast<float>(table.GetInt("BackgroundImagePetHighlightYOffset", 0)));
    levelText.LoadFromRecord(table.GetValue("PlayerLevelText", ""));
    nameText.LoadFromRecord(table.GetValue("PlayerNameText", ""));
    // The order must match the Bar enum, since UpdatePet and UpdateMember pick their rectangles by
    // its values.
    barLayouts = {StatusPanelRect(table, "PlayerHealthBar"), StatusPanelRect(table, "PlayerManaBar"),
                  StatusPanelRect(table, "PetHealthBar"), StatusPanelRect(table, "PetManaBar")};
    buffLocation = Vec2(static_cast<float>(table.GetInt("BuffIconLocationX", 0)),
                        static_cast<float>(table.GetInt("BuffIconLocationY", 0)));
    buffSeparation = static_cast<float>(table.GetInt("BuffIconSeparation", 0));
    if (IsUIDownsized()) {
        for (Rect& bar : barLayouts) {
            // The result is written to a copy, so the source rectangle stays intact while it is
            // being read.
            Rect scaled = bar;
            ScaleAndAlignRect(bar, scaled, true, false);
            bar = scaled;
        }
        // These are plain offsets rather than rectangles, so they are scaled by hand: horizontal
        // ones by the screen width, vertical ones by its height. The buff separation is a step to
        // the right and so belongs with the horizontal ones.
        const float sx = static_cast<float>(GetScreenWidth()) * kPerDesignWidth;
        const float sy = static_cast<float>(GetScreenHeight()) * kPerDesignHeight;
        highlightOffset.x *= sx;
        buffLocation.x *= sx;
        buffSeparation *= sx;
        highlightOffset.y *= sy;
        buffLocation.y *= sy;
    }
}

// The pet portraits are set here and not in Update, so the monster should already exist under this
// id when the panel gets its subject. For an id that is no Monster the lookup gives null, and the
// fixed player portraits from LoadLayout serve instead.
void UIHudStatusPanel::SetSubject(uint32_t id)
{
    subject = id;
    if (const auto* monster = ObjectManager::Get()->GetObject<Monster>(id)) {
        petPortrait.SetTexture(monster->GetStatusIcon());
        petPortraitRed.SetTexture(monster->GetStatusIconRed());
    }
}

// ---- Update ----

void UIHudStatusPanel::Update(int elapsed)
{
    // The flash runs down before the new life is read, so a hit noticed later in this same call
    // keeps its full kFlashMs. It stops at 0 and also runs down on an empty panel.
    flashTime = std::max(flashTime - elapsed, 0);
    if (subject == 0)
        return;
    if (isPet)
        UpdatePet();
    else
        UpdateMember();
    // Has to come after the update above, which rebuilds the buff entries with blank rectangles.
    PlaceBuffs();
}

// Fills barRects as health back, mana back, health fill, mana fill. A fill is its back with the
// width cut to the share left: a bar 100 wide with life 30 of 120 gets a fill 25 wide. The share
// is capped at 1, so a value above its maximum cannot run past the bar.
void UIHudStatusPanel::SetBars(float life, float maxLife, float mana, float maxMana, const Rect& health,
                               const Rect& manaBar)
{
    // lastLife starts at -1, so the first reading sets off no flash. After that a drop from 80 to
    // 75 starts the 500 ms again, while equal or rising life leaves the timer alone. The
    // comparison must come before lastLife is overwritten.
    if (lastLife >= 0.0f && life < lastLife)
        flashTime = kFlashMs;
    lastLife = life;
    const Rect healthAt(position.x + health.x, position.y + health.y, health.width, health.height);
    const Rect manaAt(position.x + manaBar.x, position.y + manaBar.y, manaBar.width, manaBar.height);
    barRects[0] = healthAt;
    barRects[1] = manaAt;
    // A maximum of 0 also counts as dead, which keeps the division for the health fill from ever
    // having a zero divisor. Mana has the same guard in its own expression below.
    dead = life <= 0.0f || maxLife <= 0.0f;
    barRects[2] = healthAt;
    barRects[2].width = dead ? 0.0f : health.width * std::min(life / maxLife, 1.0f);
    barRects[3] = manaAt;
    barRects[3].width = mana <= 0.0f || maxMana <= 0.0f ? 0.0f : manaBar.width * std::min(mana / maxMana, 1.0f);
}

// Cuts the name to the width of its text rectangle, measured in the font of its style. If the
// style is not found there is nothing to measure with, and the full name is set.
void UIHudStatusPanel::SetName(const std::u16string& name)
{
    std::u16string shown = name;
    if (const FontStyle* style = StyleManager::Get()->FindStyle(nameText.GetStyleName()))
        shown = TruncateTextToWidth(name, style->font, style->size, style->style,
                                    static_cast<int>(nameText.GetTextRect().width));
    nameText.SetText(shown);
}

void UIHudStatusPanel::AddBuff(const std::string& skillName, uint32_t skillId)
{
    // The skill object is needed for its resource name, so an id that finds no Skill adds neither
    // an icon nor an entry.
    const auto* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
    if (skill == nullptr || gGameEngine == nullptr)
        return;
    auto icon = std::make_unique<UIBitmap>();
    if (const SkillProfile* profile = gGameEngine->GetSkillResource(skill->GetResourceName()))
        icon->SetTexture(profile->GetUpBitmapName());
    // The icon and its entry are pushed together, even when no profile gave the icon a texture.
    // PlaceBuffs uses one index for both lists, so their lengths must stay equal.
    buffIcons.push_back(std::move(icon));
    buffEntries.push_back({Rect(), skillId});
    (void)skillName;
}

// Rebuilds the buffs from nothing on each call. They are cleared before the lookup, so a pet that
// has gone leaves none behind; its subject then becomes 0 and the panel stays empty until
// SetSubject is called again.
void UIHudStatusPanel::UpdatePet()
{
    buffIcons.clear();
    buffEntries.clear();
    auto* pet = ObjectManager::Get()->GetObject<Character>(subject);
    if (pet == nullptr) {
        selected = false;
        subject = 0;
        return;
    }
    std::vector<std::string> skills;
    pet->GetActiveStatusSkills(skills);
    for (const std::string& name : skills)
        AddBuff(name, pet->FindSkillId(name));
    const CharacterBio& bio = pet->GetCharacterBio();
    SetBars(bio.GetCurrentLife(), bio.GetLifeLimit(), bio.GetCurrentMana(), bio.GetManaLimit(), barLayouts[PetHealth],
            barLayouts[PetMana]);
    // The name shown for a pet is its portrait name, widened character by character.
    const std::string& portrait = pet->GetPortraitName();
    SetName(std::u16string(portrait.begin(), portrait.end()));
    // Selection is owned by the in-game UI and only copied here, so a click that toggles the pet
    // shows on the panel after the next Update.
    selected = inGameUI != nullptr && inGameUI->IsPetSelected(subject);
}

// Name, level and bars come from the client's player list, so they work even when the member's
// Character object cannot be found here. The buffs do need that object, because it turns skill
// names into ids; without it the panel shows none. A member who has left the list empties the
// panel.
void UIHudStatusPanel::UpdateMember()
{
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (players == nullptr || !players->IsPlayerInList(subject)) {
        subject = 0;
        return;
    }
    const PlayerNetBasicInfo info = players->GetPlayerInfo(subject);
    SetName(info.name);
    levelText.SetText(players->GetPlayerLevel(subject));
    buffIcons.clear();
    buffEntries.clear();
    if (const auto* character = ObjectManager::Get()->GetObject<Character>(subject))
        for (const std::string& name : info.heartbeat.statusSkills)
            AddBuff(name, character->FindSkillId(name));
    const PlayerNetHeartbeatInfo& beat = info.heartbeat;
    SetBars(beat.life, beat.maxLife, beat.mana, beat.maxMana, barLayouts[PlayerHealth], barLayouts[PlayerMana]);
}

// Lays the icons out in a row to the right. With the panel at x 10, a buff location of 40 and a
// separation of 14, the third icon starts at 10 + 40 + 2 * 14 = 78.
void UIHudStatusPanel::PlaceBuffs()
{
    for (size_t i = 0; i < buffEntries.size(); ++i) {
        const UIBitmap& icon = *buffIcons[i];
        buffEntries[i].rect = Rect(position.x + buffLocation.x + static_cast<float>(i) * buffSeparation,
                                   position.y + buffLocation.y, static_cast<float>(icon.GetTextureWidth()) * kBuffScale,
                                   static_cast<float>(icon.GetTextureHeight()) * kBuffScale);
    }
}

// ---- Drawing ----

const UIBitmap& UIHudStatusPanel::GetShownPortrait() const
{
    // A pet has no grey portrait, so red stands both for a recent hit and for death. For a player,
    // death is tested first and grey wins over a flash still running.
    if (isPet)
        return dead || flashTime > 0 ? petPortraitRed : petPortrait;
    if (dead)
        return playerPortraitGrey;
    return flashTime > 0 ? playerPortraitRed : playerPortrait;
}

void UIHudStatusPanel::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (subject == 0)
        return;
    const Vec2 origin(position.x + offset.x, position.y + offset.y);
    const UIBitmap& background = isPet ? petBackground : playerBackground;
    // Kept for HandleMouseEvent, which tests clicks against it. Its size is that of the background
    // art, so the art decides how much of the panel can be clicked.
    screenRect = Rect(origin.x, origin.y, static_cast<float>(background.GetTextureWidth()) * scale,
                      static_cast<float>(background.GetTextureHeight()) * scale);
    const auto moved = [&offset](Rect r) {
        r.x += offset.x;
        r.y += offset.y;
        return r;
    };
    // The bars go down first and the background art over them, followed by the portrait, icons and
    // name. Drawing the background earlier would let the plain bar rectangles cover it.
    canvas.RenderRect(moved(barRects[0]), Color(0.0f, 0.0f, 0.0f, 1.0f));
    canvas.RenderRect(moved(barRects[1]), Color(0.0f, 0.0f, 0.0f, 1.0f));
    canvas.RenderRect(moved(barRects[2]), Color(1.0f, 0.0f, 0.0f, 1.0f));
    canvas.RenderRect(moved(barRects[3]), Color(0.0f, 0.0f, 1.0f, 1.0f));
    if (isPet && selected)
        StatusPanelDraw(canvas, petHighlight, origin.x + highlightOffset.x, origin.y + highlightOffset.y, scale);
    StatusPanelDraw(canvas, background, origin.x, origin.y, scale);
    StatusPanelDraw(canvas, GetShownPortrait(), origin.x + 2.0f, origin.y + 2.0f, scale);
    // Only UpdateMember fills the level text, so pets have none to draw.
    if (!isPet)
        levelText.Render(canvas, origin, alpha);
    int drawn = 0;
    for (const std::unique_ptr<UIBitmap>& icon : buffIcons) {
        if (!icon->HasTexture())
            continue;
        StatusPanelDraw(canvas, *icon, origin.x + buffLocation.x + static_cast<float>(drawn) * buffSeparation,
                        origin.y + buffLocation.y, kBuffScale);
        ++drawn;
    }
    nameText.Render(canvas, origin, alpha);
}

void UIHudStatusPanel::RenderMenu(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    // The menu's position is relative to the panel, so it gets the same origin here as in
    // HandleMouseEvent; the two must agree or clicks would miss the drawn items. Being apart from
    // Render, it can be drawn after other panels and so lie over them.
    if (menu)
        menu->Render(canvas, Vec2(position.x + offset.x, position.y + offset.y), alpha);
}

// ---- Mouse and menu ----

bool UIHudStatusPanel::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // An event is offered in a fixed order: to an active hot slot, to the open menu, to the panel
    // body and last to the buff icons.
    if (subject == 0)
        return false;
    using Mouse = InputDevice::MouseEvent;
    const Vec2 point(event.x, event.y);
    Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    auto* character = ObjectManager::Get()->GetObject<Character>(subject);
    if (character != nullptr && player != nullptr) {
        PlayerHotSlotCtrl& slots = player->GetPlayerHotSlotCtrl();
        // While a slot is active, anything but a press on the panel is passed on at once, so the
        // menu and the buff hover below get no events during that time.
        if (slots.IsAnySlotActive() && !slots.GetDisableHotSlotsOverride()) {
            const bool press = event.type == Mouse::TypeLeftDown || event.type == Mouse::TypeRightDown;
            if (!press || !screenRect.Contains(point))
                return false;
            // The skill ready to be used goes to this member or pet.
            if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId())) {
                controller->SetCombatAlly(subject);
                controller->SetCombatEnemy(0);
                // A copy is handed over, so the call cannot change the panel's own subject through
                // it.
                uint32_t target = subject;
                controller->HandleActionFromMouse(event.type == Mouse::TypeLeftDown, true, true, false,
                                                  character->GetCoords().GetOrigin(), target);
            }
            return true;
        }
    }
    if (menu) {
        const bool taken = menu->HandleMouseEvent(event, Vec2(position.x + offset.x, position.y + offset.y), taker);
        // OnDropDownClose sets this flag while the menu's own handler is still running. Destroying
        // the menu there would free an object in use, so it happens here after the call has
        // returned. An event the menu did not take goes on to the panel.
        if (menuClosed) {
            menu.reset();
            menuClosed = false;
        }
        if (taken)
            return true;
    }
    if (screenRect.Contains(point)) {
        if (event.type == Mouse::TypeRightDown) {
            // Turns the click into panel space, which OpenMenu expects: with the panel at 10, 120,
            // no offset and a click at 30, 150, the menu is placed at 20, 30.
            OpenMenu(Vec2(point.x - position.x - offset.x, point.y - position.y - offset.y));
            return true;
        }
        if (event.type == Mouse::TypeLeftDown) {
            // A player is no monster: the selection stays as it is.
            if (inGameUI != nullptr)
                inGameUI->TogglePet(subject);
            return true;
        }
    }
    // Cleared before the search, so moving off the icons ends the hover. If rectangles overlap,
    // the lowest index wins.
    hoveredBuff = -1;
    for (size_t i = 0; i < buffEntries.size(); ++i)
        if (buffEntries[i].rect.Contains(Vec2(point.x - offset.x, point.y - offset.y))) {
            hoveredBuff = static_cast<int>(i);
            if (taker != nullptr)
                *taker = this;
            return true;
        }
    return false;
}

void UIHudStatusPanel::GetRollover(UIRolloverRequest& request)
{
    // Update rebuilds the entries between mouse events, so the stored index may point past a list
    // that has since become shorter. In that case, or when the skill has gone, the request is left
    // untouched.
    if (hoveredBuff < 0 || static_cast<size_t>(hoveredBuff) >= buffEntries.size())
        return;
    const HudBuffEntry& entry = buffEntries[static_cast<size_t>(hoveredBuff)];
    const auto* skill = ObjectManager::Get()->GetObject<Skill>(entry.skillId);
    if (skill == nullptr)
        return;
    request.size[0] = kBuffRolloverWidth;
    request.placement = UIRolloverRequest::PlaceBelow;
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = u"The quick brown fox jumped over the lazy dog";
    request.sampleStyle = gGameEngine != nullptr
                              ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(kBuffRolloverTextClass))
                              : std::string();
    std::vector<GameTextLine> lines;
    skill->CreateUISkillHeading(lines);
    std::list<GameTextString> texts;
    GameTextLineToString(lines, texts);
    request.lines.assign(texts.begin(), texts.end());
    request.anchorRect = entry.rect;
}

void UIHudStatusPanel::OpenMenu(const Vec2& point)
{
    // Done before the new menu is made, because closing them all afterwards could take the new one
    // too.
    if (manager != nullptr)
        manager->CloseAllMenus();
    menu = std::make_unique<UIDropDown>();
    // A close flag left over from an earlier menu would make the next mouse event destroy this
    // one.
    menuClosed = false;
    menu->SetListener(this);
    menu->SetPosition(point);
    if (isPet) {
        // These tags are also what OnDropDownItemChosen compares against, so a change here needs
        // the same change there.
        for (const char* tag : {"xtagPortraitAggressive", "xtagPortraitNormal", "xtagPortraitDefensive",
                                "tagPortraitDisband"})
            menu->AddItem(tag);
        return;
    }
    if (gGameEngine == nullptr)
        return;
    menu->AddHeader(gGameEngine->GetPlayerName(subject), "Records/UI/FontStyles/DropTitleA.dbr");
    if (const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        menu->AddHeader(StatusPanelLocalized(players->GetPlayerClass(subject).c_str()),
                        "Records/UI/FontStyles/DropTitleB.dbr");
    const uint32_t self = gGameEngine->GetPlayerId();
    const PartyManager* parties = gGameEngine->GetPartyManager();
    // Removal is offered only when the local player's party number equals their own id: player 7
    // in party 7 gets the item, player 7 in party 3 does not.
    if (parties != nullptr && self != 0 && parties->GetParty(self) == static_cast<int>(self))
        menu->AddItem("tagPortraitRemove");
    menu->AddItem("xtagInspectOption");
    menu->AddItem("tagPortraitTrade");
    menu->AddItem("tagPortraitChat");
    if (gGameEngine->IsServerOrSingle())
        menu->AddItem("tagSBan");
}

void UIHudStatusPanel::TellDialog(const char* tag) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, false, kDialogParty, StatusPanelLocalized(tag), true, true);
}

// The menu calls this as its listener. It acts on the subject at the time of the choice, not at
// the time of opening. The pet branch returns on each of its paths, so party tags are not looked
// at for a pet.
void UIHudStatusPanel::OnDropDownItemChosen(const std::string& tag)
{
    GameEngine* rules = gGameEngine;
    if (rules == nullptr)
        return;
    Player* player = rules->GetMainPlayer();
    auto* controller =
        player != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (isPet) {
        if (tag == "tagPortraitDisband") {
            if (controller != nullptr)
                controller->ReleasePet(subject);
            return;
        }
        // -1 stands for a tag that names no stance; it must be caught before the cast to uint8_t,
        // which would turn it into 255.
        int type = -1;
        if (tag == "xtagPortraitAggressive")
            type = Monster::ControllerTypeAggressive;
        else if (tag == "xtagPortraitNormal")
            type = Monster::ControllerTypeBase;
        else if (tag == "xtagPortraitDefensive")
            type = Monster::ControllerTypeDefensive;
        if (type < 0)
            return;
        // The stance is kept for the pets this skill summons later.
        if (player != nullptr)
            player->SetPetControllerType(player->GetPetPen().GetPetOwner(subject), static_cast<uint8_t>(type));
        // On the server or in single play the monster object is changed directly; otherwise the
        // change goes through the engine by the pet's id.
        if (rules->IsServerOrSingle()) {
            if (auto* monster = ObjectManager::Get()->GetObject<Monster>(subject))
                monster->UseController(static_cast<uint8_t>(type));
        } else {
            rules->MonsterUseController(subject, type);
        }
        return;
    }
    // Without a local player or a player list the distance becomes 1.0e9, far beyond kReach, so
    // trade and inspection are refused rather than let through. A distance of exactly 14 is still
    // accepted.
    const float distance = [&] {
        const PlayerManagerClient* players = rules->GetPlayerManagerClient();
        if (player == nullptr || players == nullptr)
            return 1.0e9f;
        return (player->GetCoords().GetOrigin() - players->GetPlayerLocation(subject)).Length();
    }();
    if (tag == "tagPortraitRemove") {
        if (PartyManager* parties = rules->GetPartyManager())
            parties->AttemptToKickFromLocalParty(subject);
    } else if (tag == "tagPortraitTrade") {
        TradeManager* trades = rules->GetTradeManager();
        // When no trade is possible this ends without a message; the distance dialog is only for a
        // trade that fails on reach.
        if (trades == nullptr || !trades->AbleToTrade())
            return;
        if (distance <= kReach)
            trades->HandleInitiateTradeOutbound(subject, true);
        else
            TellDialog("tagTradeDistance");
    } else if (tag == "tagPortraitChat") {
        std::u16string name = rules->GetPlayerName(subject);
        // A name with a space is put in quotes to hold it together, so Red Fox is sent as "Red
        // Fox", while Fox is sent as it is.
        if (name.find(u' ') != std::u16string::npos)
            name = u"\"" + name + u"\"";
        GameEvent_ChatWithPlayer event(name);
        EventManager::Get()->Send(&event, kChatWithPlayerEventId);
    } else if (tag == "tagSBan") {
        rules->BanPlayer(subject, true);
    } else if (tag == "xtagInspectOption") {
        if (distance <= kReach)
            rules->InspectPlayer(subject);
        else
            TellDialog("xtagInspectWarning");
    }
}

} // namespace GAME
