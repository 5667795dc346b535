// The demo data set's sounds and the records and sector data that play them
// in the vale, read back as the program reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Audio/MpegDecoder.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorData.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {


// Reads the built demo data through the program's own file system and record loader, and checks
// that names lead from a record to a sound that exists and has the expected header. The fixture
// mounts the folders and starts an engine on the Null graphics device; Read then turns a mounted
// name into bytes, from which Word and Half pick header fields by offset. The record tests follow
// a field to a file, or to a pack record and on to its file. The last test alone loads the world,
// to look at the sector data.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    // Copying the bytes allows an offset of any alignment. There is no bounds check: callers first
    // assert a size above 44 or 60, which covers the highest read here, bytes 24 to 27. The bytes
    // are taken in host order, which fits RIFF fields on a little-endian machine.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Two-byte counterpart of Word. In a wave file whose format chunk comes first, offset 20 holds the
// format code and offset 22 the channel count.
uint16_t Half(const std::vector<uint8_t>& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

class DemoSoundDataTest : public EngineFixture
{
protected:
    // A failed ASSERT here leaves SetUp and keeps GoogleTest from running the test body, so the
    // tests can count on mounted data and an initialized engine.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        // A fatal failure inside the base SetUp returns only from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // Without overwrite_existing, copy_file would throw if the folder already held a
        // registry.txt.
        std::filesystem::copy_file(kDemoData + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        // As the program mounts them: the database folder, the archives of the others.
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Database", nullptr, false, false,
                                         false));
        // The fifth argument is true for these two and false for the database above. The /Text
        // folder is not mounted, so the tests compare tags and file names, not translated texts.
        for (const char* data : {"/Resources", "/Audio"})
            ASSERT_TRUE(
                fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + data, nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }

    // Gives an empty vector when the file cannot be opened and also when it cannot be locked, so
    // callers check the size before they look at header bytes.
    std::vector<uint8_t> Read(const std::string& name)
    {
        File* file = fileSystem.OpenFile(name.c_str(), FileMode::Read);
        if (file == nullptr)
            return {};
        std::vector<uint8_t> bytes;
        // The bytes are copied while the lock is held, so the result does not depend on the file
        // after Unlock and CloseFile.
        if (const unsigned char* data = file->Lock()) {
            bytes.assign(data, data + file->GetLength());
            file->Unlock();
        }
        fileSystem.CloseFile(file);
        return bytes;
    }
};

TEST_F(DemoSoundDataTest, TheSoundsAreAnMp3DroneAPcmBedAndAnAdpcmChirp)
{
    const std::vector<uint8_t> drone = Read("Sounds/Music/DemoDrone.mp3");
    ASSERT_FALSE(drone.empty());
    // Sixteen notes of 500 ms make 8000 ms, but an MP3 is built of whole frames, 1152 samples or
    // about 26 ms each at 44100 Hz, so the length is compared within 100 ms instead of exactly.
    MpegLengthCounter length;
    length.Feed(drone.data(), drone.size());
    EXPECT_EQ(length.GetSampleRate(), 44100u);
    EXPECT_NEAR(length.GetLengthMs(), 8000u, 100u) << "sixteen half-second notes";

    // Format 1 is plain PCM and 0x11 is IMA ADPCM. For the bed, 44100 * 4 * 2 = 352800 bytes make
    // four seconds of one channel at two bytes a sample; for the two packed waves 1000 bytes is
    // only a floor that a nearly empty file would miss.
    const struct
    {
        const char* name;
        uint16_t format;
        uint32_t minBytes;
    } waves[] = {{"Sounds/Ambience/DemoBed.wav", 1, 44100 * 4 * 2}, {"Sounds/Ambience/DemoChirp.wav", 0x11, 1000},
                 {"Sounds/Skills/StormCrack.wav", 0x11, 1000}};
    for (const auto& wave : waves) {
        const std::vector<uint8_t> bytes = Read(wave.name);
        // This has to stop the test, not just report, because the checks below index into the
        // bytes.
        ASSERT_GT(bytes.size(), 44u) << wave.name;
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0) << wave.name;
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0) << wave.name;
        EXPECT_EQ(Half(bytes, 20), wave.format) << wave.name;
        EXPECT_EQ(Half(bytes, 22), 1) << wave.name << ": one channel";
        // The rate every sound is played at: another would play off speed.
        EXPECT_EQ(Word(bytes, 24), 44100u) << wave.name;
        EXPECT_GE(bytes.size(), wave.minBytes) << wave.name;
    }
}

TEST_F(DemoSoundDataTest, TheKeepersLinesAreVoicedAndAudible)
{
    // The conversation box lasts as long as its voice, so each line's sound
    // must exist, decode as a mono IMA ADPCM wave, and be heard at all.
    const struct
    {
        const char* record;
        double minSeconds;
        double maxSeconds;
    } lines[] = {{"Records/Demo/Dialog/KeeperGreeting.dbr", 4.0, 5.0},
                 {"Records/Demo/Dialog/KeeperErrand.dbr", 2.5, 3.2},
                 {"Records/Demo/Dialog/KeeperThanks.dbr", 3.2, 4.0},
                 {"Records/Demo/Dialog/KeeperFarewell.dbr", 1.8, 2.5}};
    for (const auto& line : lines) {
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(line.record);
        ASSERT_NE(table, nullptr) << line.record;
        const std::string sound = table->GetValue("defaultDialogSoundFile", "");
        // The default of 0 makes a record without a volume fail in the same way as one that sets
        // it to 0.
        EXPECT_GT(table->GetFloat("defaultDialogSoundVolume", 0), 0.0f) << line.record << ": a silent voice";
        const std::vector<uint8_t> bytes = Read(sound);
        ASSERT_GT(bytes.size(), 60u) << line.record << " names " << sound;
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0) << sound;
        EXPECT_EQ(Half(bytes, 20), 0x11) << sound;
        EXPECT_EQ(Half(bytes, 22), 1) << sound;
        const uint32_t rate = Word(bytes, 24);
        ASSERT_EQ(rate, 44100u) << sound << ": a voice heard at another speed than written";
        // IMA ADPCM keeps four bits a sample (plus a small header a block).
        const double seconds = (bytes.size() - 60) * 2.0 / rate;
        // Two samples a byte: 99285 bytes less 60 leave 99225, or 198450 samples, which at 44100
        // Hz is 4.5 seconds. Block headers are counted as sound, so the result runs slightly long;
        // the five percent margin accepts 3.8 to 5.25 seconds for the greeting.
        EXPECT_GE(seconds, line.minSeconds * 0.95) << sound;
        EXPECT_LE(seconds, line.maxSeconds * 1.05) << sound;
    }
}

// Each hero names its nine cues, and each names a sound pack whose sound is there and can be
// heard: without one a cue is skipped in silence.
TEST_F(DemoSoundDataTest, EachHerosCuesNamePacksOfSoundsThatExist)
{
    // Field names in the hero's record. Each is followed through a chain, from hero to pack record
    // to soundName1 to the file's bytes, and an ASSERT at the pack and at the file stops the test
    // where the chain breaks.
    const char* const cues[] = {"inventoryFullSound", "pickUpSoundName",        "lockedChestSound",
                                "lockedShrineSound",  "lockedDoorSound",        "lockedQuestObjectSound",
                                "notEnoughManaSound", "invalidEquipmentSound", "skillCooldownSound"};
    for (const char* hero :
         {"Records/ZIrad/Creatures/PC/MalePC01.dbr", "Records/ZIrad/Creatures/PC/FemalePC01.dbr"}) {
        const LoadTable* record = ObjectManager::Get()->LoadTableFile(hero);
        ASSERT_NE(record, nullptr) << hero;
        for (const char* cue : cues) {
            const std::string pakName = record->GetValue(cue, "");
            const LoadTable* pak = ObjectManager::Get()->LoadTableFile(pakName);
            ASSERT_NE(pak, nullptr) << hero << " " << cue << " names " << pakName;
            EXPECT_EQ(std::string(pak->GetValue("Class", "")), "SoundPak") << pakName;
            EXPECT_GT(pak->GetFloat("volume", 0), 0.0f) << pakName;
            const std::string sound = pak->GetValue("soundName1", "");
            const std::vector<uint8_t> bytes = Read(sound);
            ASSERT_GT(bytes.size(), 60u) << pakName << " names " << sound;
            EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0) << sound;
            EXPECT_EQ(Half(bytes, 20), 0x11) << sound;
            // The same estimate as for the voices: a file of 33135 bytes at 44100 Hz gives exactly
            // the upper limit of 1.5 seconds.
            const double seconds = (bytes.size() - 60) * 2.0 / Word(bytes, 24);
            EXPECT_GE(seconds, 0.09) << sound;
            EXPECT_LE(seconds, 1.5) << sound << ": a remark, not a speech";
        }
    }
}

TEST_F(DemoSoundDataTest, TheJukeboxAndPlaylistRecordsNameTheSounds)
{
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* jukebox = objects->LoadTableFile("Records/Sounds/Jukebox.dbr");
    ASSERT_NE(jukebox, nullptr);
    // The defaults here and below differ from what is expected, -1 against 2 and 20, or 0 for a
    // volume, so a missing field cannot pass as a correct one.
    EXPECT_FLOAT_EQ(jukebox->GetFloat("ShortOverrideMin", -1), 2.0f);
    EXPECT_FLOAT_EQ(jukebox->GetFloat("LongOverrideMax", -1), 20.0f);

    const LoadTable* music = objects->LoadTableFile("Records/Sounds/Demo/Music.dbr");
    ASSERT_NE(music, nullptr);
    EXPECT_STREQ(music->GetValue("Class", ""), "MusicSession");
    EXPECT_FLOAT_EQ(music->GetFloat("droneVolume", 0), 0.8f);
    const LoadTable* ambience = objects->LoadTableFile("Records/Sounds/Demo/Ambience.dbr");
    ASSERT_NE(ambience, nullptr);
    EXPECT_STREQ(ambience->GetValue("Class", ""), "AmbientSession");
    EXPECT_GT(ambience->GetFloat("ambientLoopVolume", 0), 0.0f);
    EXPECT_GT(ambience->GetFloat("frequentVolume", 0), 0.0f);
    for (const char* file : {music->GetValue("Drone", ""), ambience->GetValue("ambientLoop", ""),
                             ambience->GetValue("frequentSound1", "")})
        EXPECT_FALSE(Read(file).empty()) << file;
}

TEST_F(DemoSoundDataTest, TheValeIsNamedAndSoundsOverTheWholeFirstRegionOnly)
{
    World* world = engine->GetWorld();
    ASSERT_TRUE(world->Load("Levels/World/World01.map", false, true));
    const SectorDataManager& sectors = engine->GetSectorDataManager();
    // Exactly one entry of each kind is required, which makes index 0 below the entry meant.
    ASSERT_EQ(sectors.GetNumSectorData(kSectorDataName), 1u);
    ASSERT_EQ(sectors.GetNumSectorData(kSectorDataAmbient), 1u);
    // The cast is unchecked; it relies on the kind asked for matching the derived type.
    const auto* name = static_cast<const NameSectorData*>(sectors.GetSectorData(kSectorDataName, 0u));
    const auto* ambient = static_cast<const AmbientSectorData*>(sectors.GetSectorData(kSectorDataAmbient, 0u));
    EXPECT_EQ(name->tag, "tagDemoVale");
    EXPECT_EQ(ambient->sounds[0], "Records/Sounds/Demo/Music.dbr");
    EXPECT_EQ(ambient->sounds[1], "Records/Sounds/Demo/Ambience.dbr");
    EXPECT_TRUE(ambient->sounds[2].empty()) << "no event music";

    Level* vale = world->GetRegion(0)->GuaranteedGetLevel(false);
    ASSERT_NE(vale, nullptr);
    const SectorLayers& layers = vale->GetSectorLayers();
    EXPECT_EQ(layers.GetWidth(), 128u);
    EXPECT_EQ(layers.GetHeight(), 128u);
    // Cells run from 0 to 127 on both axes. Two opposite corners and two other cells stand for the
    // whole region.
    for (const auto& [x, z] : {std::pair{0, 0}, std::pair{44, 0}, std::pair{127, 127}, std::pair{64, 100}}) {
        EXPECT_EQ(layers.GetTargetId(kSectorDataName, x, z), name->GetId()) << x << ", " << z;
        EXPECT_EQ(layers.GetTargetId(kSectorDataAmbient, x, z), ambient->GetId()) << x << ", " << z;
        // A default UniqueId is what a cell without an entry of that kind gives, so the vale has
        // no fog at these cells.
        EXPECT_EQ(layers.GetTargetId(kSectorDataFog, x, z), UniqueId()) << x << ", " << z;
    }
    Level* second = world->GetRegion(1)->GuaranteedGetLevel(false);
    ASSERT_NE(second, nullptr);
    // The second region's ambient layer must name nothing, which keeps the vale's sounds out of
    // it.
    EXPECT_EQ(second->GetSectorLayers().GetTargetId(kSectorDataAmbient, 10, 10), UniqueId());
    world->Unload();
}

} // namespace
} // namespace GAME
