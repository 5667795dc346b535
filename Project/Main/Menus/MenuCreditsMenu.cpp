/*
 * Shows a screen of scrolling credits, with monsters appearing one after another in the menu's
 * region when a marker file exists. Both run on timers and move on only when RenderBackground is
 * called: DrawText computes each line's place from the elapsed time, and StepParade moves between
 * waiting, showing and pausing. The current monster is held by object id and looked up again at
 * each use, because the region can destroy it first. Back and Escape both end in Leave, which
 * removes the monster and chooses the next menu.
 */
#include "Main/Menus/MenuCreditsMenu.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/MenuButton.h"

namespace GAME {

namespace {

constexpr const char* kCreditsMenuFont = "Fonts/Albertus MT Light.fnt";
constexpr float kCreditsMenuDegreesToRadians = 3.14159265358979f / 180.0f;

// Indexed by a credits line's style number. GetStyle clamps to 0 to 5, so a row added here needs
// that upper bound raised too. The first value is the text size for screens 768 or more high.
const MenuCreditsMenu::TextStyle kCreditsMenuStyles[6] = {
    {30.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), 1, true, false},
    {30.0f, Color(0.97647f, 0.69412f, 0.19216f, 1.0f), 1, true, false},
    {27.0f, Color(0.7f, 0.7f, 0.7f, 1.0f), 1, true, false},
    {27.0f, Color(0.8f, 0.8f, 0.8f, 1.0f), 1, true, false},
    {20.0f, Color(0.8f, 0.8f, 0.8f, 1.0f), 1, true, false},
    {25.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), 0, true, false},
};

// The parade goes on from screen to screen for the whole run.
std::vector<std::string> gCreditsMenuParade;
// Index of the record to spawn next. SpawnMonster keeps it below the list's size and sets it to 0
// whenever it shuffles.
size_t gCreditsMenuParadeIndex = 0;

ObjectManager* CreditsMenuObjects()
{
    return ObjectManager::Get();
}

// Fades a line out over the top and bottom 30% of the screen.
float CreditsMenuFade(float t)
{
    // The factor 6 makes the fade shorter than the band: a line at t = 0.8 has 1 - 0.1 * 6 = 0.4
    // of its alpha, and from about 0.87 on it is gone. At the top it vanishes in the same way
    // below about 0.13.
    if (t > 0.7f)
        return 1.0f - std::clamp((t - 0.7f) * 6.0f, 0.0f, 1.0f);
    if (t < 0.3f)
        return 1.0f - std::clamp((0.3f - t) * 6.0f, 0.0f, 1.0f);
    return 1.0f;
}

} // namespace

// The order here does not matter, since the list is shuffled before a record is taken from it. It
// must not become empty, because SpawnMonster takes the index modulo its size.
std::vector<std::string> BuildParadeList()
{
    return {
        "Records/ZIrad/Creatures/Monster/Machae/BR_MasterArcher_42.dbr",
        "records\\creature\\monster\\wraith\\AM_Revenant_08.dbr",
        "records\\creature\\monster\\skeleton\\egypt_bm_mummycaptainspawn_22.dbr",
        "records\\creature\\monster\\orthrus\\am_orthrus_17.dbr",
        "records\\creature\\monster\\maenad\\AS_Sorceress_15.dbr",
        "records\\creature\\monster\\boarman\\BM_Thane_19.dbr",
        "records\\creature\\monster\\ichthian\\bm_murklord_31.dbr",
        "records\\creature\\monster\\boarman\\AM_Enforcer_14.dbr",
        "records\\creature\\monster\\centaur\\AM_Elder_09.dbr",
        "records\\creature\\monster\\rumormonsters\\greece\\qs_zombiesoldier_14.dbr",
        "records\\creature\\monster\\satyr\\AM_Guardian_07.dbr",
        "records\\creature\\monster\\dragonian\\ar_firetalon_23.dbr",
        "records\\creature\\monster\\carrionbird\\u_plaguefeast_13.dbr",
        "records\\creature\\monster\\eurynomus\\am_corpsemonger_17.dbr",
        "records\\creature\\monster\\gorgon\\AR_Pyromancer_13.dbr",
        "records\\creature\\monster\\limos\\am_lifeeater_15.dbr",
        "records\\skills\\monster skills\\pets\\spiritanimal_09.dbr",
        "records\\creature\\monster\\bat\\am_cavebat_06.dbr",
        "records\\creature\\monster\\beetle\\am_scavenger_17.dbr",
        "records\\creature\\monster\\boarmonstrous\\um_boarmonstrous_14.dbr",
        "records\\creature\\monster\\centaur\\AM_Trapper_06.dbr",
        "records\\creature\\monster\\cryptworm\\am_grub_20.dbr",
        "records\\creature\\monster\\deserthag\\am_crone_14.dbr",
        "records\\creature\\monster\\djinn\\amc_djinn_28.dbr",
        "records\\creature\\monster\\dragonian\\am_headhunter_30.dbr",
        "records\\creature\\monster\\duneraider\\am_assassin_21.dbr",
        "records\\creature\\monster\\reptilian\\am_centurianhulking_24.dbr",
        "records\\creature\\monster\\eurynomus\\bm_flesheater_25.dbr",
        "records\\creature\\monster\\ichthian\\bm_warrior_30.dbr",
        "records\\creature\\monster\\jackalman\\am_berserker_22.dbr",
        "records\\creature\\monster\\maenad\\am_stalker_07.dbr",
        "records\\creature\\monster\\mantid\\am_mantid_35.dbr",
        "records\\creature\\monster\\minotaur\\bm_elderminotaurlord_36.dbr",
        "records\\creature\\monster\\mummy\\am_guardian_27.dbr",
        "records\\creature\\monster\\neanderthal\\am_saberrider_28.dbr",
        "records\\creature\\monster\\peng\\am_peng_22.dbr",
        "records\\creature\\monster\\reptilian\\am_centurian_25.dbr",
        "records\\creature\\monster\\satyr\\ar_archer_04.dbr",
        "records\\creature\\monster\\scorpion\\am_scorpion_19.dbr",
        "records\\creature\\monster\\shadowstalker\\um_shadowstalker_27.dbr",
        "records\\creature\\monster\\spider\\am_caverncrawler_04.dbr",
        "records\\creature\\monster\\tigerman\\am_champion_31.dbr",
        "records\\creature\\monster\\yerren\\as_shaman_30.dbr",
        "records\\creature\\monster\\satyr\\cs_shaman_15.dbr",
        "records\\creature\\monster\\tigerman\\as_sorcerer_34.dbr",
        "records\\creature\\monster\\tombguardian\\um_tombguardian_24.dbr",
        "records\\creature\\monster\\vulture\\am_vulture_11.dbr",
        "records\\creature\\monster\\warbeast\\am_boar_09.dbr",
        "records\\creature\\monster\\wraith\\am_meleewraith_11.dbr",
        "records\\creature\\monster\\yerren\\ar_archer_30.dbr",
        "records\\creature\\monster\\yeti\\am_yeti_33.dbr",
        "records\\skills\\spirit\\pet\\etherlord03.dbr",
        "records\\skills\\nature\\pet\\wolf_02.dbr",
        "records\\creature\\monster\\ratman\\UM_Champion_33.dbr",
        "records\\creature\\monster\\scorpos\\AM_Scorpos_21.dbr",
        "records\\creature\\monster\\rumormonsters\\orient\\qs_neanderthal_ranged_23.dbr",
        "records\\creature\\monster\\manticore\\manticore.dbr",
        "Records/ZIrad/Creatures/Monster/Ascacophus/CREDITS_RinglessTree.dbr",
        "Records/ZIrad/Creatures/Monster/Karkinos/AM_WaveCrasher_33.dbr",
        "Records/ZIrad/Creatures/Monster/Anouran/AM_Pygmy_34.dbr",
        "Records/ZIrad/Creatures/Monster/Formicid/AS_Formicid_Priestess_35.dbr",
        "Records/ZIrad/Creatures/Monster/Anteok/AM_Protector_35.dbr",
        "Records/ZIrad/Creatures/Monster/NightStalker/AM_ShadowLord_36.dbr",
        "Records/ZIrad/Creatures/Monster/Lamia/AM_Lancer_33.dbr",
        "Records/ZIrad/Creatures/Monster/Hydradon/AM_Hydradon_Scorcher_32.dbr",
        "Records/ZIrad/Creatures/Monster/Keres/UW_AS_WitchQueen_41.dbr",
        "Records/ZIrad/Creatures/Monster/Troglodyte/AM_StoneGrinder_38.dbr",
        "Records/ZIrad/Creatures/Monster/Furies/AM_Fury_38.dbr",
        "Records/ZIrad/Creatures/Monster/Melinoe/AS_BloodWitch_41.dbr",
        "Records/ZIrad/Creatures/Monster/Epiales/CREDITS_Epiales.dbr",
        "Records/ZIrad/Creatures/Monster/Empusa/UW_AS_Pyromancer_39.dbr",
        "Records/ZIrad/Creatures/Monster/Gigantes/CREDITS_Gigantes.dbr",
        "Records/ZIrad/Creatures/Monster/Bosses/01_Graeae/BOSS_Enyo_35.dbr",
        "Records/ZIrad/Creatures/Monster/Bosses/02_Charon/BOSS_CharonForm2_39.dbr",
        "Records/ZIrad/Creatures/Monster/Bosses/03_Cerberus/BOSS_Cerberus_40.dbr",
        "Records/ZIrad/Creatures/Monster/Bosses/04_SkeletalRiroda/BOSS_SkeletalRiroda_42.dbr",
        "Records/ZIrad/Creatures/Monster/Bosses/05_Hades/CREDITS_Hades.dbr",
    };
}

// Walks from the last element down and swaps each with one at or before it, so a place once passed
// is not touched again. An empty list skips the loop, and testing before the decrement keeps the
// unsigned index from wrapping.
void ShuffleRecords(std::vector<std::string>& records)
{
    for (size_t i = records.size(); i-- > 0;) {
        // Scales the draw to 0 to i and then cuts the fraction: with i = 4, half of the maximum
        // gives 2.0 and so element 2. The min below keeps the index from passing i.
        const float drawn = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * static_cast<float>(i);
        const size_t j = static_cast<size_t>(std::min(drawn, static_cast<float>(i)));
        std::swap(records[i], records[j]);
    }
}

MenuCreditsMenu::MenuCreditsMenu(MenuWindow* root, MenuManager* owner)
    : MenuWindow(root, owner, Color(0.0f, 0.0f, 0.0f, 0.5f))
{
    // 1. The whole screen.
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    // Without a graphics engine the screen is taken to be 1024 by 768.
    const float width = graphics != nullptr ? static_cast<float>(graphics->GetWidth()) : 1024.0f;
    const float height = graphics != nullptr ? static_cast<float>(graphics->GetHeight()) : 768.0f;
    SetRect(0.0f, 0.0f, width, height);
    // The window adds itself to the root here, so the code that creates it need not.
    if (root != nullptr)
        root->AddChild(this);

    // 2. Back and the title.
    backButton = new MenuButton(this, "tagMenuButton04", "Menu/ButtonBack*01.tex", kCreditsMenuFont, 24.0f,
                                Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, 0.0f,
                                "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr", nullptr, false, false, 0);
    // Placed after construction because the button's own height is needed: on a screen 768 high, a
    // button of 60 gets y = 698, leaving 10 below it.
    backButton->SetPosition(50.0f, height - backButton->GetPosition().height - 10.0f);
    backButton->AddListener(this);
    AddChild(backButton);
    AddTitle("tagNamePlate04");

    // 3. The text.
    LoadFont(kCreditsMenuFont);
    fontSize = 30.0f;
    LoadCredits();
    // The timers start after the credits are loaded, so the time spent reading the file does not
    // show up as text already scrolled.
    scrollTimer.Reset();
    paradeTimer.Reset();

    // 4. The dissolve sounds.
    if (ObjectManager* objects = CreditsMenuObjects())
        for (SoundPak*& sound : dissolveSounds)
            sound = objects->CreateObjectFromFile<SoundPak>(kDissolveSound);

    // 5. A won game leaves its marker; the parade shows while it exists.
    const std::string marker = GetMarkerPath();
    // The file's content is not read back here; its existence alone switches the parade on.
    // Writing comes before the test below, so the parade already runs on the visit that follows
    // the win, and on later ones while the file remains.
    if (gGameEngine != nullptr && gGameEngine->GetPlayerCompletedLevel()) {
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << kMarkerText;
    }
    paradeEnabled = std::ifstream(marker, std::ios::binary).is_open();
}

MenuCreditsMenu::~MenuCreditsMenu()
{
    // After Leave the monster's id is already 0 and this call finds nothing to remove. It matters
    // when the window is destroyed some other way.
    if (paradeEnabled)
        RemoveMonster();
    if (ObjectManager* objects = CreditsMenuObjects())
        for (SoundPak*& sound : dissolveSounds)
            if (sound != nullptr)
                objects->DestroyObjectEx(sound, __FILE__, __LINE__);
}

std::string MenuCreditsMenu::GetMarkerPath()
{
    // The two parts are joined as they are, so any separator has to be in one of them.
    return Game::GetUserFolder() + kMarkerFile;
}

const MenuCreditsMenu::TextStyle& MenuCreditsMenu::GetStyle(int style)
{
    // A style number outside the table takes the nearest row: -1 gives the first, 9 the last.
    return kCreditsMenuStyles[std::clamp(style, 0, 5)];
}

void MenuCreditsMenu::LoadCredits()
{
    lines = CreditsText::Load(Game::GetDefaultSettingsFolder() + kCreditsFile);
}

// Gives the top of each line in pixels, in the order of the lines. The first starts 350 above the
// bottom, at 418 on a screen 768 high, and moves up with the elapsed time. Tops may be negative or
// lie below the screen; DrawText's clipping and fading deal with that.
std::vector<float> MenuCreditsMenu::LayOut(const std::vector<CreditsLine>& lines, float screenHeight, int elapsed)
{
    std::vector<float> tops;
    float y = screenHeight - 350.0f - static_cast<float>(elapsed) * kScrollSpeed;
    for (const CreditsLine& line : lines) {
        tops.push_back(y);
        y += GetStyle(line.style).size * kLineSpacing;
    }
    return tops;
}

// Also restarts the scroll, and does so even without a canvas.
void MenuCreditsMenu::DrawText(GraphicsCanvas* canvas)
{
    const float width = rect.width;
    const float height = rect.height;
    const int scrolled = scrollTimer.GetTotalElapsedTime();
    const std::vector<float> tops = LayOut(lines, height, scrolled);
    if (canvas != nullptr) {
        // Text is drawn only between 50 from the top and 50 from the bottom.
        canvas->SetClippingRect(Rect(0.0f, 50.0f, width, height - 100.0f));
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextStyle& style = GetStyle(lines[i].style);
            // A blank line draws nothing, but LayOut has already given it its height, so it works
            // as a gap.
            if (lines[i].text.empty())
                continue;
            // Text shrinks on screens lower than 768 and does not grow on higher ones: size 30
            // becomes 23 at a height of 600 and stays 30 at 1080.
            const float size = style.size * std::min(height, 768.0f) / 768.0f;
            Color colour = style.colour;
            // The fade multiplies the style's own alpha instead of replacing it. The height test
            // avoids dividing by zero, and a window without height then gets t = 0, which is fully
            // faded.
            colour.alpha *= CreditsMenuFade(height > 0.0f ? tops[i] / height : 0.0f);
            canvas->RenderText(static_cast<int>(width * 0.75f), static_cast<int>(tops[i]), colour,
                               lines[i].text.c_str(), font, static_cast<int>(size), GraphicsCanvas::XAlignCenter,
                               GraphicsCanvas::YAlignTop, style.shadow, 1, RenderFontStyleNormal, style.filter);
        }
        // Lifted again so that what is drawn on this canvas afterwards is not cut to the text
        // area.
        canvas->ClearClippingRect();
    }
    // Past the top: the credits begin again from the bottom.
    const float end = tops.empty() ? height - 350.0f - static_cast<float>(scrolled) * kScrollSpeed
                                   : tops.back() + GetStyle(lines.back().style).size * kLineSpacing;
    // The end is the bottom of the last line, so the restart waits until that line has fully left
    // the top. With no lines it is the starting point alone, and the timer still restarts.
    if (end < 0.0f)
        scrollTimer.Reset();
}

// The parade moves only when this is drawn, and it steps after the text.
void MenuCreditsMenu::RenderBackground(GraphicsCanvas* canvas)
{
    MenuWindow::RenderBackground(canvas);
    DrawText(canvas);
    if (paradeEnabled)
        StepParade();
}

// paradePhase is 0 before the first monster, 1 while one has its turn and 2 in the pause after it.
// The timer is reset at each change, so every time below counts from the start of the current
// phase.
void MenuCreditsMenu::StepParade()
{
    // A monster spawned in one call is brought into view in the next. SpawnRecord leaves it
    // hidden, so it is not seen whole before the effect starts.
    if (spawned) {
        DissolveIn();
        if (dissolveSounds[0] != nullptr)
            dissolveSounds[0]->Play2D(true);
        spawned = false;
    }
    const int time = paradeTimer.GetTotalElapsedTime();
    switch (paradePhase) {
    case 1:
        if (time < kShownFor) {
            // The dissolving flag lets the effect and its sound start once per monster, although
            // this condition holds on each call until kShownFor.
            if (time >= kDissolveOutAt && !dissolving) {
                if (dissolveSounds[1] != nullptr)
                    dissolveSounds[1]->Play2D(true);
                dissolving = true;
                DissolveOut();
            }
            break;
        }
        paradePhase = 2;
        RemoveMonster();
        paradeTimer.Reset();
        break;
    default:
        // Before the first monster, and between one and the next.
        if (time < (paradePhase == 0 ? kWaitBeforeFirst : kPauseBetween))
            break;
        // The result of the spawn is not looked at. If it fails, the turn passes with no monster
        // on show, and the next record is tried after the usual pause.
        SpawnMonster();
        paradeTimer.Reset();
        dissolving = false;
        paradePhase = 1;
        break;
    }
}

void MenuCreditsMenu::SpawnMonster()
{
    // Done before the id is overwritten, since that id is the only hold on the previous monster.
    RemoveMonster();
    paradeMonster = 0;
    if (gCreditsMenuParade.empty())
        gCreditsMenuParade = BuildParadeList();
    std::string record;
    // While firstMonster is set, the fixed record is shown and the list is shuffled for those that
    // follow. Later calls walk through the list, and after its last record start again at 0 in the
    // same order.
    if (firstMonster) {
        record = kFirstMonster;
        ShuffleRecords(gCreditsMenuParade);
        gCreditsMenuParadeIndex = 0;
        firstMonster = false;
    } else {
        record = gCreditsMenuParade[gCreditsMenuParadeIndex % gCreditsMenuParade.size()];
        gCreditsMenuParadeIndex = (gCreditsMenuParadeIndex + 1) % gCreditsMenuParade.size();
    }
    SpawnRecord(record);
}

// Creates the monster, hides it, turns it and puts it into the menu's region. On false there is no
// monster left: what was created has been destroyed and the id is 0, given that SpawnMonster
// cleared it before the call.
bool MenuCreditsMenu::SpawnRecord(const std::string& record)
{
    ObjectManager* objects = CreditsMenuObjects();
    MenuManager* owner = GetManager();
    Region* region = owner != nullptr ? owner->GetRegion() : nullptr;
    if (objects == nullptr)
        return false;
    Monster* monster = objects->CreateObjectFromFile<Monster>(record);
    if (monster == nullptr)
        return false;
    if (region == nullptr) {
        objects->DestroyObjectEx(monster, __FILE__, __LINE__);
        return false;
    }
    // Kept before AddEntity, because the failure branch needs the id to find out whether the
    // object still exists.
    paradeMonster = monster->GetObjectId();
    monster->SetVisibility(false);
    // A random turn about the vertical axis between -25 and 25 degrees: a draw of half the maximum
    // gives 0, a quarter gives -12.5.
    const float degrees = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * 50.0f - 25.0f;
    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), degrees * kCreditsMenuDegreesToRadians);
    if (!region->AddEntity(monster, WorldCoords(region, turned), true)) {
        // The region may have destroyed it already.
        if (Object* left = objects->GetObject(paradeMonster))
            objects->DestroyObjectEx(left, __FILE__, __LINE__);
        paradeMonster = 0;
        return false;
    }
    monster->Update(1);
    // Big monsters are shrunk to fit the scene.
    if (const GraphicsMeshInstance* instance = monster->GetMeshInstance())
        if (const GraphicsMesh* mesh = instance->GetMesh()) {
            const ABBox& box = mesh->GetBoundingBox();
            // Measures from the model's origin to the top of its box, not the box's full height. A
            // centre at 2 with a half height of 2 gives 4; were the limit 3, the scale would be
            // 0.75. Smaller monsters keep their size.
            const float top = box.centre.y + box.halfExtents.y;
            if (top > kTallestMonster)
                monster->SetScale(kTallestMonster / top);
        }
    spawned = true;
    return true;
}

void MenuCreditsMenu::RemoveMonster()
{
    // Without the backdrop the monster has gone with it.
    ObjectManager* objects = CreditsMenuObjects();
    MenuManager* owner = GetManager();
    Region* region = owner != nullptr ? owner->GetRegion() : nullptr;
    Entity* entity = objects != nullptr && region != nullptr && paradeMonster != 0
                         ? objects->GetObject<Entity>(paradeMonster)
                         : nullptr;
    if (entity != nullptr) {
        // The entity is taken out of the region before it is destroyed, and only if it is still in
        // this one.
        if (entity->GetRegion() == region)
            region->RemoveEntity(entity);
        objects->DestroyObjectEx(entity, __FILE__, __LINE__);
    }
    // Cleared even when nothing was found, so a stale id is not looked up again and a second call
    // has no effect.
    paradeMonster = 0;
}

// Starts the effect on the monster and on the visible actors attached to it, such as a separate
// mesh it carries, so they appear and vanish together. Without a monster it does nothing.
void MenuCreditsMenu::Dissolve(bool in)
{
    ObjectManager* objects = CreditsMenuObjects();
    Actor* actor = objects != nullptr && paradeEnabled && paradeMonster != 0 ? objects->GetObject<Actor>(paradeMonster)
                                                                            : nullptr;
    if (actor == nullptr)
        return;
    // Shown before the effect starts, since SpawnRecord hid it. On the way out visibility is left
    // alone, and the monster is taken away later by RemoveMonster.
    if (in)
        actor->SetVisibility(true);
    auto start = [in](Actor& target) {
        if (GraphicsMeshInstance* mesh = target.GetMeshInstance()) {
            if (in)
                mesh->BeginUnDissolve(255, 255, 0, 0.75f, kDissolveTexture);
            else
                mesh->BeginDissolve(255, 255, 0, 0.75f, kDissolveTexture);
        }
    };
    for (int i = 0; i < actor->GetNumAttachedEntities(); ++i) {
        Actor* attached = DynamicCast<Actor>(actor->GetAttachedEntity(i));
        // Attachments that are not actors are skipped, and so are hidden ones, which the effect
        // should not bring into view.
        if (attached != nullptr && attached->GetVisibility() != VisibilityHidden)
            start(*attached);
    }
    start(*actor);
}

void MenuCreditsMenu::DissolveIn()
{
    Dissolve(true);
}

void MenuCreditsMenu::DissolveOut()
{
    Dissolve(false);
}

void MenuCreditsMenu::Leave()
{
    // Runs before the menu state changes, because it needs the manager's current region to find
    // the monster.
    RemoveMonster();
    int next = MenuManager::kMainMenuState;
    // After a completed game the way leads to the campaign play menu, otherwise to the main menu.
    // An unlocked difficulty also queues a message for the manager, with one text when the game
    // was on normal and another for the rest.
    if (gGameEngine != nullptr && gGameEngine->GetPlayerCompletedLevel()) {
        if (gGameEngine->GetPlayerUnlockedLevel()) {
            if (MenuManager* owner = GetManager())
                owner->SetPendingMessage(gGameEngine->GetGameDifficulty() == GameDifficultyNormal
                                             ? "tagDifficultyUnlock01"
                                             : "tagDifficultyUnlock02");
            // Clearing the flag keeps the same unlock from being announced again on the next
            // visit.
            gGameEngine->SetPlayerUnlockedLevel(false);
        }
        next = MenuManager::kCampaignPlayMenuState;
    }
    if (MenuManager* owner = GetManager())
        owner->SetMenuState(next);
}

void MenuCreditsMenu::OnButtonEvent(MenuButton* button)
{
    if (button != nullptr && button == backButton)
        Leave();
}

bool MenuCreditsMenu::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (MenuWindow::HandleKeyEvent(event))
        return true;
    if (event.key != kKeyEscape)
        return false;
    // Only the press leaves, but the release is taken as well, so one stroke of Escape calls Leave
    // once and neither half is passed on.
    if (event.released == 0)
        Leave();
    return true;
}

} // namespace GAME
