/*
 * Turns the calls a controller receives into lines of text, so a test can compare a whole sequence
 * of them with expected strings. There are two recorders, one on the plain character controller
 * and one on the AI controller, and they share the attaching and formatting helpers here. Some
 * overrides only record, and so replace the base behaviour; others run the ControllerAI version
 * first and then record. Each entry goes to the end of calls, so the list keeps the order of
 * recording.
 */
#include "Support/Game/RecordingControllers.h"

#include <cstdio>

#include "Engine/Core/Name.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/ProjectileInfo.h"

namespace GAME {

GAME_REGISTER_CLASS(RecordingControllerBase, ControllerBaseCharacter)
GAME_REGISTER_CLASS(RecordingControllerAI, ControllerAI)

namespace {

// The class name has to be the one Recorder is registered under; an object of another type fails
// the cast and gives null, before the character is touched.
template <class Recorder>
Recorder* Attach(Character& character, const char* className)
{
    auto* controller = DynamicCast<Recorder>(ObjectManager::Get()->CreateObjectFromClassName(className));
    if (controller == nullptr)
        return nullptr;
    controller->AttachParent(character.GetObjectId());
    character.SetControllerId(controller->GetObjectId());
    return controller;
}

// std::to_string would print a bool as 1 or 0; the entries spell it out.
std::string Flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// The event appears as its hash, not its text, so an expected entry is best built by passing the
// same Name through this function.
std::string EventText(const Name& event)
{
    return "HandleEvent(" + std::to_string(event.Hash()) + ")";
}

namespace {

// Only the caster and the surface number are kept: caster 7 on surface 2 gives
// "ProjectileCollisionCallback(7,2)". Other collision details do not show in the log.
std::string CollisionText(const ProjectileInfo& info, const CollisionData& data)
{
    return "ProjectileCollisionCallback(" + std::to_string(info.casterId) + "," +
           std::to_string(static_cast<unsigned>(data.surface)) + ")";
}

} // namespace

std::string PointText(const WorldVec3& point)
{
    // Only the position within the region is printed, so equal coordinates in two regions give the
    // same text.
    const Vec3& p = point.GetRegionPosition();
    char text[64];
    // %g drops trailing zeros and keeps six significant digits: (1.5, 0, -2) gives "1.5,0,-2", and
    // 1234.567 gives "1234.57". A finite float takes at most 12 characters, so three with two
    // commas need 38 and fit the buffer.
    std::snprintf(text, sizeof(text), "%g,%g,%g", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

RecordingControllerBase* RecordingControllerBase::AttachTo(Character& character)
{
    return Attach<RecordingControllerBase>(character, "RecordingControllerBase");
}

// The base is not called, so the event is noted but has no effect on the controller.
void RecordingControllerBase::HandleEvent(const Name& event)
{
    calls.push_back(EventText(event));
}

void RecordingControllerBase::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data)
{
    calls.push_back(CollisionText(info, data));
}

RecordingControllerAI* RecordingControllerAI::AttachTo(Character& character)
{
    return Attach<RecordingControllerAI>(character, "RecordingControllerAI");
}

void RecordingControllerAI::HandleEvent(const Name& event)
{
    calls.push_back(EventText(event));
}

void RecordingControllerAI::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data)
{
    calls.push_back(CollisionText(info, data));
}

void RecordingControllerAI::Teleport(const WorldCoords& where)
{
    // Recorded only: the AI controller's own teleport does not run.
    calls.push_back("Teleport(" + PointText(where.GetOrigin()) + ")");
}

void RecordingControllerAI::AllowDualWieldWeapons(bool allow)
{
    // The base runs first, so the setting really takes effect, and anything the base call itself
    // records comes earlier in the list.
    ControllerAI::AllowDualWieldWeapons(allow);
    calls.push_back("AllowDualWieldWeapons(" + Flag(allow) + ")");
}

void RecordingControllerAI::RequestMove(unsigned requesterId, const WorldVec3& point)
{
    // The request stops here, so no move starts from it.
    calls.push_back("RequestMove(" + std::to_string(requesterId) + "," + PointText(point) + ")");
}

void RecordingControllerAI::QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                                             bool allowInterruptions)
{
    // The command is carried out as well as recorded. Tag "go", target 5, point (1, 0, 2) and true
    // give "QuestCommandMove(go,5,1,0,2,true)"; the point adds three values of its own to the
    // list.
    ControllerAI::QuestCommandMove(tag, targetId, point, allowInterruptions);
    calls.push_back("QuestCommandMove(" + tag + "," + std::to_string(targetId) + "," + PointText(point) + "," +
                    Flag(allowInterruptions) + ")");
}

void RecordingControllerAI::QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    ControllerAI::QuestCommandWalk(targetId, point, allowInterruptions);
    calls.push_back("QuestCommandWalk(" + std::to_string(targetId) + "," + PointText(point) + "," +
                    Flag(allowInterruptions) + ")");
}

void RecordingControllerAI::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                                      bool allowInterruptions)
{
    ControllerAI::QuestCommandPlayAnimation(tag, type, looping, allowInterruptions);
    // The animation type is written as its enum number, so renumbering the enum changes the
    // expected text.
    calls.push_back("QuestCommandPlayAnimation(" + tag + "," + std::to_string(static_cast<int>(type)) + "," +
                    Flag(looping) + "," + Flag(allowInterruptions) + ")");
}

void RecordingControllerAI::QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned value,
                                                 bool allowInterruptions)
{
    ControllerAI::QuestCommandUseSkill(skillId, targetId, value, allowInterruptions);
    calls.push_back("QuestCommandUseSkill(" + std::to_string(skillId) + "," + std::to_string(targetId) + "," +
                    std::to_string(value) + "," + Flag(allowInterruptions) + ")");
}

void RecordingControllerAI::QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    ControllerAI::QuestCommandOrient(targetId, point, allowInterruptions);
    calls.push_back("QuestCommandOrient(" + std::to_string(targetId) + "," + PointText(point) + "," +
                    Flag(allowInterruptions) + ")");
}

} // namespace GAME
