/*
 * Logs the state changes and skill firings a fixed item is told, in place of the base behaviour,
 * and builds such an item from a record.
 */
#include "Support/Game/RecordingFixedItem.h"

#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(RecordingFixedItem, FixedItem)

RecordingFixedItem* RecordingFixedItem::FromRecord(const std::string& path, uint32_t id)
{
    return ObjectManager::Get()->CreateObjectFromFile<RecordingFixedItem>(path, id);
}

void RecordingFixedItem::SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound)
{
    stateChanges.push_back({state, target, instant, doSound});
    // Stored here because the base SetFixedItemState is not called.
    SetCurrentState(state);
}

void RecordingFixedItem::UseSkillOnTargets(uint32_t primary, const std::vector<uint32_t>& targets)
{
    skillFirings.push_back({primary, targets});
}

} // namespace GAME
