#pragma once

#include <map>
#include <string>

namespace GAME {

class TriggerAction;
class TriggerCondition;

// Makes one class of action; the game supplies one producer per class.
class TriggerActionProducer
{
public:
    virtual TriggerAction* Create(unsigned id) = 0;

protected:
    virtual ~TriggerActionProducer() = default;
};

class TriggerConditionProducer
{
public:
    virtual TriggerCondition* Create(unsigned id) = 0;

protected:
    virtual ~TriggerConditionProducer() = default;
};

// Creates actions by class name (exact, case-sensitive). Producers are not
// owned. Registration happens at start-up on one thread, so there is no lock.
class TriggerActionFactory
{
public:
    static TriggerActionFactory& Get();
    void Register(const char* className, TriggerActionProducer* producer);
    TriggerAction* Spawn(const char* className, unsigned id) const;
    void Destroy(TriggerAction* action);

private:
    std::map<std::string, TriggerActionProducer*> producers;
};

class TriggerConditionFactory
{
public:
    static TriggerConditionFactory& Get();
    void Register(const char* className, TriggerConditionProducer* producer);
    TriggerCondition* Spawn(const char* className, unsigned id) const;
    void Destroy(TriggerCondition* condition);

private:
    std::map<std::string, TriggerConditionProducer*> producers;
};

} // namespace GAME
