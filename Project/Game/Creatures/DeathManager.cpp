/*
 * Forwards each stage of a character's death to its handlers in the order they were added. Execute
 * starts the death, Update drives the handlers while it runs, IsFinished tells when they are all
 * done, and PostProcess closes it. The flags running and postProcessed gate Update and IsFinished,
 * and Reset clears both, so it belongs between one death and the next.
 */
#include "Game/Creatures/DeathManager.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

void DeathManager::AddDeathHandler(DeathHandler* handler)
{
    // A null is dropped here because the loops below dereference each entry without a test.
    if (handler != nullptr)
        handlers.emplace_back(handler);
}

std::vector<uint32_t> DeathManager::AllocateObjectIds()
{
    std::vector<uint32_t> ids;
    for (const auto& handler : handlers)
        if (handler->NeedsObjectId())
            ids.push_back(ObjectManager::Get()->CreateObjectID());
    return ids;
}

void DeathManager::SetObjectIds(const std::vector<uint32_t>& ids)
{
    // A short list (a damaged or forged packet) leaves the rest without an
    // id, so they spawn nothing, rather than with an id of an earlier death.
    std::size_t next = 0;
    // Must skip the same handlers as AllocateObjectIds, since ids are matched by order alone. With
    // two handlers in need and the list {7}, the first gets 7 and the second 0.
    for (const auto& handler : handlers)
        if (handler->NeedsObjectId())
            handler->SetObjectId(next < ids.size() ? ids[next++] : 0u);
}

int DeathManager::CountObjectIds() const
{
    int count = 0;
    for (const auto& handler : handlers)
        count += handler->NeedsObjectId() ? 1 : 0;
    return count;
}

void DeathManager::Execute()
{
    running = true;
    character.ImDying();
    for (const auto& handler : handlers)
        handler->Execute();
}

void DeathManager::Update(int ms)
{
    if (!running || postProcessed)
        return;
    for (const auto& handler : handlers)
        handler->Update(ms);
}

void DeathManager::AnimationCallback(const Name& event)
{
    for (const auto& handler : handlers)
        handler->AnimationCallback(event);
}

void DeathManager::ExternalEvent(const Name& event, unsigned flags)
{
    for (const auto& handler : handlers)
        handler->ExternalEvent(event, flags);
}

bool DeathManager::IsFinished() const
{
    // False before Execute and again after PostProcess. In between, a manager with no handlers
    // counts as finished at once.
    if (!running || postProcessed)
        return false;
    for (const auto& handler : handlers)
        if (!handler->IsFinished())
            return false;
    return true;
}

void DeathManager::PostProcess()
{
    character.ImDead();
    // A repeated call tells the character again but does not run the handlers a second time.
    if (!postProcessed)
        for (const auto& handler : handlers)
            handler->PostProcess();
    postProcessed = true;
}

void DeathManager::Reset()
{
    running = false;
    postProcessed = false;
    for (const auto& handler : handlers)
        handler->Reset();
}

void DeathManager::PreLoad(int priority)
{
    for (const auto& handler : handlers)
        handler->PreLoad(priority);
}

bool DeathManager::IsOverideAllowed() const
{
    for (const auto& handler : handlers)
        if (!handler->IsOverideAllowed())
            return false;
    return true;
}

} // namespace GAME
