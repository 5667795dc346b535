/*
 * Fires quest actions for sounds, screen effects, teleports and the time of day, and checks what
 * each one leaves behind. Tests load an action from quest-file keys and mostly call Fire on it
 * directly, with no condition involved. Sounds are read from the play list of
 * WorldObjectSceneSound, screen effects and teleports from event recorders that must exist before
 * the firing, and time from the engine's ambiance manager. Actions that name an entity may stay
 * pending until that entity is announced.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEvents.h"
#include "Support/EntityTestPeer.h"
#include "WorldObjectScene.h"

namespace GAME {
namespace {

constexpr const char* kBell = "Records/Sounds/Bell.dbr";
constexpr const char* kHorn = "Records/Sounds/Horn.dbr";

class PresentationActionsTest : public WorldObjectScene
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WorldObjectScene::SetUp());
        records.Record(kBell, {Text("Class", "WorldObjectSceneSound")});
        // Only force2d tells the horn from the bell, so the different outcomes of the
        // positioned-sound tests come from that flag.
        records.Record(kHorn, {Text("Class", "WorldObjectSceneSound"), {"force2d", true}});
        // A record whose class is not a sound, for the case in which nothing may play.
        records.Record("Records/Items/Ring.dbr", {Text("Class", "ItemRelic")});
        // The records are mounted after the last one is added and before any test loads an action
        // that names them.
        ASSERT_TRUE(records.Mount());
    }
    TriggerAction* Load(const char* className, const QuestKeys& keys)
    {
        // Each call loads a new trigger and hands out its first action, so state such as a pending
        // flag is not shared between calls.
        return LoadActionTrigger(className, keys)->GetActionAtIdx(0);
    }
    // A registered entity named so, placed in the scene's world at (x, 0, z).
    uint32_t Place(const char* className, const std::string& name, float x, float z)
    {
        auto* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName(className));
        EXPECT_NE(entity, nullptr);
        // The name has to equal the entity key of the action under test, or the action would not
        // find this object.
        entity->SetObjectName(name);
        // Out of any region: only the position matters to a sound.
        EntityTestPeer::SetCoords(*entity, WorldCoords(nullptr, Coords::FromOrigin(Vec3(x, 0.0f, z))));
        return entity->GetObjectId();
    }
};

TEST_F(PresentationActionsTest, ASoundEffectIsMadeOnceAndHeardOnlyByACharacterTarget)
{
    auto& sound = *dynamic_cast<Action_PlaySoundEffect*>(Load("Action_PlaySoundEffect", {{"soundEffect", std::string(kBell)}}));
    // Counted after the action is loaded, so the single extra object seen later is the sound and
    // not part of the trigger.
    const size_t before = ObjectManager::Get()->GetNumObjects();
    // With target 0 there is no character to hear it: the sound object is created, which raises
    // the count by one, but nothing is played.
    sound.Fire(0, false);
    EXPECT_TRUE(WorldObjectSceneSound::Plays().empty()) << "a trigger of the world alone";
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before + 1) << "the sound is made and kept";
    // Two firings at the hero give two plays from one object, so the count stays at before + 1.
    sound.Fire(me, false);
    sound.Fire(me, false);
    EXPECT_EQ(WorldObjectSceneSound::Plays(), (std::vector<std::string>{"2d", "2d"}));
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before + 1) << "made once";

    // A record of another class makes no sound and plays nothing.
    Load("Action_PlaySoundEffect", {{"soundEffect", std::string("Records/Items/Ring.dbr")}})->Fire(me, false);
    // Still the two plays of the bell; the firing with the ring's record added none.
    EXPECT_EQ(WorldObjectSceneSound::Plays().size(), 2u);
}

TEST_F(PresentationActionsTest, APositionedSoundWaitsForItsEntityThenPlaysWhereItIs)
{
    auto& bell = *dynamic_cast<Action_Play3DSound*>(
            Load("Action_Play3DSound", {{"entity", std::string("Records/Npcs/Bellman.dbr")}, {"soundEffect", std::string(kBell)}}));
    // The hero is a valid target, yet the action waits: a sound that is not forced 2-D takes its
    // place from the named entity.
    bell.Fire(me, false);
    EXPECT_TRUE(bell.IsPendingFire()) << "the bellman's region is not loaded";
    EXPECT_TRUE(WorldObjectSceneSound::Plays().empty());
    const uint32_t bellman = Place("FixedItem", "Records/Npcs/Bellman.dbr", 12.0f, 34.0f);
    // The announcement completes the pending firing with no second Fire call. The play is recorded
    // at 12,34, the bellman's x and z, and not at the hero who was the target.
    AnnounceEntity("Records/Npcs/Bellman.dbr", bellman);
    EXPECT_FALSE(bell.IsPendingFire());
    EXPECT_EQ(WorldObjectSceneSound::Plays(), (std::vector<std::string>{"3d 12,34"}));
}

TEST_F(PresentationActionsTest, AForced2DSoundPlaysAtItsTargetEvenWithoutItsEntity)
{
    // The target gets a position of its own, so that the recorded 5,6 can be traced to it and to
    // nothing else.
    const uint32_t hero = Place("FixedItem", "Records/Heroes/Target.dbr", 5.0f, 6.0f);
    auto& horn = *dynamic_cast<Action_Play3DSound*>(
            Load("Action_Play3DSound", {{"entity", std::string("Records/Npcs/Absent.dbr")}, {"soundEffect", std::string(kHorn)}}));
    horn.Fire(hero, false);
    EXPECT_FALSE(horn.IsPendingFire());
    // The entity is never placed, so the position can only be the target's; the play is still
    // recorded as 3d even though the record forces 2-D.
    EXPECT_EQ(WorldObjectSceneSound::Plays(), (std::vector<std::string>{"3d 5,6"}));

    // Not forced 2-D: the same firing waits for the named entity.
    auto& bell = *dynamic_cast<Action_Play3DSound*>(
            Load("Action_Play3DSound", {{"entity", std::string("Records/Npcs/Absent.dbr")}, {"soundEffect", std::string(kBell)}}));
    bell.Fire(hero, false);
    EXPECT_TRUE(bell.IsPendingFire());
}

TEST_F(PresentationActionsTest, ScreenFadeSendsMillisecondsInBlack)
{
    // The recorder is made before the firing because it can only hear events sent while it exists.
    WorldObjectSceneEvents<GameEvent_ScreenFade> fades(kScreenFadeEventId);
    Load("Action_ScreenFade", {{"fadeInOutInSecs", 1.5f}, {"blackoutInSecs", 0.25f}})->Fire(me, false);
    ASSERT_EQ(fades.heard.size(), 1u);
    // Seconds become whole milliseconds: 1.5 s gives 1500 and 0.25 s gives 250.
    EXPECT_EQ(fades.heard[0].fadeMilliseconds, 1500);
    EXPECT_EQ(fades.heard[0].blackoutMilliseconds, 250);
    // Both colours of the fade are checked. Channels that add up to 0 mean black as long as none
    // is negative, and alpha 1 makes it opaque.
    for (const Color& color : {fades.heard[0].color, fades.heard[0].secondColor}) {
        EXPECT_FLOAT_EQ(color.red + color.green + color.blue, 0.0f);
        EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    }
}

struct ShakeCase
{
    int duration;
    int amplitude;
    bool sent;
};

TEST_F(PresentationActionsTest, AScreenShakeNeedsBothItsDurationAndItsAmplitude)
{
    // One row with both values set and one for each value at zero; a zero in either is enough to
    // send nothing.
    const std::vector<ShakeCase> cases = {{250, 4, true}, {0, 4, false}, {250, 0, false}};
    for (const ShakeCase& row : cases) {
        // Gives each row its own trace number: 25004, 4 and 25000.
        SCOPED_TRACE(row.duration * 100 + row.amplitude);
        // A new recorder for each row, so the count starts from zero and an earlier shake is not
        // counted again.
        WorldObjectSceneEvents<GameEvent_CameraShake> shakes(kCameraShakeEventId);
        Load("Action_ScreenShake", {{"duration", row.duration}, {"amplitude", row.amplitude}})->Fire(me, false);
        ASSERT_EQ(shakes.heard.size(), row.sent ? 1u : 0u);
        if (row.sent) {
            EXPECT_FLOAT_EQ(shakes.heard[0].durationMs, 250.0f);
            EXPECT_FLOAT_EQ(shakes.heard[0].amplitude, 4.0f);
            EXPECT_EQ(shakes.heard[0].sourceId, me);
        }
    }
}

TEST_F(PresentationActionsTest, TeleportAsksTheProgramToMoveThePlayerWithinARegion)
{
    WorldObjectSceneEvents<GameEvent_TeleportPlayer> teleports(kTeleportPlayerEventId);
    // The three coordinates differ from one another, one being negative, so a swapped axis or a
    // lost sign would show.
    Load("Action_TeleportPlayer", {{"xCoord", 1.5f}, {"yCoord", -2.0f}, {"zCoord", 0.25f}, {"regionId", 4}})->Fire(me, false);
    ASSERT_EQ(teleports.heard.size(), 1u);
    EXPECT_FLOAT_EQ(teleports.heard[0].x, 1.5f);
    EXPECT_FLOAT_EQ(teleports.heard[0].y, -2.0f);
    EXPECT_FLOAT_EQ(teleports.heard[0].z, 0.25f);
    EXPECT_EQ(teleports.heard[0].regionId, 4);
}

TEST_F(PresentationActionsTest, TheTimeOfDayIsSetAndFrozenOrLeftRunning)
{
    AmbianceManager* ambiance = engine->GetAmbianceManager();
    ASSERT_NE(ambiance, nullptr);
    Load("Action_SetTimeOfDay", {{"timeOfDay", 21.5f}, {"enableTimeProgression", 0}})->Fire(me, false);
    EXPECT_FLOAT_EQ(ambiance->GetTime(), 21.5f);
    EXPECT_FALSE(ambiance->IsTimeEnabled());
    // Time is pushed forward while progression is off; the clock has to remain at 21.5.
    ambiance->Update(60000);
    EXPECT_FLOAT_EQ(ambiance->GetTime(), 21.5f) << "frozen";
    // The second action undoes the freeze of the first as well as setting the hour, so a stopped
    // clock can be started again by the same kind of action.
    Load("Action_SetTimeOfDay", {{"timeOfDay", 6.0f}, {"enableTimeProgression", 1}})->Fire(me, false);
    EXPECT_FLOAT_EQ(ambiance->GetTime(), 6.0f);
    EXPECT_TRUE(ambiance->IsTimeEnabled());
}

TEST_F(PresentationActionsTest, DescriptionsNameThePlaylistsSoundsAndNumbers)
{
    // The names lose their folder and extension, so M/Forest.dbr reads Forest. An empty playlist
    // reads [empty], and the hour 6.5 is printed without trailing zeros. The fade-out and
    // screen-fade texts leave their numbers out.
    const std::vector<std::pair<std::pair<const char*, QuestKeys>, const char*>> cases = {
            {{"Action_LoadAmbientPlaylist", {{"playlist", std::string("M/Forest.dbr")}}}, "Load Ambient Playlist {BForest}"},
            {{"Action_LoadMusicPlaylist", {{"playlist", std::string()}}}, "Load Music Playlist {B[empty]}"},
            {{"Action_LoadEventMusic", {{"playlist", std::string("M/Boss.dbr")}}}, "Play Music Event {BBoss}"},
            {{"Action_FadeOutEventMusic", {{"timeInSecs", 2.0f}}}, "Fade Out Event Music"},
            {{"Action_PlaySoundEffect", {{"soundEffect", std::string("S/Bell.dbr")}}}, "Play Sound Effect {BBell}"},
            {{"Action_ScreenFade", {{"fadeInOutInSecs", 1.0f}, {"blackoutInSecs", 1.0f}}}, "Screen Fade"},
            {{"Action_SetTimeOfDay", {{"timeOfDay", 6.5f}, {"enableTimeProgression", 1}}}, "Set Time Of Day to {B6.5} Hour"},
    };
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(text);
        // Compares the characters; a comparison of the two pointers would say nothing about the
        // text.
        EXPECT_STREQ(Load(action.first, action.second)->GetDescription(), text);
    }
}

} // namespace
} // namespace GAME
