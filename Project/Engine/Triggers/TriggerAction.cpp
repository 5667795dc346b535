/*
 * Holds the bookkeeping shared by quest actions: editing requests pass to the owning trigger, and
 * values are streamed before the hooks of the concrete class. Serialize handles the definition and
 * StreamProperties the saved state.
 */
#include "Engine/Triggers/TriggerAction.h"

#include <cstdio>

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerContainer.h"

namespace GAME {

GAME_REGISTER_CLASS(TriggerAction, QuestDebugElement)

TriggerAction::TriggerAction() : TriggerAction(0xFFFFFFFFu, nullptr) {}

TriggerAction::TriggerAction(unsigned id, Trigger* owner) : id(id), owner(owner) {}

// The trigger deletes this action, so nothing may touch it after the call.
void TriggerAction::RemoveFromParent()
{
    if (owner != nullptr)
        owner->RemoveAction(this);
}

void TriggerAction::MoveUpInParent()
{
    if (owner != nullptr)
        owner->MoveUp(this);
}

void TriggerAction::MoveDownInParent()
{
    if (owner != nullptr)
        owner->MoveDown(this);
}

void TriggerAction::PostFire()
{
    if (!containerDirty)
        return;
    if (owner != nullptr && owner->GetParent() != nullptr)
        owner->GetParent()->SetDirty();
    // Cleared even when there is no container, so a mark never carries over to a later firing.
    containerDirty = false;
}

// The delay belongs to the definition alone and is not saved here.
void TriggerAction::StreamProperties(IOStream* stream)
{
    stream->StreamPropertyEx("comments", comments);
    StreamChildProperties(stream);
}

void TriggerAction::Serialize(IOStream* stream)
{
    stream->StreamPropertyEx("comments", comments);
    stream->StreamPropertyEx("delayTime", delayTime);
    SerializeChildProperties(stream);
}

std::string TriggerAction::GetDebugString() const
{
    char text[1024];
    std::snprintf(text, sizeof text, "0x%08x : %s", id, GetDescription());
    return text;
}

} // namespace GAME
