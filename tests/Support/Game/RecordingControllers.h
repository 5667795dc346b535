/*
 * Two recording controllers turn the hooks a character calls into lines of text, so that a test
 * can compare a whole sequence of hooks as plain strings. AttachTo puts a recorder on a character;
 * from then on each noted hook appends one entry to that recorder's own public list, which the
 * test reads. The bodies written out here do not call their base class, so a hook handled by them
 * has no effect beyond the note. The one question among the hooks, whether death updates are
 * needed, is answered from a flag the test sets and leaves no entry.
 */
#pragma once

#include <string>
#include <vector>

#include "Game/Control/ControllerAI.h"

namespace GAME {

// A forward declaration is enough, since this header only takes a Character by reference.
class Character;

// Character controllers that note every hook a character hands them, as
// "Name(arguments)", in the order they come. The base one is only a
// ControllerBaseCharacter, so hooks that need a richer kind pass it by.
class RecordingControllerBase : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(RecordingControllerBase)

public:
    // A new one, registered with the object manager and driving the character.
    static RecordingControllerBase* AttachTo(Character& character);

    void HandleEvent(const Name& event) override;
    // The step length is part of the text, so a 16 ms step is logged as "Update(16)" and a test
    // must expect the exact step.
    void Update(int ms) override { calls.push_back("Update(" + std::to_string(ms) + ")"); }
    void LowHealth() override { calls.push_back("LowHealth()"); }
    void EndOfPathReached() override { calls.push_back("EndOfPathReached()"); }
    void LostSlot() override { calls.push_back("LostSlot()"); }
    void ProjectileNotification(uint32_t id) override
    {
        calls.push_back("ProjectileNotification(" + std::to_string(id) + ")");
    }
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) override;

    // Nothing in this header empties the list, so a test that checks a later phase has to clear it
    // first.
    std::vector<std::string> calls;
};

// Shares no code with the recorder above, so a change to the wording of a common hook has to be
// made in both classes to keep their logs comparable.
class RecordingControllerAI : public ControllerAI
{
    GAME_DECLARE_CLASS(RecordingControllerAI)

public:
    static RecordingControllerAI* AttachTo(Character& character);

    void HandleEvent(const Name& event) override;
    void Update(int ms) override { calls.push_back("Update(" + std::to_string(ms) + ")"); }
    bool NeedsDeathUpdate() const override { return needsDeathUpdate; }
    void DeathUpdate(int ms) override { calls.push_back("DeathUpdate(" + std::to_string(ms) + ")"); }
    void LowHealth() override { calls.push_back("LowHealth()"); }
    void EndOfPathReached() override { calls.push_back("EndOfPathReached()"); }
    void LostSlot() override { calls.push_back("LostSlot()"); }
    void ProjectileNotification(uint32_t id) override
    {
        calls.push_back("ProjectileNotification(" + std::to_string(id) + ")");
    }
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) override;
    void Teleport(const WorldCoords& where) override;
    void AllowDualWieldWeapons(bool allow) override;
    void CharacterIsDying() override { calls.push_back("CharacterIsDying()"); }
    void CharacterIsDead() override { calls.push_back("CharacterIsDead()"); }
    void UnderAttack(uint32_t attackerId) override { calls.push_back("UnderAttack(" + std::to_string(attackerId) + ")"); }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override
    {
        // The ally comes first and the comma has no space after it: ally 7 hit by attacker 9 reads
        // "AllyAttacked(7,9)".
        calls.push_back("AllyAttacked(" + std::to_string(allyId) + "," + std::to_string(attackerId) + ")");
    }
    void TeamChanged() override { calls.push_back("TeamChanged()"); }
    void GoToIdleState() override { calls.push_back("GoToIdleState()"); }
    void RequestAttack(unsigned requesterId, unsigned targetId) override
    {
        calls.push_back("RequestAttack(" + std::to_string(requesterId) + "," + std::to_string(targetId) + ")");
    }
    void RequestMove(unsigned requesterId, const WorldVec3& point) override;
    void QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                          bool allowInterruptions) override;
    void QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions) override;
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                   bool allowInterruptions) override;
    void QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned value, bool allowInterruptions) override;
    void QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions) override;

    // Read afresh at every NeedsDeathUpdate call, so a test may switch it in the middle of a
    // scene.
    bool needsDeathUpdate = false;
    std::vector<std::string> calls;
};

// How the recorders write an animation event (names are digests).
std::string EventText(const Name& event);

// "x,y,z" of a point in its region, as the recorders write points.
std::string PointText(const WorldVec3& point);

} // namespace GAME
