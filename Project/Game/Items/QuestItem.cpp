/*
 * Reads a picture name and an optional trail effect from the record, then switches the trail as
 * the item enters or leaves simulation. Load attaches the effect already stopped and keeps just
 * its object id; UpdateSelf looks it up again and compares the simulation state with the emitting
 * flag, so it starts or stops the trail only on a change.
 */
#include "Game/Items/QuestItem.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameText.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestItem, Item)

void QuestItem::Load(const LoadTable& table)
{
    Item::Load(table);
    bitmap.SetName(table.GetValue("bitmap", ""));
    EffectEntity* trail = table.CreateObjectFromProperty<EffectEntity>("trailEffect");
    if (trail == nullptr)
        return;
    // Stopping it here matches the emitting flag, which begins as false, so the first UpdateSelf
    // in the world sees a change and starts it.
    trail->StopEmitting();
    Attach(trail, Coords::Identity(), Name::Create(""), false, false);
    trailEffectId = trail->GetObjectId();
}

EffectEntity* QuestItem::GetTrailEffect() const
{
    if (trailEffectId == 0 || !ObjectManager::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<EffectEntity>(trailEffectId);
}

void QuestItem::UpdateSelf(int elapsedMs)
{
    Item::UpdateSelf(elapsedMs);
    EffectEntity* trail = GetTrailEffect();
    if (trail == nullptr)
        return;
    // Simulated means lying in the world; carried items leave no trail.
    if (IsSimulationEnabled() && !emitting) {
        trail->StartEmitting();
        emitting = true;
    } else if (!IsSimulationEnabled() && emitting) {
        trail->StopEmitting();
        emitting = false;
    }
}

GraphicsTexture* QuestItem::GetBitmap() const { return bitmap.Get(); }

void QuestItem::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIDisplayText(character, lines);
    AppendBlankTextLine(lines);
    lines.emplace_back(static_cast<GameTextClass>(28), LocalizationManager::Instance()->Localize("tagQuestItem"), false);
}

} // namespace GAME
