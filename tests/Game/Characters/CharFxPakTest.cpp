/*
 * Tests a pack that puts particle effects, a mesh effect, a tint and sounds on a character and
 * switches them together. A pack is loaded from a record, given a parent by id, initialized, which
 * makes its effects in the stopped state, and then enabled or disabled. Tests read the outcome
 * from the wolf's effect manager and tint, and from a static list in which the recording sound
 * class notes what was played.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

using Names = std::vector<std::string>;

// Adds the sound, effect and wolf records to the character world and places one wolf as the parent
// for the packs.
class CharFxPakTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The list is static and outlives a test, so sounds played by an earlier test have to be
        // cleared here.
        RecordingSoundPak::Played().clear();
        for (const char* sound : {"Records/Sounds/Start.dbr", "Records/Sounds/Stop.dbr", "Records/Sounds/Hum.dbr"})
            records.Record(sound, {Text("Class", "RecordingSoundPak")});
        records.Record("Records/Creatures/Wolf.dbr", {Text("Class", "Character")});
        for (const char* effect : {"Records/Fx/flames.pfx.dbr", "Records/Fx/smoke.pfx.dbr"})
            records.Record(effect, {Text("Class", "EffectEntity")});
        records.Record("Records/Fx/embers.msh.dbr", {Text("Class", "FxMesh")});
        // Two particle names but one attach point: they pair by position, so the flames get
        // Bone_Head and the smoke gets an empty attach point.
        records.Record("Records/Fx/Burning.dbr",
                       {{"particleEffectNames", Names{"Records/Fx/flames.pfx.dbr", "Records/Fx/smoke.pfx.dbr"}},
                        {"particleEffectAttachPoints", Names{"Bone_Head"}},
                        {"meshEffectNames", Names{"Records/Fx/embers.msh.dbr"}},
                        {"useTintColor", true},
                        {"colorRed", 1.0f},
                        {"colorGreen", 0.25f},
                        {"colorBlue", 0.0f},
                        Text("startSound", "Records/Sounds/Start.dbr"),
                        Text("stopSound", "Records/Sounds/Stop.dbr"),
                        Text("activeSound", "Records/Sounds/Hum.dbr")});
        wolf = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(2, 0, 2));
        ASSERT_NE(wolf, nullptr);
    }

    // The effects the wolf still wants as "name@attach point" (meshes as
    // "name"), with whether each plays; meshes first.
    std::vector<std::string> Effects() const
    {
        // Keeps what follows the last slash and cuts the four characters of the extension:
        // "Records/Fx/embers.msh.dbr" becomes "embers.msh".
        const auto shortName = [](uint32_t id) {
            const Object* object = ObjectManager::Get()->GetObject(id);
            std::string name = object != nullptr ? object->GetObjectName() : "gone";
            name = name.substr(name.rfind('/') + 1);
            return name.substr(0, name.size() - 4);
        };
        std::vector<std::string> out;
        for (const auto& [id, entry] : wolf->GetPFxManager().GetMeshEffects())
            out.push_back(shortName(id) + (entry.attached ? " on" : " off"));
        // A particle entry marked as removed can still be in the manager's map, so it has to be
        // skipped to show what is really wanted.
        for (const auto& [id, entry] : wolf->GetPFxManager().GetParticleEffects())
            if (!entry.removed)
                out.push_back(shortName(id) + "@" + entry.attachPoint + (entry.emitting ? " on" : " off"));
        return out;
    }

    // Loaded and parented but not yet initialized, so each test decides when the effects are made.
    std::unique_ptr<CharFxPak> Pak()
    {
        auto pak = std::make_unique<CharFxPak>();
        pak->LoadFromDatabase("Records/Fx/Burning.dbr");
        pak->SetParent(wolf->GetObjectId());
        return pak;
    }

    Character* wolf = nullptr;
};

TEST_F(CharFxPakTest, EffectsAreMadeOnceStoppedAndAttachedByPosition)
{
    auto pak = Pak();
    pak->InitializeFxPak();
    // The manager holds the three effects, and the pack keeps their ids split into one mesh and
    // two particle effects.
    EXPECT_EQ(Effects(), (Names{"embers.msh off", "flames.pfx@Bone_Head off", "smoke.pfx@ off"}));
    EXPECT_EQ(pak->GetMeshEffectIds().size(), 1u);
    EXPECT_EQ(pak->GetParticleEffectIds().size(), 2u);

    // Again: the old effects go, and the used-up names make nothing new.
    pak->InitializeFxPak();
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(pak->GetParticleEffectIds().empty());
}

TEST_F(CharFxPakTest, WithoutItsParentThePackKeepsItsNamesForLater)
{
    auto pak = std::make_unique<CharFxPak>();
    pak->LoadFromDatabase("Records/Fx/Burning.dbr");
    // An id that belongs to no object here. Initializing then makes nothing and keeps the names,
    // and enabling neither starts the pack nor plays a sound.
    pak->SetParent(0x0fffffffu);
    pak->InitializeFxPak();
    pak->Enable(true);
    EXPECT_FALSE(pak->IsStarted());
    EXPECT_TRUE(RecordingSoundPak::Played().empty());

    pak->SetParent(wolf->GetObjectId());
    pak->InitializeFxPak();
    EXPECT_EQ(Effects().size(), 3u);
}

TEST_F(CharFxPakTest, SwitchingOnAndOffIsIdempotentAndRestoresTheTint)
{
    const Color before(0.5f, 0.6f, 0.7f, 1.0f);
    // Differs from the record's colour in red, green and blue, so both the change and the later
    // restoring can be seen.
    wolf->SetTintColor(before);
    auto pak = Pak();
    pak->InitializeFxPak();

    pak->Enable(false);
    EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "off already: no stop sound";

    pak->Enable(true);
    pak->Enable(true);
    // The second call changes nothing: start and active sound are each noted once.
    EXPECT_EQ(Effects(), (Names{"embers.msh on", "flames.pfx@Bone_Head on", "smoke.pfx@ on"}));
    // Green goes from 0.6 to the record's 0.25, while alpha remains 1.
    EXPECT_EQ(wolf->GetTintColor().green, 0.25f);
    EXPECT_EQ(wolf->GetTintColor().alpha, 1.0f);
    EXPECT_EQ(RecordingSoundPak::Played(), (Names{"Records/Sounds/Start.dbr", "Records/Sounds/Hum.dbr"}));

    // Cleared so that the next comparison holds just what switching off plays.
    RecordingSoundPak::Played().clear();
    pak->Enable(false);
    pak->Enable(false);
    EXPECT_EQ(Effects(), (Names{"embers.msh off", "flames.pfx@Bone_Head off", "smoke.pfx@ off"}));
    EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Stop.dbr"});
    // The colour from before enabling is back, 0.5, 0.6 and 0.7; the second disable did not
    // disturb it.
    const Color after = wolf->GetTintColor();
    EXPECT_EQ(after.red, before.red);
    EXPECT_EQ(after.green, before.green);
    EXPECT_EQ(after.blue, before.blue);
}

TEST_F(CharFxPakTest, UnloadRemovesTheEffectsAndTheDestructorTheSounds)
{
    auto pak = Pak();
    pak->InitializeFxPak();
    pak->Enable(true);
    // Unloading while the pack is on also stops it, and its effects leave the wolf. The sound
    // objects stay until the pack is destroyed.
    pak->UnLoad();
    EXPECT_FALSE(pak->IsStarted());
    EXPECT_TRUE(Effects().empty());

    std::vector<Object*> before;
    ObjectManager::Get()->GetObjectList(before);
    std::size_t sounds = 0;
    // DynamicCast gives null for objects of other classes, so this counts the start, stop and
    // active sounds: three.
    for (Object* object : before)
        sounds += DynamicCast<RecordingSoundPak>(object) != nullptr ? 1 : 0;
    EXPECT_EQ(sounds, 3u);
    pak.reset();
    // The list is fetched again because the pointers in the first one may refer to objects
    // destroyed with the pack.
    std::vector<Object*> after;
    ObjectManager::Get()->GetObjectList(after);
    for (Object* object : after)
        EXPECT_EQ(DynamicCast<RecordingSoundPak>(object), nullptr) << object->GetObjectName();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(CharFxPakTest, ARecordWithoutNamesOrSoundsIsAQuietEmptyPack)
{
    records.Record("Records/Fx/Empty.dbr", {Text("Class", "Object")});
    // Mounted again so that the record just written can be found.
    Mount();
    // Covers a record with none of the pack's keys and a name that has no record. The whole cycle
    // runs for each and must leave no effect and no sound.
    for (const char* record : {"", "Records/Fx/Empty.dbr", "Records/Fx/Missing.dbr"}) {
        CharFxPak pak;
        pak.LoadFromDatabase(record);
        pak.SetParent(wolf->GetObjectId());
        pak.InitializeFxPak();
        pak.Enable(true);
        pak.Enable(false);
        EXPECT_TRUE(Effects().empty()) << record;
        EXPECT_TRUE(RecordingSoundPak::Played().empty()) << record;
    }
}

} // namespace
} // namespace GAME
