// Makes the game's quest actions and conditions known to the engine's two
// factories when the library loads. The producers are static and live as long
// as the library; the factories keep pointers to them.
#include "Engine/Triggers/TriggerFactory.h"
#include "Game/Quests/TriggerClasses.h"

namespace GAME {
namespace {

template <class T>
class ActionProducer final : public TriggerActionProducer
{
public:
    explicit ActionProducer(const char* className) { TriggerActionFactory::Get().Register(className, this); }
    TriggerAction* Create(unsigned id) override { return new T(id); }
};

template <class T>
class ConditionProducer final : public TriggerConditionProducer
{
public:
    explicit ConditionProducer(const char* className) { TriggerConditionFactory::Get().Register(className, this); }
    TriggerCondition* Create(unsigned id) override { return new T(id); }
};

// Definitions in one translation unit run in order, so the names are
// registered in the order of the lists.
#define GAME_ACTION_PRODUCER_(Name) ActionProducer<Name> producerOf##Name(#Name);
#define GAME_CONDITION_PRODUCER_(Name) ConditionProducer<Name> producerOf##Name(#Name);

GAME_TRIGGER_ACTION_CLASSES(GAME_ACTION_PRODUCER_)
GAME_TRIGGER_CONDITION_CLASSES(GAME_CONDITION_PRODUCER_)

} // namespace
} // namespace GAME
