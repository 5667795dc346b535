// The play menu's character side: the list, the preview figure in the
// backdrop and the new-character window.
#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Math/Coords.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/App/CharacterImporter.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuCharacterImportMenu.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

namespace {

// Shows one character figure at a time and swaps it as the selection changes. SelectCharacter puts
// the old figure away through RemovePreview, reuses or loads the new one, copies its data into the
// choices and the game information, and leaves it hidden until StartPreviewEffect runs. previewId
// names the current figure, while `characters` holds the ids of figures put away for reuse.
// Successful creation and import both end in Rescan with the character's name, so list, figure and
// controls are renewed together. A campaign import spans several updates: UpdatePendingImport
// starts the copy and UpdateImportCopy finishes it.
constexpr const char* kPlayMenuCharactersFont = "Fonts/Albertus MT Light.fnt";
constexpr const char* kPlayMenuCharactersClick = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";

// Looks the object up first, so an id whose object has already gone does nothing.
void PlayMenuCharactersDestroy(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    if (Object* object = objects->GetObject(id))
        objects->DestroyObjectEx(object, "Project/Main/MenuPlayMenu", __LINE__);
}

} // namespace

// Rebuilds the list without touching the figure or the other controls; Rescan is the call that
// also selects and refreshes.
void MenuPlayMenu::RefreshCharacterList()
{
    const bool importable = characters.Rebuild(IsCampaign());
    if (importButton != nullptr)
        importButton->SetVisible(importable);
}

// Selection must come before Refresh: SelectCharacter writes the level and completed difficulty
// that belong to the new character, and Refresh then brings the controls in line with them.
void MenuPlayMenu::Rescan(const std::u16string& preferredName)
{
    const bool importable = characters.Rescan(IsCampaign(), preferredName);
    if (importButton != nullptr)
        importButton->SetVisible(importable);
    SelectCharacter();
    Refresh();
}

// Takes the figure from the cache when it is still there, else from the character's Player.chr.
// Without a figure the labels are emptied and level and completed difficulty become 0, so nothing
// of the previous character remains in those fields.
void MenuPlayMenu::SelectCharacter()
{
    PlayMenuChoices& choices = Choices();
    // Goes first, because it puts the old figure in the cache and may push another out. The cache
    // test below must see that result: selecting the same character again finds the figure stored
    // a moment ago.
    RemovePreview(false);
    Player* player = nullptr;
    CharacterListEntry* entry = characters.GetSelected();
    ObjectManager* objects = ObjectManager::Get();
    if (entry != nullptr && gGame != nullptr && objects != nullptr) {
        // The entry keeps its id even after the figure was pushed out of the cache, so the id
        // alone proves nothing. Only an id still cached is reused; otherwise the file is loaded
        // again.
        if (entry->previewObjectId != 0 && characters.IsCached(entry->previewObjectId)) {
            // A cached figure that has gone is a failed selection.
            player = objects->GetObject<Player>(entry->previewObjectId);
        } else {
            // The cut to 259 is made after the conversion, so it counts UTF-8 bytes and not
            // characters.
            const std::string folder = Game::GetCharacterFolder(Utf16ToUtf8(entry->name).substr(0, 259), IsCampaign());
            if (!folder.empty())
                player = gGame->LoadPlayerFile(folder + "Player.chr", true, std::string(), std::string(),
                                               std::string(), entry->campaign);
        }
    }
    if (player == nullptr) {
        // levelLabel is used on the strength of this one test, so the two labels must be created
        // and removed together.
        if (classLabel != nullptr) {
            classLabel->SetText(std::u16string());
            levelLabel->SetText(std::u16string());
        }
        choices.characterLevel = 0;
        choices.greatestDifficultyCompleted = 0;
    } else {
        previewId = player->GetObjectId();
        // Remembered in the list entry so that coming back to this character can reuse the figure.
        entry->previewObjectId = previewId;
        // Stays hidden while it is placed, updated and turned; StartPreviewEffect makes it
        // visible.
        player->SetVisibility(false);
        if (Region* region = host.GetRegion())
            region->AddEntity(player, WorldCoords(region), true);
        // Emptied first, since the loop only appends and would otherwise mix in the previous
        // character's items. Ids that no longer lead to an Item are passed over.
        choices.attachedItems.clear();
        for (const EquipManagerContainer& attached : player->GetCombatManager().GetAttachedItems())
            if (const Item* item = objects->GetObject<Item>(attached.itemId)) {
                ItemReplicaInfo replica;
                item->GetItemReplicaInfo(replica);
                choices.attachedItems.emplace_back(replica.baseName, static_cast<int32_t>(attached.location));
            }
        choices.classTag = player->GetClassTag();
        choices.level = static_cast<int32_t>(player->GetCharLevel());
        choices.tunicTexture = player->GetPlayerTexture();
        choices.isMale = player->GetGender() == 1;
        choices.language = LocalizationManager::Instance()->GetCurrentLanguage();
        choices.cinematicText = gEngine != nullptr ? gEngine->GetCinematicText() : std::string();
        player->Update(1);
        previewPlaced = true;
        if (classLabel != nullptr) {
            classLabel->SetText(player->GetClassNameA());
            const char16_t* level = LocalizationManager::Instance()->Localize("tagCharLevel", choices.level);
            levelLabel->SetText(level != nullptr ? level : u"");
        }
        choices.characterLevel = choices.level;
        choices.greatestDifficultyCompleted = static_cast<int>(player->GetGreatestDifficultyCompleted());
    }
    // The clamp matters because of the cast: a level of -1 would become 4294967295 as a 32-bit
    // unsigned number.
    Info().SetPlayerLevel(static_cast<unsigned>(std::max(choices.characterLevel, 0)));
    previewAngle = kPreviewStartAngle;
    // A turn of zero still writes the orientation, so this applies the starting angle of 0.9424778
    // radians (54 degrees) to the figure.
    TurnPreview(0.0f);
}

// Adds to the stored angle and rebuilds the figure's axes from the total, rather than turning its
// current axes a little further, so rounding does not build up in them. Without a figure or a
// region the angle stays as it was.
void MenuPlayMenu::TurnPreview(float deltaAngle)
{
    ObjectManager* objects = ObjectManager::Get();
    Region* region = host.GetRegion();
    Player* player = objects != nullptr && previewId != 0 ? objects->GetObject<Player>(previewId) : nullptr;
    if (player == nullptr || region == nullptr)
        return;
    previewAngle += deltaAngle;
    WorldCoords coords = player->GetCoords();
    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), previewAngle);
    // The origin is carried over, so the figure turns about the vertical axis on the spot.
    coords = WorldCoords(coords.GetOrigin(), turned.xAxis, turned.yAxis, turned.zAxis);
    if (gEngine != nullptr && gEngine->GetWorld() != nullptr)
        gEngine->GetWorld()->SetCoords(player, coords);
}

// Takes the figure out of the region and hands it to the cache instead of destroying it. With
// destroyAll the whole cache is then emptied and destroyed, including the figure just added.
void MenuPlayMenu::RemovePreview(bool destroyAll)
{
    ObjectManager* objects = ObjectManager::Get();
    Entity* preview = objects != nullptr && previewId != 0 ? objects->GetObject<Entity>(previewId) : nullptr;
    if (preview != nullptr && host.GetRegion() != nullptr) {
        if (preview->GetRegion() != nullptr)
            host.GetRegion()->RemoveEntity(preview);
    }
    if (preview != nullptr) {
        // The result is the id that had to leave the cache to make room, or 0 when none did.
        // Nothing else here refers to that figure, so it is destroyed at once.
        const uint32_t evicted = characters.CachePreview(previewId);
        if (!destroyAll && evicted != 0) {
            PlayMenuCharactersDestroy(evicted);
            if (objects != nullptr)
                objects->DestroyPendingObjects(static_cast<uint32_t>(-1));
        }
    }
    if (destroyAll) {
        for (uint32_t id : characters.TakeAllCached())
            PlayMenuCharactersDestroy(id);
        if (objects != nullptr)
            objects->DestroyPendingObjects(static_cast<uint32_t>(-1));
        // The ids now name destroyed objects; at 0 they make the next selection load from the
        // file.
        for (CharacterListEntry& entry : characters.GetEntries())
            entry.previewObjectId = 0;
    }
    // Cleared even when the object was not found. With 0, TurnPreview and StartPreviewEffect
    // return without doing anything.
    previewId = 0;
}

// Shows the figure SelectCharacter left hidden and fades it in. A figure without a mesh instance
// simply appears.
void MenuPlayMenu::StartPreviewEffect()
{
    ObjectManager* objects = ObjectManager::Get();
    Actor* actor = objects != nullptr && previewId != 0 ? objects->GetObject<Actor>(previewId) : nullptr;
    if (actor == nullptr)
        return;
    actor->SetVisibility(true);
    if (GraphicsMeshInstance* mesh = actor->GetMeshInstance())
        mesh->BeginUnDissolve(255, 255, 0, 0.75f, "System/Textures/Cloud.tex");
}

// Adds or removes the buttons as the character count crosses 1 (rotation) and 2 (stepping), and
// leaves existing ones alone. namePlate, newButton and deleteButton must already exist, since the
// positions are taken from them.
void MenuPlayMenu::UpdateCharacterButtons()
{
    const bool any = characters.GetCount() > 0;
    const Rect& plate = namePlate->GetPosition();
    const Rect& newRect = newButton->GetPosition();
    const Rect& deleteRect = deleteButton->GetPosition();
    if (any && rotateLeftButton == nullptr) {
        rotateLeftButton = MakeButton(this, nullptr, "Menu/ButtonCharacterRotateLeft*01.tex", 14.0f, 0.0f, 0.0f);
        // Made at 0, 0 first because its own height is needed to place it. Its lower edge ends 50
        // above the name plate: with the plate at y 600 and a height of 40, y is 510.
        rotateLeftButton->SetPosition(newRect.x + 10.0f, plate.y - 50.0f - rotateLeftButton->GetPosition().height);
        rotateRightButton = MakeButton(this, nullptr, "Menu/ButtonCharacterRotateRight*01.tex", 14.0f, 0.0f, 0.0f);
        // Right-aligned to the delete button with a margin of 10: for a delete button at x 200 and
        // 100 wide, a 40 wide button lands at x 250.
        rotateRightButton->SetPosition(deleteRect.x + deleteRect.width - 10.0f - rotateRightButton->GetPosition().width,
                                       plate.y - 50.0f - rotateRightButton->GetPosition().height);
    } else if (!any && rotateLeftButton != nullptr) {
        DeleteChild(rotateLeftButton);
        DeleteChild(rotateRightButton);
    }
    // With a single character there is nothing to step to.
    const bool several = characters.GetCount() >= 2;
    if (several && previousButton == nullptr) {
        previousButton = MakeButton(this, nullptr,
                                    small ? "Menu/ButtonCharacterSelectBackSmall*01.tex"
                                          : "Menu/ButtonCharacterSelectBack*01.tex",
                                    14.0f, newRect.x, plate.y);
        nextCharacterButton = MakeButton(this, nullptr,
                                         small ? "Menu/ButtonCharacterSelectSmall*01.tex"
                                               : "Menu/ButtonCharacterSelect*01.tex",
                                         14.0f, 0.0f, plate.y);
        nextCharacterButton->SetPosition(deleteRect.x + deleteRect.width - nextCharacterButton->GetPosition().width,
                                         plate.y);
    } else if (!several && previousButton != nullptr) {
        DeleteChild(previousButton);
        DeleteChild(nextCharacterButton);
    }
}

void MenuPlayMenu::BuildNewCharacterWindow()
{
    // Drops what was typed the last time, so the state matches the empty name box built below.
    newCharacter.Clear();
    MenuManager* manager = GetManager();
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    newCharacterWindow = new MenuDialogWindow(this, manager);
    AddChild(newCharacterWindow);
    BringChildToFront(newCharacterWindow);
    auto* inner = new MenuWindow(newCharacterWindow, manager, Color(0.0f, 0.0f, 0.0f, 0.75f));
    inner->SetBorderStyle("Menu/BorderSimple*01.tex");
    inner->SetRect(50.0f, 200.0f, 400.0f, 200.0f);
    newCharacterWindow->AddChild(inner);

    auto label = [&](const char* tag, float size, float x, float y, bool centred) {
        auto* text = new MenuRichText(inner, tag, nullptr, kPlayMenuCharactersFont, size, white, x, y, false, -1, -1);
        if (centred)
            text->SetTextAlignment(GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignTop);
        inner->AddChild(text);
    };
    auto button = [&](const char* tag, float x, float y) {
        auto* made = new MenuButton(inner, tag, "Menu/ButtonSmall*01.tex", kPlayMenuCharactersFont, 14.0f, white, x, y,
                                    kPlayMenuCharactersClick, nullptr, false, false, 0);
        made->AddListener(this);
        inner->AddChild(made);
        return made;
    };
    label("tagMenuCreate01", 20.0f, 200.0f, 30.0f, true);
    createButton = button("tagMenuButton01", 60.0f, 165.0f);
    cancelButton = button("tagMenuButton06", 240.0f, 165.0f);
    label("tagMenuCreate02", 14.0f, 30.0f, 60.0f, false);
    nameBox = new MenuEditBox(inner, "Menu/BorderTextBox*01.tex", kPlayMenuCharactersFont, white, 18.0f,
                              Rect(100.0f, 50.0f, 260.0f, 20.0f), false);
    nameBox->SetMaxLength(PlayMenuNewCharacter::kMaxNameLength);
    nameBox->AddListener(this);
    nameBox->SetFocus(true);
    inner->AddChild(nameBox);
    // The index is the gender value, 1 being male as in SelectCharacter, so the male toggle stands
    // above the female one.
    for (int gender : {1, 0}) {
        const float y = gender == 1 ? 85.0f : 115.0f;
        genderToggles[gender] = new MenuToggleButton(inner, nullptr, "Menu/ButtonGem*01.tex", kPlayMenuCharactersFont,
                                                     14.0f, white, 100.0f, y, 0, false);
        genderToggles[gender]->AddListener(this);
        inner->AddChild(genderToggles[gender]);
        label(gender == 1 ? "tagMenuCreate03" : "tagMenuCreate04", 14.0f, 30.0f, y + 7.0f, false);
    }
    label("tagTunicColor", 14.0f, 275.0f, 85.0f, false);
    auto* colours = new MenuColorDropBox(inner, Rect(250.0f, 110.0f, 110.0f, 20.0f), "Menu/DropBoxButtonDown.tex",
                                         Rect(360.0f, 110.0f, 20.0f, 20.0f), nullptr, "DropBoxSkin.uis");
    // Items go in the table's order, so the selected index is also the index of the colour in
    // kTunicColors.
    for (const PlayMenuTunicColor& colour : PlayMenuNewCharacter::kTunicColors)
        colours->AddColorItem(colour.text, Color(colour.red, colour.green, colour.blue, 1.0f));
    colours->SetSelectedIndex(0);
    colours->AddListener(this);
    inner->AddChild(colours);
    tunicBox = colours;
    // Set by hand to match the default selection, which was made before this screen became a
    // listener of the box.
    Info().SetTunicColorIndex(0);
}

void MenuPlayMenu::RemoveNewCharacterWindow()
{
    if (newCharacterWindow != nullptr)
        DeleteChild(newCharacterWindow);
    // These controls belonged to the deleted window. The event handlers compare senders with the
    // pointers, so old addresses must not stay behind.
    nameBox = nullptr;
    createButton = nullptr;
    cancelButton = nullptr;
    genderToggles[0] = genderToggles[1] = nullptr;
    tunicBox = nullptr;
}

// An empty result from Check means the name is accepted. Otherwise the message is queued and the
// window stays open with what was typed.
void MenuPlayMenu::OnCreate()
{
    const std::string message = newCharacter.Check(characters);
    if (!message.empty()) {
        QueueMessage(message);
        return;
    }
    newCharacterWindowFlag = 0;
    RemoveNewCharacterWindow();
    // Read from newCharacter because the edit box went with the window.
    const std::u16string name = newCharacter.GetTypedName();
    newCharacter.Create(characters, Info(), IsCampaign());
    Rescan(name);
}

void MenuPlayMenu::OnEditBoxEvent(MenuEditBox* editBox)
{
    // The setup panel is asked first and answers false for a box that is not its own, which leaves
    // only the name box to handle.
    if (OnGameSetupEdit(editBox)) {
        Refresh();
        return;
    }
    if (editBox == nullptr || editBox != nameBox)
        return;
    const std::u16string shown = newCharacter.OnNameChanged(nameBox->GetText());
    // The box is rewritten only when the filtered text differs from what was typed, so accepted
    // typing is left undisturbed.
    if (shown != nameBox->GetText())
        nameBox->SetText(shown);
    Refresh();
}

void MenuPlayMenu::OnDropBoxEvent(MenuDropBox* dropBox)
{
    if (dropBox != nullptr && dropBox == maxPlayersBox) {
        // The list starts at two players: index 0 means 2 and index 3 means 5.
        Info().SetMaxPlayers(static_cast<unsigned>(maxPlayersBox->GetSelectedIndex() + 2));
        Refresh();
        return;
    }
    if (dropBox == nullptr || dropBox != tunicBox)
        return;
    Info().SetTunicColorIndex(tunicBox->GetSelectedIndex());
    Refresh();
}

// Waits until the dialog is done, then imports in one of two ways. The campaign copies on a
// thread, with a progress box until UpdateImportCopy sees the end; the custom mode copies within
// this call.
void MenuPlayMenu::UpdatePendingImport()
{
    if (!importPending || importDialog == nullptr || !importDialog->IsDone())
        return;
    // Cleared before anything else so that one answer is acted on once, whichever way the method
    // returns.
    importPending = false;
    // Both kinds must be read before the dialog is deleted.
    const int sourceKind = importDialog->GetSourceKind();
    const int targetKind = importDialog->GetTargetKind();
    DeleteChild(importDialog);
    if (!importAccepted)
        return;
    // Spaces typed around the name are not part of it; no name keeps the old one.
    std::u16string name = importNewName;
    const size_t first = name.find_first_not_of(u' ');
    // For two spaces, "Ana" and two spaces, first is 2 and the last non-space is 4, so 3
    // characters are kept. A name of spaces only gives npos and becomes empty.
    name = first == std::u16string::npos ? std::u16string() : name.substr(first, name.find_last_not_of(u' ') - first + 1);
    if (name.empty())
        name = importSourceName;
    // Stored back in its final form, because UpdateImportCopy needs it for Rescan in a later
    // update.
    importNewName = name;
    if (IsCampaign()) {
        importer = std::make_unique<CharacterImporter>();
        importer->FindCharacters();
        if (!importer->StartImportThread(CharacterImporter::kBaseCampaign, importSourceName,
                                         CharacterImporter::kCampaign, name)) {
            // importer also tells IsImportCopying that a copy is running, so it must not outlive a
            // failed start.
            importer.reset();
            Refresh();
            return;
        }
        importBox = new MenuMessageBox(this, GetManager(), "xtagCharImportProgress", true);
        AddChild(importBox);
        BringChildToFront(importBox);
        return;
    }
    const std::string sourceFolder = CharacterImporter::GetImportSaveFolder(sourceKind);
    const std::string targetFolder = CharacterImporter::GetImportSaveFolder(targetKind);
    if (gGame != nullptr &&
        gGame->ImportCharacter(importSourceName, sourceFolder, name, targetFolder, targetKind == CharacterImporter::kCampaign)) {
        // Rescan refreshes the controls itself; only the failing path needs the Refresh below.
        Rescan(name);
        return;
    }
    Refresh();
}

void MenuPlayMenu::UpdateImportCopy()
{
    if (importer == nullptr || !importer->IsImportThreadDone())
        return;
    if (importBox != nullptr)
        DeleteChild(importBox);
    // Released only after the thread has reported its end; from here IsImportCopying is false.
    importer.reset();
    Rescan(importNewName);
}

// The sender does not matter, since Refresh goes through all the controls.
void MenuPlayMenu::OnListBoxEvent(MenuListBox*)
{
    Refresh();
}

} // namespace GAME
