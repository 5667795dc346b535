#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class CharacterActionPacket;
class Name;
class NetPacket;
class WorldVec3;

// The kind of an action. The game library defines the values (the engine only
// carries them), so the engine declares the type without enumerators; the game
// completes it with the same underlying type.
enum CharacterActionType : int32_t;

// The base of everything a character does over time. The engine only sends
// actions to the other machines (NetworkShim::SendCharacterAction); the game
// library derives its actions from this base and gives them their data.
class CharacterAction
{
public:
    // The id names the acting character; the game's derived base keeps it and
    // answers it from GetParentId.
    explicit CharacterAction(uint32_t parentId);
    // Copies nothing: the base holds no data.
    CharacterAction(const CharacterAction& other);
    CharacterAction& operator=(const CharacterAction&) = delete;
    virtual ~CharacterAction();

    virtual void Execute() = 0;
    virtual void AnimationCallback(const Name& event) = 0;
    virtual void Finish() = 0;
    virtual void PendingActionAborted() = 0;
    virtual void ActionAborted() = 0;
    virtual bool IsActive() = 0;
    // A new packet describing the action, owned by the caller from then on; or
    // null when the action cannot be sent.
    virtual NetPacket* GetNetPacket() = 0;
    virtual void SetPreMoveData(const WorldVec3& target, unsigned targetId, unsigned skillId, float speed) = 0;
    virtual void LoadPreMoveData(CharacterActionPacket* packet) = 0;
    virtual bool SupportsNetwork() = 0;
    virtual CharacterActionType GetType() = 0;
    // An action to run first, or null.
    virtual CharacterAction* GetPreAction() = 0;
    virtual float GetBlendTime() = 0;
    // The object id of the acting character.
    virtual unsigned GetParentId() = 0;
    virtual std::string ToString() const = 0;
};

} // namespace GAME
