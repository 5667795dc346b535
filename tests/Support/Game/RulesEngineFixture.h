#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"

namespace GAME {

// An initialised engine with a game engine of the test's own as the rules
// (difficulty, generators, records), and records the test writes.
class RulesEngineFixture : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        rulesOwned = std::make_unique<GameEngine>();
        gGameEngine = rulesOwned.get();
    }
    void TearDown() override
    {
        gGameEngine = nullptr;
        rulesOwned.reset();
        InitializedEngineFixture::TearDown();
    }

    std::unique_ptr<GameEngine> rulesOwned;
};

} // namespace GAME
