#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class Condition_ConversationStart;
class Condition_EnterVolume;
class CreatureDeathListener;
class CreatureInitialUpdateListener;
class GenericEntityInitialUpdateListener;

// Where conditions and actions sign up with the quest repository's routing
// tables by entity name, and send their quest messages to the other
// machines. One place, so that the tables' owner is reached through one door.
namespace TriggerRouting {

void AddEnterBoundingVolume(const std::string& volume, Condition_EnterVolume* condition);
void AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* listener);
void AddCreatureDeath(const std::string& name, CreatureDeathListener* listener);
void AddConversationStart(const std::string& npc, Condition_ConversationStart* condition);
void AddGenericEntityInitialUpdate(const std::string& name, GenericEntityInitialUpdateListener* listener);

// A quest message of the given kind to every machine: the condition or
// action id, the sender and up to three values.
void SendNetMsg(int kind, uint32_t id, uint32_t sender, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
// The same, held until the conversation's dialog window has closed.
void SendDialogWindowNetMsg(int kind, uint32_t id, uint32_t sender, uint32_t a = 0, uint32_t b = 0);

} // namespace TriggerRouting
} // namespace GAME
