#pragma once

#include <map>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"

namespace GAME {

struct GameEvent_ScriptPoint;

// The Cyclops boss: woken, it walks to its scripted spot, roars (scattering
// the monsters around it) and charges the player in a bull run that
// tramples every hostile creature in its way; then it fights as a monster,
// and where a monster would go home it turns on the player again. Its
// script points come from script-point events that name it.
class ControllerCyclops : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerCyclops)

public:
    static constexpr float kRoarRadius = 25.0f;
    static constexpr float kTrampleRadius = 2.0f;
    static constexpr int kMusicFadeMs = 5000;

    ControllerCyclops();
    ~ControllerCyclops() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // Foes in sight add no anger to the Cyclops.
    float ProcessAngerTarget(Character&, int) override { return 0.0f; }

    bool GetScriptPoint(int index, WorldCoords& out) const;
    void OnScriptPoint(const GameEvent_ScriptPoint& event);
    void PlayBossMusic();
    void SetPlayerFocused(bool focused) { playerFocused = focused; }
    bool IsPlayerFocused() const { return playerFocused; }
    const std::string& GetPostRoarMusic() const { return postRoarMusic; }

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;

private:
    // Receives the script-point events while its controller lives.
    class ScriptPointHandler : public EventHandlerInterface
    {
    public:
        explicit ScriptPointHandler(ControllerCyclops* owner);
        ~ScriptPointHandler() override;

        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "ControllerCyclops"; }

    private:
        ControllerCyclops* owner;
    };

    bool playerFocused = false;
    std::map<int, WorldCoords> scriptPoints;
    std::string postRoarMusic;
    ScriptPointHandler scriptPointHandler{this};
};

using CyclopsState = ControllerMonsterState<ControllerCyclops, Monster>;

// At rest as any monster until woken.
class ControllerCyclopsStateIdle : public ControllerMonsterStateIdle
{
public:
    explicit ControllerCyclopsStateIdle(ControllerMonster* controller) : ControllerMonsterStateIdle(controller) {}

    void OnBegin() override { Idle(); }
    void OnUpdate(int) override {}
    void WakeUp(uint32_t characterId) override;
};

// The walk to script point 0, then the bull run.
class ControllerCyclopsStateScriptedMove : public CyclopsState
{
public:
    explicit ControllerCyclopsStateScriptedMove(ControllerCyclops* controller) : CyclopsState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override { BullRun(); }

private:
    void BullRun();
};

// The roar first (a temporary state), then the charge at the player.
class ControllerCyclopsStateBullRun : public CyclopsState
{
public:
    explicit ControllerCyclopsStateBullRun(ControllerCyclops* controller) : CyclopsState(controller) {}

    void OnBegin() override;
    void OnEnd() override { GetController()->SetPlayerFocused(false); }
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    bool HasRoared() const { return roared; }

private:
    bool roared = false;
};

// The roar: foe monsters around panic; the boss music follows.
class ControllerCyclopsStateRoar : public CyclopsState
{
public:
    explicit ControllerCyclopsStateRoar(ControllerCyclops* controller) : CyclopsState(controller) {}

    void OnBegin() override;
    void OnEnd() override { GetController()->PlayBossMusic(); }
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

// Where a monster would go home, the Cyclops turns on the player.
class ControllerCyclopsStateReturn : public CyclopsState
{
public:
    explicit ControllerCyclopsStateReturn(ControllerCyclops* controller) : CyclopsState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

} // namespace GAME
