/*
 * Drives a character's particle and mesh effects through the character's own calls and checks when
 * an effect is attached, emitting, let go and destroyed. An add yields an id, and only a later
 * start by that id hangs the effect on the character. Stopping a particle effect ends its emission
 * at once, but the letting go waits for the manager's Update, whereas a mesh effect is let go by
 * the stop itself. The tests therefore call Update by hand where a particle effect is due to be
 * released. An id of 0 means no effect, after a failed add as well as after a removal.
 */
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Effects/FxMesh.h"
#include "Game/Creatures/PFxManager.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

constexpr const char* kAura = "Records/Fx/Aura.dbr";
constexpr const char* kHalo = "Records/Fx/Halo.dbr";
constexpr const char* kPFxBear = "Records/Creatures/PFxBear.dbr";

// A character's own effects, driven through the character as other code
// drives them. The particle effects have no particle file, so they have no
// particles in the air once they stop emitting.
class PFxManagerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kAura, {Text("Class", "EffectEntity")});
        records.Record(kHalo, {Text("Class", "FxMesh"), Text("attachPoint", "Target"), {"loop", true}});
        records.Record(kPFxBear, {Text("Class", "Character")});
        bear = PlaceCharacter(kPFxBear, Vec3(3, 0, 3));
        ASSERT_NE(bear, nullptr);
    }

    // Gives null once the manager has dropped the entry, which lets a test tell an effect that is
    // let go but kept from one that is forgotten. The pointer leads to the manager's own entry, so
    // look it up again after an Update instead of holding it.
    const PFxManager::Entry* ParticleEntry(unsigned id) const
    {
        const auto& entries = bear->GetPFxManager().GetParticleEffects();
        const auto found = entries.find(id);
        return found != entries.end() ? &found->second : nullptr;
    }

    // Skips slots that hold null, so the result can be lower than GetNumAttachedEntities.
    int AttachedToBear() const
    {
        int count = 0;
        for (int i = 0; i < bear->GetNumAttachedEntities(); ++i)
            count += bear->GetAttachedEntity(i) != nullptr ? 1 : 0;
        return count;
    }

    Character* bear = nullptr;
};

TEST_F(PFxManagerTest, AParticleEffectAttachesOnceAndStaysWhileRestarted)
{
    // The character may carry attachments of its own, so the test compares with this count and not
    // with 0.
    const int before = AttachedToBear();
    unsigned id = bear->AddParticleEffect(kAura, "Bone_Head");
    ASSERT_NE(id, 0u);
    auto* effect = ObjectManager::Get()->GetObject<EffectEntity>(id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), nullptr) << "added, not yet attached";

    bear->StartParticleEffect(id);
    bear->StartParticleEffect(id);
    EXPECT_EQ(AttachedToBear(), before + 1) << "started twice, attached once";
    EXPECT_EQ(effect->GetParent(), bear);
    EXPECT_TRUE(effect->GetAttachPoint() == Name::Create("Bone_Head"));
    EXPECT_TRUE(effect->IsEmitting());

    // Stopped and started again before an update: it never lets go.
    bear->StopParticleEffect(id);
    EXPECT_FALSE(effect->IsEmitting());
    bear->StartParticleEffect(id);
    bear->GetPFxManager().Update(16);
    EXPECT_EQ(effect->GetParent(), bear);
    EXPECT_TRUE(ParticleEntry(id)->emitting);

    // Stopped and left: let go once no particle is left, but kept.
    bear->StopParticleEffect(id);
    bear->GetPFxManager().Update(16);
    EXPECT_EQ(effect->GetParent(), nullptr);
    // The entry outlives the release with its attached flag cleared, which is what lets the same
    // id be started again below.
    ASSERT_NE(ParticleEntry(id), nullptr);
    EXPECT_FALSE(ParticleEntry(id)->attached);
    bear->StartParticleEffect(id);
    EXPECT_EQ(effect->GetParent(), bear) << "and hung on again when started";
}

TEST_F(PFxManagerTest, ARemovedParticleEffectIsLetGoThenDestroyedTheUpdateAfter)
{
    unsigned id = bear->AddParticleEffect(kAura, "");
    // The removal sets the caller's variable to 0, so a copy is needed to ask about the effect
    // afterwards.
    const unsigned kept = id;
    bear->StartParticleEffect(id);
    bear->RemoveParticleEffect(id);
    EXPECT_EQ(id, 0u) << "the caller's id is cleared";
    // The entry is still in the table at this point, so the start does find it and has to be
    // refused.
    bear->StartParticleEffect(kept);
    ASSERT_NE(ParticleEntry(kept), nullptr);
    EXPECT_FALSE(ParticleEntry(kept)->emitting) << "a removed effect does not start again";

    bear->GetPFxManager().Update(16);
    auto* effect = ObjectManager::Get()->GetObject<EffectEntity>(kept);
    ASSERT_NE(effect, nullptr) << "let go first";
    EXPECT_EQ(effect->GetParent(), nullptr);
    bear->GetPFxManager().Update(16);
    EXPECT_EQ(ObjectManager::Get()->GetObject(kept), nullptr) << "destroyed the update after";
    EXPECT_EQ(ParticleEntry(kept), nullptr);
}

TEST_F(PFxManagerTest, AMeshEffectHangsAtItsRecordsAttachPointWhileStarted)
{
    unsigned id = bear->AddMeshEffect(kHalo);
    ASSERT_NE(id, 0u);
    auto* halo = ObjectManager::Get()->GetObject<FxMesh>(id);
    ASSERT_NE(halo, nullptr);
    bear->StartMeshEffect(id);
    EXPECT_EQ(halo->GetParent(), bear);
    EXPECT_EQ(halo->GetAttachPoint(), "Target");
    // FxMesh has a GetAttachPoint of its own that compares as text, so the cast is needed to reach
    // the Name held by Entity.
    EXPECT_TRUE(static_cast<Entity*>(halo)->GetAttachPoint() == Name::Create("Target"));
    EXPECT_TRUE(halo->IsRunning());

    bear->StopMeshEffect(id);
    EXPECT_EQ(halo->GetParent(), nullptr);
    EXPECT_FALSE(halo->IsRunning());
    bear->StartMeshEffect(id);
    EXPECT_EQ(halo->GetParent(), bear);

    const unsigned kept = id;
    bear->RemoveMeshEffect(id);
    EXPECT_EQ(id, 0u);
    // No Update is needed here: a removed mesh effect is destroyed on the spot, even while it is
    // running.
    EXPECT_EQ(ObjectManager::Get()->GetObject(kept), nullptr);
    EXPECT_TRUE(bear->GetPFxManager().GetMeshEffects().empty());
}

TEST_F(PFxManagerTest, NamesThatMakeNoEffectOfTheirKindGiveNoId)
{
    // The last of these is a record that exists and makes an object, only not an effect.
    const char* const misses[] = {"", "Records/Fx/Missing.dbr", kPFxBear};
    for (const char* record : misses) {
        EXPECT_EQ(bear->AddParticleEffect(record, "Target"), 0u) << record;
        EXPECT_EQ(bear->AddMeshEffect(record), 0u) << record;
    }
    EXPECT_EQ(bear->AddParticleEffect(kHalo, ""), 0u) << "a mesh effect is no particle effect";
    EXPECT_EQ(bear->AddMeshEffect(kAura), 0u);
    // A refused add must not leave an entry behind either.
    EXPECT_TRUE(bear->GetPFxManager().GetParticleEffects().empty());
    EXPECT_TRUE(bear->GetPFxManager().GetMeshEffects().empty());
}

TEST_F(PFxManagerTest, AOneShotEffectHangsOnTheCharacterUntracked)
{
    const int before = AttachedToBear();
    bear->OneShotParticleEffect(kAura, "Target");
    EXPECT_EQ(AttachedToBear(), before + 1);
    EXPECT_TRUE(bear->GetPFxManager().GetParticleEffects().empty());
    for (int i = 0; i < bear->GetNumAttachedEntities(); ++i)
        if (auto* effect = DynamicCast<EffectEntity>(bear->GetAttachedEntity(i)); effect != nullptr) {
            // No id is kept to stop or remove it by, so the effect has to end its own life as a
            // child that deletes itself.
            EXPECT_TRUE(effect->IsSelfDeletingChild());
            EXPECT_TRUE(effect->IsEmitting());
        }
}

} // namespace
} // namespace GAME
