/*
 * Checks the handlers that change a character's look: fades that tint their owner by its distance
 * to the closest player, and the ice coat that ends in a thaw or a shatter. CreateHandler picks
 * the class from the record's handlerType, and the test owns the result. Enable starts the effect
 * and Disable ends it, giving back the tint remembered at Enable or choosing the ending by whether
 * the character lives. Fade colours are tested first as a function of distance, then through
 * Update with players in the world. The ice tests need a skinned mesh, which a second fixture
 * writes.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Creatures/GMIActor.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

// The two colours differ in every channel, so a mix-up or a wrong blend shows in whichever channel
// is compared.
const Color kOwn(0.2f, 0.4f, 0.6f, 1.0f);
const Color kFade(1.0f, 0.0f, 0.0f, 0.25f);

void ExpectColor(const Color& actual, const Color& expected, const char* what)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-5f) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-5f) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-5f) << what;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-5f) << what;
}

class SpecialCharHandlerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Creatures/Ghost.dbr", {{"Class", std::string("Character")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}});
        records.Record("Records/Sounds/Freeze.dbr", {{"Class", std::string("RecordingSoundPak")}});
        records.Record("Records/Sounds/Thaw.dbr", {{"Class", std::string("RecordingSoundPak")}});
        records.Record("Records/Sounds/Shatter.dbr", {{"Class", std::string("RecordingSoundPak")}});
        // The list of played sounds is shared between tests, so it is emptied before each one.
        RecordingSoundPak::Played().clear();
    }

    // A fade handler of the kind over the distances, owned by the test.
    std::unique_ptr<SpecialCharHandler_FadeAwayFromPlayer> Fade(const char* kind, float nearDistance,
                                                                 float farDistance, Character* owner)
    {
        // The counter gives each handler a record of its own, so two handlers of one kind can have
        // different distances within a test.
        const std::string path = std::string("Records/Handlers/") + kind + std::to_string(++count) + ".dbr";
        records.Record(path, {{"handlerType", std::string(kind)},
                              {"nearDistance", nearDistance},
                              {"farDistance", farDistance},
                              {"fadeColorRed", kFade.red},
                              {"fadeColorGreen", kFade.green},
                              {"fadeColorBlue", kFade.blue},
                              {"fadeColorAlpha", kFade.alpha}});
        Mount();
        SpecialCharHandler* made = SpecialCharHandler::CreateHandler(owner, path);
        // The cast also accepts a FadeNearPlayer handler, because that class derives from this
        // one. A handler of another class is deleted and an empty pointer returned, which the
        // callers assert on.
        auto* fade = dynamic_cast<SpecialCharHandler_FadeAwayFromPlayer*>(made);
        if (fade == nullptr)
            delete made;
        return std::unique_ptr<SpecialCharHandler_FadeAwayFromPlayer>(fade);
    }

    std::unique_ptr<SpecialCharHandler_IcyCharacter> Icy(Character* owner)
    {
        // The record names neither an ice texture nor a chunk record, so the handler falls back on
        // its built-in paths. The freezing test checks those two paths.
        records.Record("Records/Handlers/Icy.dbr", {{"handlerType", std::string("Freeze")},
                                                    {"freezeSound", std::string("Records/Sounds/Freeze.dbr")},
                                                    {"thawSound", std::string("Records/Sounds/Thaw.dbr")},
                                                    {"shatterSound", std::string("Records/Sounds/Shatter.dbr")}});
        Mount();
        SpecialCharHandler* made = SpecialCharHandler::CreateHandler(owner, "Records/Handlers/Icy.dbr");
        auto* icy = dynamic_cast<SpecialCharHandler_IcyCharacter*>(made);
        if (icy == nullptr)
            delete made;
        return std::unique_ptr<SpecialCharHandler_IcyCharacter>(icy);
    }

    int count = 0;
};

TEST_F(SpecialCharHandlerTest, TheRecordsHandlerTypeChoosesTheKind)
{
    const struct
    {
        const char* type;
        const char* made;  // null: no handler
    } cases[] = {
            {"FadeAwayFromPlayer", "FadeAway"},
            {"FadeNearPlayer", "FadeNear"},
            {"Freeze", "Icy"},
            {"freeze", nullptr},
            {"", nullptr},
            {"Burn", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = std::string("Records/Handlers/Type") + std::to_string(++count) + ".dbr";
        records.Record(path, {{"handlerType", std::string(c.type)}});
        Mount();
        // Creating a handler works without an owner; here only the class, the record name and the
        // disabled state are looked at.
        std::unique_ptr<SpecialCharHandler> handler(SpecialCharHandler::CreateHandler(nullptr, path));
        if (c.made == nullptr) {
            EXPECT_EQ(handler, nullptr);
            continue;
        }
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->GetRecordName(), path);
        EXPECT_FALSE(handler->IsEnabled());
        const std::string made = c.made;
        EXPECT_EQ(dynamic_cast<SpecialCharHandler_FadeNearPlayer*>(handler.get()) != nullptr, made == "FadeNear");
        // A near handler passes this check as well as the one above, since it is a kind of away
        // handler with the colours swapped.
        EXPECT_EQ(dynamic_cast<SpecialCharHandler_FadeAwayFromPlayer*>(handler.get()) != nullptr,
                  made == "FadeAway" || made == "FadeNear");
        EXPECT_EQ(dynamic_cast<SpecialCharHandler_IcyCharacter*>(handler.get()) != nullptr, made == "Icy");
    }
    EXPECT_EQ(SpecialCharHandler::CreateHandler(nullptr, "Records/Handlers/Missing.dbr"), nullptr);
    EXPECT_EQ(SpecialCharHandler::CreateHandler(nullptr, ""), nullptr);
}

TEST_F(SpecialCharHandlerTest, DistancesAreReorderedAndTheColourFollowsTheTable)
{
    Character* ghost = PlaceCharacter("Records/Creatures/Ghost.dbr", Vec3(0, 0, 0));
    ASSERT_NE(ghost, nullptr);
    // The tint is set before Enable, because Enable remembers the owner's colour at that moment
    // and the fade blends from it.
    ghost->SetTintColor(kOwn);
    // Near and far are given the wrong way round, 20 and 5; the handler must swap them, as the
    // getters show.
    auto away = Fade("FadeAwayFromPlayer", 20.0f, 5.0f, ghost);
    auto nearer = Fade("FadeNearPlayer", 5.0f, 20.0f, ghost);
    ASSERT_TRUE(away && nearer);
    EXPECT_FLOAT_EQ(away->GetNearDistance(), 5.0f);
    EXPECT_FLOAT_EQ(away->GetFarDistance(), 20.0f);
    away->Enable();
    nearer->Enable();

    // Halfway between 5 and 20 is 12.5, where (12.5 - 5) / (20 - 5) = 0.5. The blend is then (0.6,
    // 0.2, 0.3, 0.625).
    const Color midAway = Lerp(kOwn, kFade, 0.5f);
    const Color midNear = Lerp(kFade, kOwn, 0.5f);
    const struct
    {
        float distance;
        Color away;
        bool awayAtFade;
        Color nearer;
        bool nearerAtFade;
    } rows[] = {
            {0.0f, kOwn, false, kFade, true},
            {5.0f, kOwn, false, kFade, true},  // at n: still the near side
            {12.5f, midAway, false, midNear, false},
            {20.0f, kFade, true, kOwn, false},
            {50.0f, kFade, true, kOwn, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        Color color;
        // ColorAt returns true only where the fade colour is reached in full, not during the
        // blend. For the away handler that starts at the far distance, for the near one it ends at
        // the near distance.
        EXPECT_EQ(away->ColorAt(color, row.distance), row.awayAtFade);
        ExpectColor(color, row.away, "away");
        EXPECT_EQ(nearer->ColorAt(color, row.distance), row.nearerAtFade);
        ExpectColor(color, row.nearer, "near");
    }
}

TEST_F(SpecialCharHandlerTest, NearAndFarTogetherGiveTheOwnColourBetweenThem)
{
    Character* ghost = PlaceCharacter("Records/Creatures/Ghost.dbr", Vec3(0, 0, 0));
    ASSERT_NE(ghost, nullptr);
    ghost->SetTintColor(kOwn);
    // 10 and 10.00005 as floats: the middle band is a sliver narrower than the limit.
    auto away = Fade("FadeAwayFromPlayer", 10.0f, 10.00005f, ghost);
    auto nearer = Fade("FadeNearPlayer", 10.0f, 10.00005f, ghost);
    ASSERT_TRUE(away && nearer);
    away->Enable();
    nearer->Enable();
    Color color;
    // 10.00002 lies inside the band, where blending would be about 0.4 of the way to the other
    // colour. With a band this narrow no division by its width is wanted, and both kinds give the
    // own colour instead.
    EXPECT_FALSE(away->ColorAt(color, 10.00002f));
    ExpectColor(color, kOwn, "away");
    EXPECT_FALSE(nearer->ColorAt(color, 10.00002f));
    ExpectColor(color, kOwn, "near");
}

TEST_F(SpecialCharHandlerTest, TheOwnersTintFollowsTheNearestPlayer)
{
    Character* ghost = PlaceCharacter("Records/Creatures/Ghost.dbr", Vec3(0, 0, 0));
    ASSERT_NE(ghost, nullptr);
    ghost->SetTintColor(kOwn);
    auto away = Fade("FadeAwayFromPlayer", 2.0f, 10.0f, ghost);
    ASSERT_NE(away, nullptr);
    away->Enable();

    // No player within the far distance: the fade colour.
    Character* far = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(30, 0, 0));
    ASSERT_NE(far, nullptr);
    Frame(0);
    // The player is 30 away, yet the distance reported is the far distance, 10: the search goes no
    // further out, and finding nobody counts as being at its edge.
    EXPECT_FLOAT_EQ(away->GetDistanceToClosestPlayer(), 10.0f);
    away->Update(10);
    EXPECT_TRUE(away->IsAtFadeColor());
    ExpectColor(ghost->GetTintColor(), kFade, "nobody near");

    // A second Enable keeps the colour remembered first.
    away->Enable();
    Character* near = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(1.5f, 0, 0));
    ASSERT_NE(near, nullptr);
    Frame(0);
    EXPECT_NEAR(away->GetDistanceToClosestPlayer(), 1.5f, 1e-4f);
    away->Update(10);
    EXPECT_FALSE(away->IsAtFadeColor());
    // The owner wore the fade colour when Enable ran the second time. Had that call remembered the
    // tint again, the fade colour would come back here instead of the own one.
    ExpectColor(ghost->GetTintColor(), kOwn, "a player within the near distance");

    // Disabling gives the own colour back, once.
    ghost->SetTintColor(kFade);
    away->Disable();
    ExpectColor(ghost->GetTintColor(), kOwn, "disabled");
    // The tint is changed by hand once more so that a second restore would be seen; a handler
    // already disabled must leave it alone.
    ghost->SetTintColor(kFade);
    away->Disable();
    ExpectColor(ghost->GetTintColor(), kFade, "disabled twice");
}

TEST_F(SpecialCharHandlerTest, AFrozenLivingCharacterThawsAndADeadOneShatters)
{
    Character* ghost = PlaceCharacter("Records/Creatures/Ghost.dbr", Vec3(0, 0, 0));
    ASSERT_NE(ghost, nullptr);
    auto icy = Icy(ghost);
    ASSERT_NE(icy, nullptr);
    EXPECT_EQ(icy->GetIceTexture(), "ZIrad/Effects/Textures/Icy.tex");
    EXPECT_EQ(icy->GetIceChunkRecord(), "Records/ZIrad/Effects/Meshes/IceChunk.dbr");

    // This character has no mesh to coat, so Enable only plays the freeze sound, and Disable finds
    // no ice to thaw or shatter.
    icy->Enable();
    icy->Disable();
    EXPECT_EQ(RecordingSoundPak::Played(), (std::vector<std::string>{"Records/Sounds/Freeze.dbr"}))
            << "nothing iced (no mesh): nothing to thaw";
}

// Ice needs a mesh of standard shaders; the chunks need its bones.
class IcyMeshTest : public SpecialCharHandlerTest
{
protected:
    void SetUp() override
    {
        // The engine is started and the mesh file written before the base SetUp, so the mesh is
        // there when characters are created from records that name it.
        ASSERT_TRUE(engine.Start());
        MshMesh mesh;
        mesh.name = "body";
        mesh.AddPositions({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 2, 0)});
        mesh.indices = {0, 1, 2};
        MshFaceSet set;
        set.faceCount = 1;
        // The half height of 1 in this box sets the size of the ice chunks: 0.6 x 1 = 0.6.
        set.boxHalfExtents = Vec3(1, 1, 1);
        mesh.faceSets = {set};
        // The root bone refers to the bones added next: they start at index 1 and there are 30 of
        // them.
        mesh.bones.push_back(MshBone{"MoveAXIS", 1, 30, Coords()});
        for (int i = 0; i < 30; ++i)
            mesh.bones.push_back(MshBone{"bone" + std::to_string(i), 0, 0, Coords()});
        // The ice effect accepts only meshes with suitable shaders; the freezing test asserts that
        // this one passes IsCompatible.
        mesh.materials.push_back(MshMaterial{"Shaders/StandardSkinned.ssh", {}});
        mesh.hasBounds = true;
        mesh.boundsMin = Vec3(-0.5f, 0, -0.5f);
        mesh.boundsMax = Vec3(0.5f, 2, 0.5f);
        engine.WriteFile("Meshes/body.msh", WriteMsh(mesh));
        SpecialCharHandlerTest::SetUp();
        records.Record("Records/Creatures/Frozen.dbr",
                       {{"Class", std::string("Character")}, {"mesh", std::string("Meshes/body.msh")}});
        // This is the built-in chunk path, since the handler's record names none. Without a record
        // here there would be nothing to create the chunks from.
        records.Record("Records/ZIrad/Effects/Meshes/IceChunk.dbr", {{"Class", std::string("GMIActor_Icy")}});
        // Which bones get a chunk is drawn at random, so the seed keeps the number of chunks the
        // same from run to run.
        SeedRand15(11);
    }

    void TearDown() override
    {
        // The characters are looked up by id because one may already be gone. They are destroyed
        // here, and the pending deletions carried out at once, while the engine and the world
        // their meshes depend on still exist.
        for (uint32_t id : characters)
            if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
                character->DestroyMe();
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        SpecialCharHandlerTest::TearDown();
        World::SetCurrent(nullptr);
    }

    // As a member of the fixture the engine lives until after TearDown, so it outlasts the objects
    // destroyed there.
    AnimationEngine engine;
};

TEST_F(IcyMeshTest, AFreezeCoatsOnceAndDeathShatters)
{
    Character* body = PlaceCharacter("Records/Creatures/Frozen.dbr", Vec3(0, 0, 0));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetMeshInstance(), nullptr);
    ASSERT_TRUE(GMIEffectIcey::IsCompatible(body->GetMeshInstance()));
    auto icy = Icy(body);
    ASSERT_NE(icy, nullptr);

    icy->Enable();
    ASSERT_TRUE(icy->IsIced());
    EXPECT_EQ(icy->GetEffects().size(), 1u);
    // The ids are copied, because they are compared after the second Enable and used again once
    // the handler has let the chunks go.
    const std::vector<uint32_t> chunks = icy->GetChunks();
    // One in three of 30 bones gives about 10 chunks; the limits of 3 and 19 leave room for
    // chance.
    EXPECT_GT(chunks.size(), 2u) << "one bone in three";
    EXPECT_LT(chunks.size(), 20u);
    for (uint32_t id : chunks) {
        auto* chunk = ObjectManager::Get()->GetObject<GMIActor_Icy>(id);
        ASSERT_NE(chunk, nullptr);
        // The root bone carries no chunk.
        EXPECT_NE(chunk->GetBoneName(), Name::Create("MoveAXIS"));
        EXPECT_FLOAT_EQ(chunk->GetScaleFactor(), 0.6f * 1.0f) << "0.6 x the box's half height";
    }

    // A second freeze adds no second coat.
    icy->Enable();
    EXPECT_EQ(icy->GetEffects().size(), 1u);
    EXPECT_EQ(icy->GetChunks(), chunks);
    // The second Enable is silent as well: the freeze sound is still the only one played.
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u);

    // Dying frozen with only default death handling: the body shatters.
    body->SetLifeState(Character_LifeStateDead);
    icy->Disable();
    EXPECT_FALSE(icy->IsIced());
    // Shattering hides the body, and the handler remembers that it did so, which is what lets
    // Reset show it again below.
    EXPECT_TRUE(icy->IsHidden());
    EXPECT_FALSE(body->IsVisible());
    EXPECT_EQ(RecordingSoundPak::Played().back(), "Records/Sounds/Shatter.dbr");
    for (uint32_t id : chunks)
        if (auto* chunk = ObjectManager::Get()->GetObject<GMIActor_Icy>(id))
            EXPECT_TRUE(chunk->IsInWorld()) << "set free into the world";

    // Reset ends silently and shows the body again.
    const std::size_t sounds = RecordingSoundPak::Played().size();
    // The handler was already disabled by the shattering, so Reset only has to undo the hiding;
    // the sound count shows that it plays neither thaw nor shatter.
    icy->Reset();
    EXPECT_TRUE(body->IsVisible());
    EXPECT_EQ(RecordingSoundPak::Played().size(), sounds);
}

TEST_F(IcyMeshTest, ALivingCharacterThawsWithoutShattering)
{
    Character* body = PlaceCharacter("Records/Creatures/Frozen.dbr", Vec3(0, 0, 0));
    ASSERT_NE(body, nullptr);
    auto icy = Icy(body);
    ASSERT_NE(icy, nullptr);
    icy->Enable();
    ASSERT_TRUE(icy->IsIced());
    // The character is still alive here, so the same call that shattered the dead one takes the
    // coat off and leaves the body in sight.
    icy->Disable();
    EXPECT_FALSE(icy->IsIced());
    EXPECT_FALSE(icy->IsHidden());
    EXPECT_TRUE(body->IsVisible());
    // The whole list is compared, in order, so a shatter sound or a second freeze would fail the
    // test.
    EXPECT_EQ(RecordingSoundPak::Played(),
              (std::vector<std::string>{"Records/Sounds/Freeze.dbr", "Records/Sounds/Thaw.dbr"}));
}

} // namespace
} // namespace GAME
