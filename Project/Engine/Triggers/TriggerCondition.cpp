/*
 * Keeps a condition's satisfied flag, reports changes to the owning trigger and answers when that
 * trigger polls. Serialize reads the definition, including the resettable flag that
 * StreamProperties depends on, so it has to run first.
 */
#include "Engine/Triggers/TriggerCondition.h"

#include <cstdio>

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/Trigger.h"

namespace GAME {

GAME_REGISTER_CLASS(TriggerCondition, QuestDebugElement)

TriggerCondition::TriggerCondition() : TriggerCondition(0xFFFFFFFFu, nullptr) {}

TriggerCondition::TriggerCondition(unsigned id, Trigger* owner) : id(id), owner(owner) {}

// Folds this condition into a running result: the caller starts with true, and once false it stays
// false. With isNot set, an unsatisfied condition counts as holding.
void TriggerCondition::IsSatisfied(bool& all) const { all = all && (isNot ? !satisfied : satisfied); }

// The owner deletes this condition; do not use it afterwards.
void TriggerCondition::RemoveFromParent()
{
    if (owner != nullptr)
        owner->RemoveCondition(this);
}

void TriggerCondition::MoveUpInParent()
{
    if (owner != nullptr)
        owner->MoveUp(this);
}

void TriggerCondition::MoveDownInParent()
{
    if (owner != nullptr)
        owner->MoveDown(this);
}

void TriggerCondition::ParentStatusChange(bool force)
{
    if (owner != nullptr)
        owner->OnStatusChange(force);
}

void TriggerCondition::StreamProperties(IOStream* stream)
{
    stream->StreamPropertyEx("isSatisfied", satisfied);
    stream->StreamPropertyEx("comments", comments);
    StreamChildProperties(stream);
    // The adjustments below apply to loading only; saving must leave the live state as it is.
    if (!stream->IsReading())
        return;
    // A resettable condition starts every session unsatisfied and re-arms its
    // trigger; a ratchet's conditions must be met again to fire again.
    if (resettable)
    {
        SetSatisfied(false);
        // Both flags are false, so only the trigger's own state is cleared: a hasFired just read
        // as true becomes false, while its other conditions keep their loaded values.
        if (owner != nullptr)
            owner->Reset(false, false);
    }
    else if (owner != nullptr && owner->IsRatchet())
    {
        SetSatisfied(false);
    }
}

void TriggerCondition::Serialize(IOStream* stream)
{
    stream->StreamPropertyEx("comments", comments);
    stream->StreamPropertyEx("isNot", isNot);
    stream->StreamPropertyEx("isResettable", resettable);
    stream->StreamPropertyEx("isQuestCritical", questCritical);
    stream->StreamPropertyEx("isQuestCritical2", questCritical2);
    SerializeChildProperties(stream);
}

std::string TriggerCondition::GetDebugString() const
{
    char text[1024];
    std::snprintf(text, sizeof text, satisfied ? "0x%08x : %s -- (SATISFIED)" : "0x%08x : %s", id, GetDescription());
    return text;
}

} // namespace GAME
