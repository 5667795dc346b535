#pragma once

#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Quests/TriggerClassList.h"

namespace GAME {

// The game's quest actions and conditions. A level names them by class name;
// each knows its own name and is made with the identifier the factory passes
// on and no owning trigger yet. What each does when it fires or hears an
// event belongs to the quest rules.
#define GAME_DECLARE_TRIGGER_ACTION_(Name)                                                         \
    class Name : public TriggerAction                                                              \
    {                                                                                              \
        GAME_DECLARE_CLASS(Name)                                                                   \
                                                                                                   \
    public:                                                                                        \
        explicit Name(unsigned id) : TriggerAction(id, nullptr) {}                                 \
        const char* GetNameOfClass() const override { return #Name; }                              \
                                                                                                   \
    protected:                                                                                     \
        Name() = default;                                                                          \
    };

#define GAME_DECLARE_TRIGGER_CONDITION_(Name)                                                      \
    class Name : public TriggerCondition                                                           \
    {                                                                                              \
        GAME_DECLARE_CLASS(Name)                                                                   \
                                                                                                   \
    public:                                                                                        \
        explicit Name(unsigned id) : TriggerCondition(id, nullptr) {}                              \
        const char* GetNameOfClass() const override { return #Name; }                              \
                                                                                                   \
    protected:                                                                                     \
        Name() = default;                                                                          \
    };

GAME_TRIGGER_ACTION_CLASSES(GAME_DECLARE_TRIGGER_ACTION_)
GAME_TRIGGER_CONDITION_CLASSES(GAME_DECLARE_TRIGGER_CONDITION_)

#undef GAME_DECLARE_TRIGGER_ACTION_
#undef GAME_DECLARE_TRIGGER_CONDITION_

} // namespace GAME
