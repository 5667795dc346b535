#include "Game/Quests/Triggers/TriggerRouting.h"

#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestConditions.h"

namespace GAME {
namespace TriggerRouting {

// Conditions sign up with the repository's routing tables by name.
void AddEnterBoundingVolume(const std::string& name, Condition_EnterVolume* condition)
{
    QuestRepository::Get()->AddEnterBoundingVolume(name, condition);
}

void AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* listener)
{
    QuestRepository::Get()->AddCreatureInitialUpdate(name, listener);
}

void AddCreatureDeath(const std::string& name, CreatureDeathListener* listener)
{
    QuestRepository::Get()->AddCreatureDeath(name, listener);
}

void AddConversationStart(const std::string& name, Condition_ConversationStart* condition)
{
    QuestRepository::Get()->AddConversationStart(name, condition);
}

void AddGenericEntityInitialUpdate(const std::string& name, GenericEntityInitialUpdateListener* listener)
{
    QuestRepository::Get()->AddGenericEntityInitialUpdate(name, listener);
}

// The quest messages between machines come later: nothing is sent yet.
void SendNetMsg(int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void SendDialogWindowNetMsg(int, uint32_t, uint32_t, uint32_t, uint32_t) {}

} // namespace TriggerRouting
} // namespace GAME
