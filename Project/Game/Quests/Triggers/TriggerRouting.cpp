/*
 * Passes sign-ups and outgoing quest messages on to the quest repository, which is looked up again
 * on each call, so nothing is kept here. The sign-up calls hand name and pointer through
 * unchanged. The two senders first pack their loose values into a QuestNetMsg on the stack and
 * pass its address together with a 0.
 */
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

void SendNetMsg(int kind, uint32_t id, uint32_t sender, uint32_t a, uint32_t b, uint32_t c)
{
    // The cast makes kind unsigned, so a negative kind would wrap to a very large number.
    QuestNetMsg message(static_cast<uint32_t>(kind), id, sender);
    message.a = a;
    message.b = b;
    message.c = c;
    QuestRepository::Get()->SendNetMsg(&message, 0);
}

void SendDialogWindowNetMsg(int kind, uint32_t id, uint32_t sender, uint32_t a, uint32_t b)
{
    // Only a and b are filled in; c keeps what the message's constructor gave it.
    QuestNetMsg message(static_cast<uint32_t>(kind), id, sender);
    message.a = a;
    message.b = b;
    QuestRepository::Get()->SendDialogWindowNetMsg(&message, 0);
}

} // namespace TriggerRouting
} // namespace GAME
