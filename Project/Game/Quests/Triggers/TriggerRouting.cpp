#include "Game/Quests/Triggers/TriggerRouting.h"

namespace GAME {
namespace TriggerRouting {

// The repository's routing tables and its message sender are not there yet:
// until they are, signing up and sending reach no one, and the repository's
// owner forwards these to it.
void AddEnterBoundingVolume(const std::string&, Condition_EnterVolume*) {}
void AddCreatureInitialUpdate(const std::string&, CreatureInitialUpdateListener*) {}
void AddCreatureDeath(const std::string&, CreatureDeathListener*) {}
void AddConversationStart(const std::string&, Condition_ConversationStart*) {}
void AddGenericEntityInitialUpdate(const std::string&, GenericEntityInitialUpdateListener*) {}
void SendNetMsg(int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void SendDialogWindowNetMsg(int, uint32_t, uint32_t, uint32_t, uint32_t) {}

} // namespace TriggerRouting
} // namespace GAME
