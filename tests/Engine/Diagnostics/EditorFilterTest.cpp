/*
 * Drives the editor filter, which hides registered objects by category, with a fake clock the
 * tests move by hand. Objects are registered by id under a category, categories are switched on or
 * off, and the entities change only when a sync finds that enough time has passed. The fixture
 * therefore starts the time system before it fetches the filter, and takes the filter down before
 * the entities and their manager.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/World/Entity.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Support/FakeClock.h"

namespace GAME {

namespace {

constexpr int kLights = 4;
constexpr int kSounds = 2;

class EditorFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeTimeSystem();
        filter = EditorFilter::Get();
    }

    void TearDown() override
    {
        EditorFilter::Destroy();
        // Tests that make no entity may leave the object manager uncreated, so this asks first
        // instead of calling it up only to destroy it.
        if (Singleton<ObjectManager>::HasInstantiated())
        {
            for (Entity* entity : {light, sound})
            {
                if (entity != nullptr)
                    Objects().DestroyObjectEx(entity, __FILE__, __LINE__);
            }
            Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
            Singleton<ObjectManager>::Destroy();
        }
        ResetTimeSystem();
    }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

    Entity* NewEntity() { return DynamicCast<Entity>(Objects().CreateObjectFromClassName("Entity")); }

    // Time moves on by a frame, then the editor syncs.
    void SyncAfter(int64_t milliseconds)
    {
        // The order matters: the time system must take in the new clock reading before Sync can
        // see it.
        clock.Advance(milliseconds);
        UpdateTime();
        filter->Sync();
    }

    FakeClock clock;
    EditorFilter* filter = nullptr;
    Entity* light = nullptr;
    Entity* sound = nullptr;
};

TEST_F(EditorFilterTest, OnlyTheSevenCategoriesExistAndAllOrNoneFollowThem)
{
    EXPECT_TRUE(filter->GetFilterNone());
    EXPECT_FALSE(filter->GetFilterAll());

    // Unknown categories are never added.
    for (int unknown : {0, 8, 9, -1})
    {
        filter->SetFilter(unknown, true);
        EXPECT_FALSE(filter->GetFilter(unknown)) << unknown;
    }
    EXPECT_TRUE(filter->GetFilterNone());

    for (int category = 1; category <= 6; ++category)
        filter->SetFilter(category, true);
    // With six of the seven on, both All and None must be false, so neither is just the other's
    // opposite.
    EXPECT_FALSE(filter->GetFilterAll()) << "six of seven";
    EXPECT_FALSE(filter->GetFilterNone());
    filter->SetFilter(7, true);
    EXPECT_TRUE(filter->GetFilterAll());

    filter->SetFilterNone();
    EXPECT_TRUE(filter->GetFilterNone());
    EXPECT_FALSE(filter->GetFilter(kLights));
    filter->SetFilterAll();
    EXPECT_TRUE(filter->GetFilterAll());
    EXPECT_TRUE(filter->GetFilter(kLights));
}

TEST_F(EditorFilterTest, SyncAppliesCategoriesOnlyOnceMoreThan500MsHavePassed)
{
    light = NewEntity();
    sound = NewEntity();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(sound, nullptr);
    filter->AddFilterObject(light->GetObjectId(), kLights);
    filter->AddFilterObject(sound->GetObjectId(), kSounds);
    filter->SetFilter(kLights, true);

    // 200 + 300 = 500 ms does not start a pass; the next call brings the sum to 501 and does.
    SyncAfter(200);
    SyncAfter(300);
    EXPECT_TRUE(light->IsVisible()) << "500 ms are not yet more than 500";
    EXPECT_FALSE(filter->IsObjectFiltered(light->GetObjectId()));

    SyncAfter(1);
    EXPECT_FALSE(light->IsVisible());
    EXPECT_TRUE(filter->IsObjectFiltered(light->GetObjectId()));
    // The sound is registered too, but its category is still off, so the pass leaves it visible.
    EXPECT_TRUE(sound->IsVisible());
    EXPECT_FALSE(filter->IsObjectFiltered(sound->GetObjectId()));

    // The timer restarted at that pass.
    filter->SetFilter(kLights, false);
    // Switching the category off shows nothing by itself: the light stays hidden at 500 ms after
    // the last pass and returns at 501.
    SyncAfter(500);
    EXPECT_FALSE(light->IsVisible());
    SyncAfter(1);
    EXPECT_TRUE(light->IsVisible());
    EXPECT_FALSE(filter->IsObjectFiltered(light->GetObjectId()));
}

TEST_F(EditorFilterTest, RegistrationsAreKeptPerIdWithTheirLatestCategory)
{
    // No entities exist for these ids: the applied state is tracked all the same.
    filter->AddFilterObject(0, kLights);
    filter->AddFilterObject(41, kSounds);
    // Only category 4 gets switched on below, so 41 ends up filtered only if this second
    // registration replaces the first, under category 2.
    filter->AddFilterObject(41, kLights);
    filter->AddFilterObject(42, kLights);
    filter->RemoveFilterObject(42);
    filter->SetFilter(kLights, true);
    SyncAfter(501);

    EXPECT_FALSE(filter->IsObjectFiltered(0)) << "id 0 is never registered";
    EXPECT_TRUE(filter->IsObjectFiltered(41)) << "registered again with the second category";
    EXPECT_FALSE(filter->IsObjectFiltered(42)) << "removed";

    // Registering again starts from not filtered, so the next pass hides it again.
    filter->AddFilterObject(41, kLights);
    EXPECT_FALSE(filter->IsObjectFiltered(41));
    SyncAfter(501);
    EXPECT_TRUE(filter->IsObjectFiltered(41));
}

} // namespace

} // namespace GAME
