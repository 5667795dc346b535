/*
 * Checks the store of per-sector records, which keeps a separate list for each kind of record, and
 * the file format it is saved in. Records are created or edited through the manager, turned into
 * bytes and loaded into a second manager for comparison. Files in older layouts and damaged ones
 * are put together field by field with a test writer, so their bytes do not depend on the code
 * that saves. The last tests run inside an initialised engine and cover real file paths and the
 * clearing of records when the world unloads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Writers/SectorDataWriter.h"

namespace GAME {
namespace {

// Saving to memory and loading from it lets the format tests run without a file system.
std::vector<uint8_t> Saved(const SectorDataManager& manager)
{
    BinaryWriter writer(1024u);
    manager.Save(writer);
    return writer.GetBytes();
}

bool LoadBytes(SectorDataManager& manager, const std::vector<uint8_t>& bytes)
{
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return manager.Load(reader);
}

TEST(SectorDataRecords, NewRecordsCarryTheirKindsDefaults)
{
    SectorDataManager manager;
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
        ASSERT_NE(manager.NewSectorData(kind), nullptr) << kind;
    // Valid kinds run from 0 to kSectorDataKindCount - 1. A kind beyond them gives null and adds
    // no record.
    EXPECT_EQ(manager.NewSectorData(6), nullptr);
    EXPECT_TRUE(manager.IsModified());

    const auto* fog = dynamic_cast<FogSectorData*>(manager.GetSectorData(kSectorDataFog, 0u));
    ASSERT_NE(fog, nullptr);
    EXPECT_FLOAT_EQ(fog->floats[15], 1.0f);
    EXPECT_FLOAT_EQ(fog->floats[16], 0.0f);
    EXPECT_EQ(fog->ints[1], 50u);
    const auto* name = dynamic_cast<NameSectorData*>(manager.GetSectorData(kSectorDataName, 0u));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->tag, "tagNothing");
    EXPECT_FALSE(name->firstFlag);
    EXPECT_TRUE(name->secondFlag);
    const auto* bloom = dynamic_cast<BloomSectorData*>(manager.GetSectorData(kSectorDataBloom, 0u));
    ASSERT_NE(bloom, nullptr);
    EXPECT_FLOAT_EQ(bloom->values[0], 0.25f);
    const auto* cycle = dynamic_cast<DayNightCycleSectorData*>(manager.GetSectorData(kSectorDataDayNightCycle, 0u));
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->GetDayNightCycle().GetNumLightSetups(), 7u);

    const SectorData* record = manager.GetSectorData(kSectorDataBoss, 0u);
    EXPECT_EQ(record->GetName(), "New Sector Style");
    EXPECT_FALSE(record->GetId().IsNull());
    // An id is valid only under the kind it was created for. The same id looked up as fog is
    // unknown, and its colour is then the default one.
    EXPECT_TRUE(manager.IsValidSectorValue(kSectorDataBoss, record->GetId()));
    EXPECT_FALSE(manager.IsValidSectorValue(kSectorDataFog, record->GetId()));
    EXPECT_EQ(manager.GetRenderColorAlpha(kSectorDataBoss, record->GetId()).alpha, 0.5f);
    EXPECT_EQ(manager.GetRenderColorOmega(kSectorDataFog, record->GetId()), Color());
}

TEST(SectorDataRecords, SetCopiesEveryFieldIncludingTheCycle)
{
    SectorDataManager manager;
    manager.NewSectorData(kSectorDataDayNightCycle);
    DayNightCycleSectorData edited;
    edited.SetName("Dusk");
    // A new cycle has seven light setups, so emptying this one makes a copied cycle
    // distinguishable from an untouched one.
    edited.GetDayNightCycle().Clear();
    manager.SetSectorData(kSectorDataDayNightCycle, 0, &edited);
    const auto* stored = static_cast<DayNightCycleSectorData*>(manager.GetSectorData(kSectorDataDayNightCycle, 0u));
    EXPECT_EQ(stored->GetName(), "Dusk");
    // Setting a record replaces its id too, so the id the stored record had before this call no
    // longer finds it.
    EXPECT_EQ(stored->GetId(), edited.GetId());
    EXPECT_EQ(stored->GetDayNightCycle().GetNumLightSetups(), 0u);

    // Out of range or of the wrong kind: nothing copied, nothing broken.
    NameSectorData name;
    // The kind is right but the object's class is not, so the call must be ignored. The next call
    // names an index in a kind that has no records.
    manager.SetSectorData(kSectorDataDayNightCycle, 0, &name);
    manager.SetSectorData(kSectorDataBloom, 3, &name);
    EXPECT_EQ(stored->GetName(), "Dusk");

    manager.DeleteSectorData(kSectorDataDayNightCycle, 0);
    // Deleting an index that does not exist has no effect.
    manager.DeleteSectorData(kSectorDataDayNightCycle, 5);
    EXPECT_EQ(manager.GetNumSectorData(kSectorDataDayNightCycle), 0u);
}

TEST(SectorDataFile, SaveThenLoadKeepsRecordsInOrder)
{
    SectorDataManager manager;
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
    {
        // Two records with different names in each kind make a swapped order or a mix-up between
        // kinds visible.
        manager.NewSectorData(kind)->SetName("first " + std::to_string(kind));
        manager.NewSectorData(kind)->SetName("second " + std::to_string(kind));
    }
    auto* ambient = static_cast<AmbientSectorData*>(manager.GetSectorData(kSectorDataAmbient, 1u));
    ambient->sounds[2] = "Sounds/Wind.wav";
    auto* name = static_cast<NameSectorData*>(manager.GetSectorData(kSectorDataName, 0u));
    // The default for this flag is true, so false after loading can only have come from the file.
    name->secondFlag = false;
    static_cast<DayNightCycleSectorData*>(manager.GetSectorData(kSectorDataDayNightCycle, 1u))
        ->GetDayNightCycle()
        .SetSunRise(4.5f);

    SectorDataManager loaded;
    ASSERT_TRUE(LoadBytes(loaded, Saved(manager)));
    // Loading creates records just as NewSectorData does, but the result matches its source and
    // must not count as modified.
    EXPECT_FALSE(loaded.IsModified());
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
    {
        ASSERT_EQ(loaded.GetNumSectorData(kind), 2u) << kind;
        for (unsigned index = 0; index < 2; ++index)
        {
            const SectorData* a = manager.GetSectorData(kind, index);
            const SectorData* b = loaded.GetSectorData(kind, index);
            EXPECT_EQ(b->GetName(), a->GetName());
            EXPECT_EQ(b->GetId(), a->GetId());
            EXPECT_EQ(b->GetAlphaColor(), a->GetAlphaColor());
            EXPECT_EQ(b->GetOmegaColor(), a->GetOmegaColor());
        }
    }
    EXPECT_EQ(static_cast<AmbientSectorData*>(loaded.GetSectorData(kSectorDataAmbient, 1u))->sounds[2],
              "Sounds/Wind.wav");
    EXPECT_FALSE(static_cast<NameSectorData*>(loaded.GetSectorData(kSectorDataName, 0u))->secondFlag);
    EXPECT_FLOAT_EQ(static_cast<DayNightCycleSectorData*>(loaded.GetSectorData(kSectorDataDayNightCycle, 1u))
                        ->GetDayNightCycle()
                        .GetSunRise(),
                    4.5f);
    // A second load replaces rather than appends.
    ASSERT_TRUE(LoadBytes(loaded, Saved(manager)));
    EXPECT_EQ(loaded.GetNumSectorData(kSectorDataFog), 2u);
}

TEST(SectorDataFile, OlderLayoutsRead)
{
    // Version 1, four kinds, name and ambient of kind version 1.
    SectorDataWriter writer(1, 4);
    writer.Kind(1, 1).Base("fog", 1);
    // A fog record is the base fields followed by 18 floats and four integers. The check on
    // ints[3] reads the last of them, so a wrong float count would show.
    for (int index = 0; index < 18; ++index)
        writer.F32(2.0f);
    writer.U32(1).U32(2).U32(3).U32(4);
    // In kind version 1 a name record ends after its first flag, and an ambient record has two
    // sounds. The fields that are absent keep the values of a new record.
    writer.Kind(1, 1).Base("name", 2).Text("tagCave").U32(1);
    writer.Kind(1, 1).Base("ambient", 3).Text("a").Text("b");
    // A boss record has nothing beyond the base fields, and here a kind version of 7 is accepted.
    // Bloom, by contrast, is refused for its version in the damaged files below.
    writer.Kind(7, 1).Base("boss", 4);
    SectorDataManager manager;
    ASSERT_TRUE(LoadBytes(manager, writer.Bytes()));
    EXPECT_EQ(manager.GetNumSectorData(kSectorDataFog), 1u);
    EXPECT_EQ(static_cast<FogSectorData*>(manager.GetSectorData(kSectorDataFog, 0u))->ints[3], 4u);
    const auto* name = static_cast<NameSectorData*>(manager.GetSectorData(kSectorDataName, 0u));
    EXPECT_EQ(name->tag, "tagCave");
    EXPECT_TRUE(name->firstFlag);
    EXPECT_TRUE(name->secondFlag); // not in kind version 1: the default
    const auto* ambient = static_cast<AmbientSectorData*>(manager.GetSectorData(kSectorDataAmbient, 0u));
    EXPECT_EQ(ambient->sounds[1], "b");
    EXPECT_EQ(ambient->sounds[2], "");
    EXPECT_EQ(manager.GetSectorData(kSectorDataBoss, 0u)->GetName(), "boss");
    // The file stops after four kinds, so the remaining two are left with no records and loading
    // still succeeds.
    EXPECT_EQ(manager.GetNumSectorData(kSectorDataDayNightCycle), 0u);
    EXPECT_EQ(manager.GetNumSectorData(kSectorDataBloom), 0u);
}

TEST(SectorDataFile, NameTooLongOrPastTheDataIsNotTakenAndLoadingGoesOn)
{
    // The first of two boss records has a name length that cannot be
    // taken; the rest of its record follows the length word.
    for (const uint32_t length : {2000000u, 0x100001u, 500u})
    {
        SCOPED_TRACE(length);
        SectorDataWriter writer(2, 4);
        writer.Kind(1, 0).Kind(1, 0).Kind(1, 0).Kind(1, 2);
        // These words are the base version, the bad name length and the four words of the id.
        // Eight colour channels follow, alpha colour first and then omega.
        writer.U32(1).U32(length).U32(0).U32(0).U32(0).U32(7);
        for (int channel = 0; channel < 8; ++channel)
            writer.F32(0.25f);
        writer.Base("second", 8);
        SectorDataManager manager;
        ASSERT_TRUE(LoadBytes(manager, writer.Bytes()));
        ASSERT_EQ(manager.GetNumSectorData(kSectorDataBoss), 2u);
        const SectorData* first = manager.GetSectorData(kSectorDataBoss, 0u);
        // The name keeps its default and reading goes on directly after the length word. The id
        // and colours then fall into place, and the second record starts where it should.
        EXPECT_EQ(first->GetName(), "New Sector Style");
        EXPECT_EQ(first->GetAlphaColor().red, 0.25f);
        EXPECT_EQ(first->GetOmegaColor().alpha, 0.25f);
        EXPECT_EQ(manager.GetSectorData(kSectorDataBoss, 1u)->GetName(), "second");
    }
}

TEST(SectorDataFile, DamagedFilesFail)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        unsigned fogRecords;
    };
    SectorDataWriter badVersion(3, 0);
    SectorDataWriter hugeCount(2, 1);
    // A count this large cannot fit in the few bytes present, so loading has to refuse it and
    // leave no records behind.
    hugeCount.Kind(1, 0x10000000);
    SectorDataWriter cutRecord(2, 1);
    // Just one of the 18 floats is present. The unfinished record must not remain in the list, so
    // zero fog records are expected.
    cutRecord.Kind(1, 1).Base("fog", 1).F32(1.0f);
    SectorDataWriter badBloom(2, 6);
    // Five empty kinds bring the reader to bloom, the sixth. It announces no records either, so
    // its version alone must cause the failure.
    for (int kind = 0; kind < 5; ++kind)
        badBloom.Kind(1, 0);
    badBloom.Kind(2, 0);
    SectorDataWriter secondKindCut(2, 2);
    secondKindCut.Kind(1, 1).Base("fog", 1);
    for (int index = 0; index < 18; ++index)
        secondKindCut.F32(2.0f);
    // The fog record is complete, but the name kind promises one record and the data ends there.
    secondKindCut.U32(1).U32(2).U32(3).U32(4).Kind(2, 1);
    const Case cases[] = {
        {"unknown version", badVersion.Bytes(), 0},
        {"count larger than the data", hugeCount.Bytes(), 0},
        {"record cut short", cutRecord.Bytes(), 0},
        {"bloom of kind version 2", badBloom.Bytes(), 0},
        {"second kind cut: the first stays", secondKindCut.Bytes(), 1},
    };
    // A failed load does not mean an empty manager: kinds read completely before the damage stay,
    // as the last case shows with its one fog record.
    for (const Case& c : cases)
    {
        SectorDataManager manager;
        EXPECT_FALSE(LoadBytes(manager, c.bytes)) << c.what;
        EXPECT_EQ(manager.GetNumSectorData(kSectorDataFog), c.fogRecords) << c.what;
    }
}

class SectorDataFileSystem : public InitializedEngineFixture
{
};

TEST_F(SectorDataFileSystem, SavesAndLoadsThroughTheEnginesFileSystem)
{
    SectorDataManager manager;
    manager.NewSectorData(kSectorDataBloom)->SetName("glow");
    // The name is relative. The engine's file system places it under the data folder, which is why
    // the blocked path below is created there.
    ASSERT_TRUE(manager.Save("world.sd"));
    SectorDataManager loaded;
    ASSERT_TRUE(loaded.Load("world.sd"));
    EXPECT_EQ(loaded.GetSectorData(kSectorDataBloom, 0u)->GetName(), "glow");
    // A file that does not exist is reported as false, the same way as a damaged one.
    EXPECT_FALSE(loaded.Load("missing.sd"));

    // A path that names a folder cannot be written: false, not a silent success.
    std::filesystem::create_directories(folder.Path("data/taken.sd"));
    EXPECT_FALSE(manager.Save("taken.sd"));
}

TEST_F(SectorDataFileSystem, UnloadingTheWorldForgetsItsSectorRecords)
{
    // This manager belongs to the engine and outlives a world's contents, so unloading has to
    // empty it or old records would carry over into the next world.
    SectorDataManager& records = engine->GetSectorDataManager();
    records.NewSectorData(kSectorDataFog);
    records.NewSectorData(kSectorDataName);
    records.NewSectorData(kSectorDataBloom);
    engine->GetWorld()->Unload();
    // Three kinds were filled beforehand, so the zeros for those show real clearing.
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
        EXPECT_EQ(records.GetNumSectorData(kind), 0u) << kind;
}

} // namespace
} // namespace GAME
