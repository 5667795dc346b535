#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/World/CharacterAction.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/CharacterTypes.h"

namespace GAME {

class Character;

// The base of the game's character actions. An action names its character by
// object id and looks it up at every use, so that a removed character leaves
// nothing dangling: the action then finishes or does nothing.
class CharacterActionBase : public CharacterAction
{
public:
    static constexpr float kDefaultBlendTime = 250.0f;

    explicit CharacterActionBase(uint32_t parentId);
    ~CharacterActionBase() override = default;

    void Execute() override {}
    void AnimationCallback(const Name& /*event*/) override {}
    void Finish() override { active = false; }
    void PendingActionAborted() override {}
    void ActionAborted() override {}
    bool IsActive() override { return active; }
    NetPacket* GetNetPacket() override { return nullptr; }
    void SetPreMoveData(const WorldVec3& target, unsigned targetId, unsigned skillId, float speed) override;
    void LoadPreMoveData(CharacterActionPacket* packet) override;
    bool SupportsNetwork() override { return supportsNetwork; }
    CharacterActionType GetType() override { return type; }
    // A run from the character's path position to the pre-move target, when
    // the action carries one and the character exists.
    CharacterAction* GetPreAction() override;
    float GetBlendTime() override { return blendTime; }
    unsigned GetParentId() override { return parentId; }
    std::string ToString() const override { return "(unset value)"; }

    bool HasPreMoveData() const { return hasPreMoveData; }
    const WorldVec3& GetPreMoveTarget() const { return preMoveTarget; }
    unsigned GetPreMoveTargetId() const { return preMoveTargetId; }
    unsigned GetPreMoveSkillId() const { return preMoveSkillId; }
    float GetPreMoveSpeed() const { return preMoveSpeed; }

protected:
    // The acting character; null once it is gone.
    Character* GetParent() const;
    void SetBlendTime(float value) { blendTime = value; }
    void SetType(CharacterActionType value)
    {
        type = value;
        supportsNetwork = true;
    }

private:
    uint32_t parentId;
    CharacterActionType type = CharacterActionTypeNone;
    bool supportsNetwork = false;
    bool active = true;
    float blendTime = kDefaultBlendTime;
    bool hasPreMoveData = false;
    WorldVec3 preMoveTarget;
    unsigned preMoveTargetId = 0;
    unsigned preMoveSkillId = 0;
    float preMoveSpeed = 0.0f;
};

} // namespace GAME
