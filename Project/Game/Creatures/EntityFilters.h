#pragma once

#include "Engine/Levels/FilterFunction.h"

namespace GAME {

class CharacterAction;

// Entity filters of the game's queries. Class tests go through the class
// registry, so subclasses match too.
class FilterGetAllPlayers : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override;
};

class FilterGetPlayerSpawnPoint : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override;
};

// The entities a server creates on its clients.
class FilterGetSpawnObjects : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override;
};

// The same kind of predicate over character actions.
class CharacterActionFilterFunction
{
public:
    virtual ~CharacterActionFilterFunction() = default;
    virtual bool operator()(const CharacterAction* action) const = 0;
};

// The action filters keep every action.
class FilterCharacterAction : public CharacterActionFilterFunction
{
public:
    bool operator()(const CharacterAction* /*action*/) const override { return true; }
};

class FilterMountAction : public CharacterActionFilterFunction
{
public:
    bool operator()(const CharacterAction* /*action*/) const override { return true; }
};

class FilterMountedCharacterAction : public CharacterActionFilterFunction
{
public:
    bool operator()(const CharacterAction* /*action*/) const override { return true; }
};

} // namespace GAME
