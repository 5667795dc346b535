#pragma once

#include <string>

#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerAIStateT.h"

namespace GAME {

// The controller of an NPC in a herd. Its states hold the animal still:
// following a herd has no behaviour of its own here. Reads no record keys.
class ControllerNpcHerdAnimal : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerNpcHerdAnimal)

public:
    ControllerNpcHerdAnimal() = default;
    void Load(const LoadTable&) override {}

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
    void InitializeStates() override;
};

// The controller of the NPC that leads a herd, known by the herd's name.
class ControllerNpcHerder : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerNpcHerder)

public:
    ControllerNpcHerder() = default;
    void Load(const LoadTable&) override {}
    void SetHerdName(const std::string& name) { herdName = name; }
    virtual std::string GetHerdName() const { return herdName; }

protected:
    void RegisterStates() override;
    void InitializeStates() override;

private:
    std::string herdName;
};

class ControllerNpcAnimalStateFollowHerd : public ControllerAIStateT<ControllerNpcHerdAnimal, Character>
{
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// A temporary fidget: an idle action, done at its end.
class ControllerNpcAnimalStateWiggle : public ControllerAIStateT<ControllerNpcHerdAnimal, Character>
{
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

class ControllerNpcStateDirectHerd : public ControllerAIStateT<ControllerNpcHerder, Character>
{
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

} // namespace GAME
