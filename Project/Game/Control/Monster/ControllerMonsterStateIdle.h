#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// A monster at rest: it defends a living leader, else idles until its roam
// timer runs out and then wanders, patrols or roams. Every event gets the
// shared response, a request to talk too.
class ControllerMonsterStateIdle : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateIdle(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override { StartedRoaming(ms); }
    bool RequestConversation(uint32_t otherId) override { return DefaultRequestConversationResponse(otherId); }

protected:
    bool StartedRoaming(int ms);

private:
    int roamTimer = 0;
};

} // namespace GAME
