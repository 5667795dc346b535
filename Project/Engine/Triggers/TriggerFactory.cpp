/*
 * Keeps two separate registries, one for actions and one for conditions, that turn a class name
 * into a new object. Register fills a registry, and Spawn looks the name up and passes the id to
 * the producer's Create, so a producer must be registered before the first Spawn that needs it.
 * Both halves follow the same rules.
 */
#include "Engine/Triggers/TriggerFactory.h"

#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"

namespace GAME {

TriggerActionFactory& TriggerActionFactory::Get()
{
    static TriggerActionFactory factory;
    return factory;
}

void TriggerActionFactory::Register(const char* className, TriggerActionProducer* producer)
{
    // Registering a name again replaces the earlier producer, which is not deleted because the map
    // does not own it.
    if (className != nullptr && producer != nullptr)
        producers[className] = producer;
}

TriggerAction* TriggerActionFactory::Spawn(const char* className, unsigned id) const
{
    if (className == nullptr)
        return nullptr;
    const auto found = producers.find(className);
    return found == producers.end() ? nullptr : found->second->Create(id);
}

void TriggerActionFactory::Destroy(TriggerAction* action) { delete action; }

TriggerConditionFactory& TriggerConditionFactory::Get()
{
    static TriggerConditionFactory factory;
    return factory;
}

void TriggerConditionFactory::Register(const char* className, TriggerConditionProducer* producer)
{
    if (className != nullptr && producer != nullptr)
        producers[className] = producer;
}

TriggerCondition* TriggerConditionFactory::Spawn(const char* className, unsigned id) const
{
    if (className == nullptr)
        return nullptr;
    // An unregistered name gives null.
    const auto found = producers.find(className);
    return found == producers.end() ? nullptr : found->second->Create(id);
}

void TriggerConditionFactory::Destroy(TriggerCondition* condition) { delete condition; }

} // namespace GAME
