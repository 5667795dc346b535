/*
 * Follows one quest by name and turns game events into a visible marker, a summary tag, a list of
 * objectives and a dialog. Events arrive through the nested handler, change the stored state and,
 * where the summary or objectives changed, go out again as a log-changed event. Selecting the
 * marker after such an update is put off to the next Update through selectRequested. Two picture
 * pointers carry the look: defaultBitmap follows the quest's completion, while current may point
 * to the selected picture until the map calls ResetBitmap.
 */
#include "Main/Windows/UIQuestMapMarker.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameStrings.h"
#include "Main/Windows/QuestLogUpdates.h"
#include "Main/Windows/UIQuestLogEntry.h"
#include "Main/Windows/UIQuestMap.h"

namespace GAME {

void UIQuestMapMarker::EventHandler::HandleEvent(const GameEvent* event)
{
    // The id decides which event type the static_cast may assume, so each id must keep its own
    // event class. The handler hears updates of other quests too; the two On... methods filter by
    // quest name.
    if (event->eventId == kQuestMapMarkerEventId) {
        const auto* update = static_cast<const GameEvent_QuestMapMarker*>(event);
        marker->OnMarkerUpdate(update->quest, update->first, update->second, update->a, update->b, update->c);
    } else if (event->eventId == kQuestDialogTabEventId) {
        const auto* update = static_cast<const GameEvent_QuestDialogTab*>(event);
        marker->OnDialogUpdate(update->quest, update->tab);
    }
}

UIQuestMapMarker::UIQuestMapMarker(UIQuestMap* map) : map(map)
{
    // Both pointers start equal. Update reads that equality as "not selected", so they must be set
    // together.
    defaultBitmap = current = &activeBitmap;
    overlayGroup.AddButton(&overlayButton, this);
    EventManager::Get()->Register(kQuestMapMarkerEventId, &markerEvents);
    EventManager::Get()->Register(kQuestDialogTabEventId, &markerEvents);
}

UIQuestMapMarker::~UIQuestMapMarker()
{
    DeleteBullets();
    NpcDialogPak::Destroy(dialog);
    // The handler is a member, so it has to leave the event manager before the marker's storage
    // goes away.
    EventManager::Get()->UnRegister(kQuestMapMarkerEventId, &markerEvents);
    EventManager::Get()->UnRegister(kQuestDialogTabEventId, &markerEvents);
}

// The marker owns its objectives through raw pointers, so pointers obtained from GetBullets or
// FindBullet end here.
void UIQuestMapMarker::DeleteBullets()
{
    for (UIQuestLogEntry* bullet : bullets)
        delete bullet;
    bullets.clear();
}

void UIQuestMapMarker::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    descriptionTag = table.GetValue("markerDescriptionTag", "");
    recordPath = recordName;
    const Vec2 design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)));
    ScaleToScreen(design, position);
    activeBitmap.LoadFromRecord(table.GetValue("markerBitmapActive", ""));
    completedBitmap.LoadFromRecord(table.GetValue("markerBitmapCompleted", ""));
    selectedBitmap.LoadFromRecord(table.GetValue("markerBitmapSelected", ""));
    if (const std::string overlay = table.GetValue("markerButtonOverlay", ""); !overlay.empty())
        overlayButton.LoadFromRecord(overlay);
    const std::string questFile = table.GetValue("questFile", "");
    // The path is normalized before it becomes a name, since this name is compared with those in
    // events and used for the repository lookup. Without a questFile the marker keeps noName.
    questName = questFile.empty() ? Name::noName : Name::Create(GetNormalizedPath(questFile).c_str());
    if (const std::string file = table.GetValue("dialogPakFile", ""); !file.empty()) {
        // A second load would otherwise drop the only pointer to the earlier dialog pack.
        NpcDialogPak::Destroy(dialog);
        dialog = NpcDialogPak::Spawn(file);
    }
}

Quest* UIQuestMapMarker::ActiveQuest() const
{
    // An unknown quest and an inactive one both come out as null, so drawing and input treat them
    // alike.
    Quest* quest = QuestRepository::Get()->GetQuest(questName);
    return quest != nullptr && quest->IsActive() ? quest : nullptr;
}

std::u16string UIQuestMapMarker::GetTitle() const
{
    return const_cast<UISizedTextButton&>(overlayButton).GetLabelText();
}

// The title tag is an objective's key: OnMarkerUpdate adds a new one only when this search fails,
// which keeps tags unique in the list.
UIQuestLogEntry* UIQuestMapMarker::FindBullet(const std::string& titleTag) const
{
    for (UIQuestLogEntry* bullet : bullets)
        if (bullet->GetTitleTag() == titleTag)
            return bullet;
    return nullptr;
}

Dialog* UIQuestMapMarker::GetPrimaryDialog() const { return dialog != nullptr ? dialog->GetPrimaryDialog() : nullptr; }

Rect UIQuestMapMarker::BitmapRect(const Vec2& offset)
{
    if (current == nullptr)
        return Rect();
    const Rect own = current->GetScaledRect(false);
    // With offset (100, 50), position (30, 20) and a picture at (0, 0), the area starts at (130,
    // 70), the same origin Render draws from.
    return Rect(offset.x + position.x + own.x, offset.y + position.y + own.y, own.width, own.height);
}

void UIQuestMapMarker::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!markerShown || current == nullptr || ActiveQuest() == nullptr)
        return;
    const Vec2 at = offset + position;
    current->Render(canvas, at, alpha);
    overlayButton.Render(canvas, at, alpha);
}

bool UIQuestMapMarker::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!markerShown || ActiveQuest() == nullptr)
        return false;
    // The test uses the picture now on show, so the clickable area changes with it. Outside it the
    // overlay button doesn't get the event either.
    if (!BitmapRect(offset).Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    // A press comes back through OnButtonEvent. The result is true whatever the button does,
    // because the pointer is over the marker.
    overlayGroup.HandleMouseEvent(event, offset + position, taker);
    return true;
}

void UIQuestMapMarker::OnButtonEvent(int event, UIButton* /*button*/)
{
    if (!markerShown || event != UIButtonListener::EventPressed || ActiveQuest() == nullptr)
        return;
    // Set before the call, because SelectMarker resets the other markers and leaves this one's
    // picture alone.
    current = &selectedBitmap;
    if (map != nullptr)
        map->SelectMarker(this);
}

void UIQuestMapMarker::Update(int /*elapsed*/)
{
    Quest* quest = QuestRepository::Get()->GetQuest(questName);
    UIRecordBitmap* wanted = quest != nullptr && quest->IsComplete() ? &completedBitmap : &activeBitmap;
    // Must run before defaultBitmap changes. When the quest completes, an unselected marker has
    // current and defaultBitmap both on activeBitmap, so both move to completedBitmap. A selected
    // marker keeps its picture and shows the completed one after ResetBitmap.
    if (current == defaultBitmap)
        current = wanted;
    defaultBitmap = wanted;
    if (!selectRequested)
        return;
    if (ActiveQuest() != nullptr) {
        current = &selectedBitmap;
        if (map != nullptr)
            map->SelectMarker(this);
    }
    // The request is dropped even when the quest isn't active, so it can't select the marker at
    // some later time.
    selectRequested = false;
}

void UIQuestMapMarker::SendChanged(bool playSound, bool announce, bool markerCleared)
{
    GameEvent_QuestLogChanged changed;
    changed.questName = questName;
    changed.playSound = playSound;
    changed.announce = announce;
    changed.openJournal = false;
    changed.markerCleared = markerCleared;
    EventManager::Get()->Send(&changed, kQuestLogChangedEventId);
}

void UIQuestMapMarker::SetUnsolvable(const std::string& textTag)
{
    // Hidden objectives stay in the list, so FindBullet still finds them. A later update can tick
    // one but doesn't show it again.
    for (UIQuestLogEntry* bullet : bullets)
        bullet->SetShown(false);
    logTextTag = textTag;
    markerShown = true;
    SendChanged(false, false, false);
}

void UIQuestMapMarker::OnMarkerUpdate(const Name& quest, const std::string& summaryTag, const std::string& bulletTag,
                                      bool bulletDone, bool playSound, bool announce)
{
    if (quest != questName)
        return;
    // Set ahead of the change test, so an update that alters nothing else still reveals the
    // marker.
    markerShown = true;
    bool changed = false;
    if (!summaryTag.empty()) {
        logTextTag = summaryTag;
        changed = true;
    }
    if (!bulletTag.empty()) {
        if (UIQuestLogEntry* bullet = FindBullet(bulletTag); bullet == nullptr) {
            // The objective carries just its title tag; with an empty reward tag and zero numbers
            // it builds no reward lines.
            auto* added = new UIQuestLogEntry(bulletTag, "", "", 0, 0, 0, 0);
            if (bulletDone)
                added->SetChecked();
            bullets.push_back(added);
            changed = true;
        } else if (bulletDone) {
            // Counts as a change even if the objective was ticked before. Repeating a known tag
            // with bulletDone false changes nothing.
            bullet->SetChecked();
            changed = true;
        }
    }
    bool cleared = false;
    // Two empty tags are the signal to wipe the log: the summary and all objectives go, and
    // listeners see markerCleared.
    if (summaryTag.empty() && bulletTag.empty()) {
        logTextTag.clear();
        DeleteBullets();
        cleared = true;
    } else if (!changed) {
        // For example, sending the same objective twice with bulletDone false and no summary adds
        // it the first time and stops here the second, with no event and no selection.
        return;
    }
    SendChanged(playSound, announce, cleared);
    selectRequested = true;
}

void UIQuestMapMarker::OnDialogUpdate(const Name& quest, const std::string& dialogFile)
{
    // An empty file name keeps the present dialog.
    if (quest != questName || dialogFile.empty())
        return;
    if (Dialog* primary = GetPrimaryDialog())
        primary->Stop();
    // The member already points to the new pack when the old one is destroyed.
    NpcDialogPak* old = dialog;
    dialog = NpcDialogPak::Spawn(dialogFile);
    NpcDialogPak::Destroy(old);
}

} // namespace GAME
