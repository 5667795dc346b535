/*
 * Checks how AuraManager attaches entities made from records to an owner and ends them again.
 * AddAura returns an object id, or 0 when nothing was made; the tests follow that id through the
 * owner's attached entities and ObjectManager. An aura leaves during Update, either because its
 * time has run out or because RemoveAura was called earlier. The character world has to be set up
 * before the owner is placed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AuraManager.h"
#include "Game/Characters/Character.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

class AuraManagerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Effects/Glow.dbr", {{"Class", std::string("Entity")}});
        records.Record("Records/Effects/NotAnEntity.dbr", {{"Class", std::string("Controller")}});
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Character")}});
        owner = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1));
        ASSERT_NE(owner, nullptr);
    }

    bool Attached(uint32_t id) const
    {
        for (int i = 0; i < owner->GetNumAttachedEntities(); ++i)
            if (const Entity* child = owner->GetAttachedEntity(i); child != nullptr && child->GetObjectId() == id)
                return true;
        return false;
    }

    bool Exists(uint32_t id) const
    {
        Object* object = ObjectManager::Get()->GetObject(id);
        // An object waiting on the deleted list may still be found by id, so being found isn't
        // enough to exist.
        return object != nullptr && !ObjectManager::Get()->IsObjectOnDeletedList(object);
    }

    Character* owner = nullptr;
    AuraManager auras;
};

TEST_F(AuraManagerTest, TimedAurasEndWhenTheirTimeIsNoLongerAboveZero)
{
    struct Case
    {
        bool permanent;
        int seconds;
        std::vector<int> updates;
        int endsAfter;  // -1: never
    };
    // Seconds turn into milliseconds: 2 s less 1500 and 500 leaves 0 and ends, while 1500 and 499
    // leave 1 ms, which takes a third update. An aura of 0 s lasts until the first update, even
    // one of 0 ms, and a permanent one ignores its 5 s.
    const Case cases[] = {
        {false, 2, {1500, 500}, 2},
        {false, 2, {1500, 499, 1}, 3},
        {false, 0, {0}, 1},
        {true, 5, {100000, 100000}, -1},
    };
    for (const Case& c : cases) {
        const uint32_t id = auras.AddAura(*owner, "Records/Effects/Glow.dbr", c.permanent, c.seconds);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(Attached(id));
        int step = 0;
        for (int ms : c.updates) {
            auras.Update(*owner, ms);
            ++step;
            const bool ended = c.endsAfter != -1 && step >= c.endsAfter;
            EXPECT_EQ(auras.GetAuras().empty(), ended) << c.seconds << " s, update " << step;
            EXPECT_EQ(Attached(id), !ended);
            EXPECT_EQ(Exists(id), !ended);
        }
        // The cases share one manager, so an aura left over would make the empty() check of a
        // later case fail.
        auras.Clear(*owner);
    }
}

TEST_F(AuraManagerTest, RemovingEndsAurasAtTheNextUpdate)
{
    const uint32_t permanent = auras.AddAura(*owner, "Records/Effects/Glow.dbr", true, 5);
    auras.RemoveAura(permanent);
    EXPECT_EQ(auras.GetAuras().size(), 1u) << "nothing detached at once";
    // An update of 0 ms uses up no time, so it is the removal that ends the aura.
    auras.Update(*owner, 0);
    EXPECT_TRUE(auras.GetAuras().empty());

    // By record name: every aura of that record.
    const uint32_t first = auras.AddAura(*owner, "Records/Effects/Glow.dbr", true, 0);
    // One permanent and one with 60 s left: neither would end by itself here, and one name has to
    // remove both.
    const uint32_t second = auras.AddAura(*owner, "Records/Effects/Glow.dbr", false, 60);
    auras.RemoveAura(std::string("records/effects/glow.dbr"));
    auras.Update(*owner, 0);
    EXPECT_EQ(auras.GetAuras().size(), 2u) << "names compare exactly";
    auras.RemoveAura(std::string("Records/Effects/Glow.dbr"));
    auras.Update(*owner, 0);
    EXPECT_TRUE(auras.GetAuras().empty());
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
}

TEST_F(AuraManagerTest, RecordsThatMakeNoEntityAddNothing)
{
    EXPECT_EQ(auras.AddAura(*owner, "", true, 1), 0u);
    EXPECT_EQ(auras.AddAura(*owner, "Records/Effects/NotAnEntity.dbr", true, 1), 0u);
    EXPECT_EQ(auras.AddAura(*owner, "Records/Effects/Missing.dbr", true, 1), 0u);
    EXPECT_TRUE(auras.GetAuras().empty());
    EXPECT_EQ(owner->GetNumAttachedEntities(), 0);
}

TEST_F(AuraManagerTest, AnAuraDestroyedElsewhereStillLeavesNormally)
{
    const uint32_t id = auras.AddAura(*owner, "Records/Effects/Glow.dbr", false, 1);
    owner->Detach(ObjectManager::Get()->GetObject<Entity>(id));
    ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(id), __FILE__, __LINE__);
    // Finishes the destruction now, so that the id finds nothing when Update ends the aura after
    // its 1 s.
    ObjectManager::Get()->DestroyPendingObjects(100);
    auras.Update(*owner, 1000);
    EXPECT_TRUE(auras.GetAuras().empty());
}

} // namespace
} // namespace GAME
