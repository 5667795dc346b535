#pragma once

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// Every character's own death: the Die animation, or the body falls as a rag
// doll; finished when the animation ends or the rag doll comes to rest.
class DefaultDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;

    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void ExternalEvent(const Name& event, unsigned flags) override;
    void Finish() override;
    void PostProcess() override;
    void Reset() override;
    bool IsOverideAllowed() const override { return true; }

    bool WillHideAtPostProcess() const { return hideAtPostProcess; }

private:
    bool hideAtPostProcess = false;
};

} // namespace GAME
