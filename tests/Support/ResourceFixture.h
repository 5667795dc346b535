#pragma once

#include <gtest/gtest.h>

#include "Engine/Graphics/ResourceLoader.h"
#include "Support/FakeClock.h"
#include "Support/TestResource.h"

namespace GAME {

// A loader reading the test's files and a manager of test resources, on a
// clock the test moves; the thread fences and the time system start afresh.
class ResourceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    FakeClock clock;
    TestResourceFrameCount frames;
    TestResourceLog log;
    TestResourceFiles files;
    ResourceLoader loader;
    TestResourceManager manager{&loader, &log};
};

} // namespace GAME
