#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Engine/Core/EventManager.h"

namespace GAME {

// Helpers the quest conditions and actions share.

// A record path as the editor shows it: after the last '/' and '\', before
// the last '.'.
std::string TriggerShortName(const std::string& record);
// The short name, or "[empty]" for an empty record.
std::string TriggerShortNameOrEmpty(const std::string& record);
// Record names compare without regard to case, '/' equal to '\'.
bool TriggerSameRecord(const std::string& a, const std::string& b);
// An editor description is kept per class until the next call for the same
// class: the caller owns the buffer, the editor reads the pointer.
inline const char* TriggerKeepText(std::string& buffer, std::string text)
{
    buffer = std::move(text);
    return buffer.c_str();
}

// The local player's object id; 0 without a game.
uint32_t TriggerLocalPlayerId();
// In the game and in a party with the local player (the player himself is).
bool TriggerIsPlayerInParty(uint32_t player);
// This machine decides for the world: the server, or play without a network.
bool TriggerIsServerOrSingle();
bool TriggerIsNetworked();
bool TriggerIsNetworkClient();

// An engine event handler that hands the events of one id to a member of its
// owner. It registers when made and unregisters when it goes, so the owner
// hears the event exactly while it lives.
template <class Owner, class Event>
class TriggerEventHook final : public EventHandlerInterface
{
public:
    using Method = void (Owner::*)(const Event&);

    TriggerEventHook(Owner* owner, uint32_t eventId, Method method, const char* typeName)
        : owner(owner), eventId(eventId), method(method), typeName(typeName)
    {
        EventManager::Get()->Register(eventId, this);
    }
    ~TriggerEventHook() override
    {
        if (EventManager::HasInstantiated())
            EventManager::Get()->UnRegister(eventId, this);
    }
    TriggerEventHook(const TriggerEventHook&) = delete;
    TriggerEventHook& operator=(const TriggerEventHook&) = delete;

    void HandleEvent(const GameEvent* event) override
    {
        if (event != nullptr && event->eventId == eventId)
            (owner->*method)(*static_cast<const Event*>(event));
    }
    const char* GetHandlerTypeName() const override { return typeName; }

private:
    Owner* owner;
    uint32_t eventId;
    Method method;
    const char* typeName;
};

} // namespace GAME

namespace GAME {

class TriggerCondition;

// The owning trigger has fired (a ratchet reads as not fired again).
bool TriggerConditionHasFired(const TriggerCondition& condition);
// Satisfied, the target handed to the trigger's actions, and the trigger
// asked to look at its conditions again.
void TriggerSatisfyCondition(TriggerCondition& condition, uint32_t actionTarget);
// Starts a condition's editor text: "{BNot }" when it is inverted.
std::string TriggerConditionTextStart(const TriggerCondition& condition);
// How a counter or a percentage compares with a value, by mode: 1 !=, 2 >,
// 3 >=, 4 <, 5 <=, anything else ==.
bool TriggerCompareByMode(int mode, int left, int right);

} // namespace GAME
