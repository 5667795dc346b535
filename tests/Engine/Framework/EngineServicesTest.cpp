/*
 * Exercises the engine's services around the game itself: install paths and versions kept in the
 * settings, mod databases, buffer signing, network roles, resource upkeep, screenshots and
 * statistic lines. Each fixture test prepares settings and files in a temporary folder, calls
 * Initialize if it needs a running engine, and then compares what the engine returns with what it
 * left in the settings, on disk or in the recorded calls. The order matters, because several tests
 * look at the engine before Initialize or write what it is to read when it comes up. Outputs are
 * often preset to a marker such as "stale" to prove that they were overwritten.
 */
#include "Engine/Framework/EngineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/World/Entity.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Options.h"
#include "Engine/Files/Archive.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Files/FileSource.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/Image.h"
#include "Engine/World/World.h"
#include "Writers/ArzWriter.h"
#include "Support/CommaLocale.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingCalls.h"
#include "Support/TestNetworkController.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, since an ofstream does not. The stream is a temporary,
// so the file is closed and complete when the function returns.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Binary mode keeps each newline as one byte on every platform.
void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A one-record database whose record "records\\<name>.dbr" and the shared
// record "records\\shared.dbr" both hold `value`.
std::vector<uint8_t> Database(const std::string& name, int value)
{
    ArzWriter writer(ArzWriter::Options{4, false, true});
    // Names are stored with backslashes and looked up with forward slashes in the tests, so the
    // lookup has to treat both alike.
    writer.AddRecord("records\\" + name + ".dbr", ArzRecord(writer).Ints("value", {value}));
    writer.AddRecord("records\\shared.dbr", ArzRecord(writer).Ints("value", {value}));
    return writer.Build();
}

// An archive holding each (name, text) pair as a file.
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    fs::create_directories(fs::path(path).parent_path());
    Archive archive;
    // An ASSERT leaves this helper but not the test that called it, and it requires the helper to
    // return void.
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    for (const auto& [name, text] : files)
    {
        ASSERT_GE(archive.AddFileFromMemory(name.c_str(), reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<unsigned>(text.size()), 0),
                  0);
    }
    ASSERT_TRUE(archive.Close());
}

// Gives -1 when the record or its value is missing. The tests store positive numbers, so -1 can't
// be mistaken for a stored value.
int RecordValue(const std::string& record)
{
    return ObjectManager::Get()->LoadTableFile(record)->GetInt("value", -1);
}

std::string Hex(const unsigned char* bytes, unsigned length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i)
    {
        // High half first and in lower case, as in the expected strings: 0x1b gives "1b".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Four bytes that, appended to `data`, make its Crc32 equal `target`: the
// table indices are found backwards from the target (each table entry has
// its own top byte), then the bytes that select them forwards.
std::vector<unsigned char> WithCrc32(std::vector<unsigned char> data, uint32_t target)
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        // Builds the usual reflected CRC-32 table, one bit at a time.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    uint32_t indices[4];
    uint32_t state = target;
    for (int k = 3; k >= 0; --k)
    {
        uint32_t index = 0;
        // Needs no bound, as one of the 256 entries is sure to have the wanted top byte. One CRC
        // step is table[index] ^ (crc >> 8), and the shifted part has a zero top byte, so the top
        // byte of the result names the index.
        while ((table[index] >> 24) != (state >> 24))
            ++index;
        indices[k] = index;
        // Undoes the step. The lowest 8 bits are unknown and become 0, which leaves 24, 16 and
        // then 8 known bits for the remaining rounds; that is enough, as each round looks at the
        // top byte alone.
        state = (state ^ table[index]) << 8;
    }
    // The result is carried on as the running register, which works only for a Crc32 that does not
    // invert its result at the end. The test checks the outcome before relying on it.
    uint32_t crc = Crc32(data.data(), static_cast<int>(data.size()));
    for (uint32_t index : indices)
    {
        // The next step will use (crc ^ byte) & 0xFF as its index. With a low byte of 0x34 and a
        // wanted index of 0x12 the byte is 0x26, since 0x34 ^ 0x26 = 0x12.
        data.push_back(static_cast<unsigned char>((crc ^ index) & 0xFF));
        crc = table[index] ^ (crc >> 8);
    }
    return data;
}

// A fresh engine; Initialize brings it up in editor mode over a data folder
// whose database is written first.
class EngineServicesTest : public EngineFixture
{
protected:
    // Left for each test to call, so that databases and settings can be written first and the
    // engine can also be examined before it is up.
    void Initialize() { EngineFixture::Initialize(true); }
};

TEST_F(EngineServicesTest, ExpansionFolderFromItsSettingsValue)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // A backslash is added only if the value ends in neither kind of separator. An empty value
    // stays empty, since a lone separator would mean the root folder.
    const Case cases[] = {
        {"/games/vorlund", "/games/vorlund\\"},
        {"/games/vorlund/", "/games/vorlund/"},
        {"D:\\Vorlund\\", "D:\\Vorlund\\"},
        {"/", "/"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(Registry::WriteString(kExpansionKey, kInstallLocationValue, c.stored));
        // Found is reported for the empty value too: what counts is that a text value exists.
        std::string path;
        EXPECT_TRUE(Engine::GetKVZInstallPath(path));
        EXPECT_EQ(path, c.expected);
    }

    // Absent, or not text: the current folder.
    const std::string current = fs::current_path().string() + "/";
    std::string path;
    ASSERT_TRUE(Registry::DeleteValue(kExpansionKey, kInstallLocationValue));
    EXPECT_FALSE(Engine::GetKVZInstallPath(path));
    EXPECT_EQ(path, current);
    ASSERT_TRUE(Registry::WriteDword(kExpansionKey, kInstallLocationValue, 7));
    // Cleared so that the second failing call has to fill in the folder itself.
    path.clear();
    EXPECT_FALSE(Engine::GetKVZInstallPath(path));
    EXPECT_EQ(path, current);

    std::string expected;
    Engine::GetExpectedKVVersion(expected);
    EXPECT_EQ(expected, "1.30");
}

TEST_F(EngineServicesTest, BaseGameVersionFromItsValueOrItsProgramFile)
{
    const std::vector<unsigned char> program = {'M', 'Z', 0, 1, 2, 3, 0x90, 0x90};
    const std::vector<unsigned char> released = WithCrc32(program, kBaseGame130ProgramChecksum);
    ASSERT_EQ(Crc32(released.data(), static_cast<int>(released.size())), kBaseGame130ProgramChecksum);

    struct Case
    {
        const char* name;
        // A stored version is taken as it stands; the program file is examined only when there is
        // none.
        const char* storedVersion; // null: no value
        bool installed;
        const std::vector<unsigned char>* programFile; // null: none
        bool found;
        const char* version;
        bool versionWritten;
    };
    // Declared before the table because the cases keep pointers to it, as they do to the two
    // programs above.
    const std::vector<unsigned char> empty;
    // The checksum decides, not the presence of the file: the unpadded program gives no version,
    // while the same bytes with four more appended give 1.30. The last case has the right file on
    // disk but no install location leading to it.
    const Case cases[] = {
        {"stored value wins", "1.10", true, &released, true, "1.10", false},
        {"released program file", nullptr, true, &released, true, "1.30", true},
        {"other program file", nullptr, true, &program, false, "0.00", false},
        {"empty program file", nullptr, true, &empty, false, "0.00", false},
        {"no program file", nullptr, true, nullptr, false, "0.00", false},
        {"not installed", nullptr, false, &released, false, "0.00", false},
    };
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new folder and a new settings file for each case. The second case makes the engine
        // store 1.30, and with shared settings every later case would find that value.
        const std::string install = folder.Path("install") + std::to_string(++run);
        Registry::SetFilePath(folder.Path("registry") + std::to_string(run) + ".txt");
        fs::create_directories(install);
        if (c.storedVersion != nullptr)
        {
            ASSERT_TRUE(Registry::WriteString(kBaseGameKey, kVersionValue, c.storedVersion));
        }
        if (c.installed)
        {
            ASSERT_TRUE(Registry::WriteString(kBaseGameKey, kInstallLocationValue, install));
        }
        if (c.programFile != nullptr)
            WriteBytes(install + "/Kestrova.exe", *c.programFile);

        // On failure the text must become "0.00" and not keep what the caller passed in.
        std::string version = "stale";
        EXPECT_EQ(Engine::GetKVVersion(version), c.found);
        EXPECT_EQ(version, c.version);
        std::string written;
        const bool hasValue = Registry::ReadString(kBaseGameKey, kVersionValue, written);
        if (c.versionWritten)
        {
            EXPECT_EQ(written, "1.30");
        }
        else
        {
            // When the engine derives nothing, it must not store anything either, so a value
            // exists just where the case put one.
            EXPECT_EQ(hasValue, c.storedVersion != nullptr);
        }
    }
}

TEST_F(EngineServicesTest, VoicePatchOfTheLanguageUntilItHasRun)
{
    // One text folder per language, so that Load has something to find for each of the three
    // names.
    for (const char* code : {"EN", "FR", "DE"})
        WriteText(folder.Path("text/Text_") + std::string(code) + "/xDialog.txt", "tagHello=hello\n");
    FileSystem texts;
    ASSERT_TRUE(texts.AddSource(FileSystem::PartitionBase, folder.Path("text"), nullptr, false, false, false));
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->SetFileSystem(&texts);
    // Stored without a final separator, so the engine adds a backslash; hence the mixed separators
    // in the expected programs.
    ASSERT_TRUE(Registry::WriteString(kExpansionKey, kInstallLocationValue, "/games/vorlund"));

    struct Case
    {
        const char* language;
        const char* program;
        const char* tag;
    };
    const Case cases[] = {
        {"English", "", ""},
        {"French", "/games/vorlund\\Patch/FrenchVOPatch.exe", "xtagFrenchPatch"},
        {"German", "/games/vorlund\\Patch/GermanVOPatch.exe", "xtagGermanPatch"},
    };
    // The patch program and its tag offered in a language.
    const auto offered = [&](const char* language) {
        // The offer follows the language that is loaded at the moment, so each query loads its own
        // first.
        localization->Load(language);
        std::string program = "stale";
        std::string tag = "stale";
        Engine::GetKVGermanOrFrenchVOPatchName(program, tag);
        return std::make_pair(program, tag);
    };
    for (const Case& c : cases)
        EXPECT_EQ(offered(c.language), std::make_pair(std::string(c.program), std::string(c.tag))) << c.language;

    // Once the patch has run, no language offers it.
    engine->SetRanKVGermanOrFrenchVOPatch();
    uint32_t installed = 0;
    ASSERT_TRUE(Registry::ReadDword(kBaseGameKey, kVoicePatchInstalledValue, installed));
    EXPECT_EQ(installed, 1u);
    for (const Case& c : cases)
        EXPECT_EQ(offered(c.language), std::make_pair(std::string(), std::string())) << c.language;
}

TEST_F(EngineServicesTest, ModMergesItsDatabaseAndResourcesUntilCleansed)
{
    // Both databases hold "shared", with 1 in the base and 2 in the mod, which tells later which
    // of them is in force.
    WriteBytes(folder.Path("data/database.arz"), Database("base", 1));
    const std::string mod = folder.Path("CustomMaps/island");
    WriteBytes(mod + "/Database/island.arz", Database("island", 2));
    // A resource folder serves its archives, each under the archive's name.
    WriteArchive(mod + "/Resources/Text.arc", {{"modStrings.txt", "tagIsland=Island\n"}});
    WriteArchive(mod + "/Resources/Maps.arc", {{"island.map", "map"}});
    Initialize();

    // The mod is looked for in CustomMaps below the given root, which is passed with its final
    // separator.
    ASSERT_TRUE(engine->InitializeMod("island", folder.Root().string() + "/"));
    EXPECT_TRUE(engine->IsCustomDatabaseLoaded());
    EXPECT_EQ(engine->GetDatabaseArchive()->GetArchiveCount(), 2u);
    EXPECT_EQ(RecordValue("records/base.dbr"), 1);
    EXPECT_EQ(RecordValue("records/island.dbr"), 2);
    // The database merged last wins where both define a record, while "base" remains reachable.
    EXPECT_EQ(RecordValue("records/shared.dbr"), 2);
    // One source for each of the two archives.
    EXPECT_EQ(fileSystem.GetSources(FileSystem::PartitionMod).size(), 2u);
    // "island.map" lies in Maps.arc and is reached under that archive's name, here in lower case.
    EXPECT_TRUE(fileSystem.DoesFileExist("maps/island.map"));
    // The text archive is more than mounted: its strings are loaded as part of starting the mod.
    EXPECT_EQ(std::u16string(LocalizationManager::Instance()->Localize("tagIsland")), u"Island");

    // Cleansing reloads only the main database; the mod's folder stays.
    engine->CleanseDatabase();
    EXPECT_FALSE(engine->IsCustomDatabaseLoaded());
    EXPECT_EQ(engine->GetDatabaseArchive()->GetArchiveCount(), 1u);
    EXPECT_EQ(RecordValue("records/shared.dbr"), 1);
    EXPECT_EQ(RecordValue("records/island.dbr"), -1);
    EXPECT_TRUE(fileSystem.DoesFileExist("maps/island.map"));

    // A second cleansing reloads nothing: it would find no database now.
    fs::remove(folder.Path("data/database.arz"));
    engine->CleanseDatabase();
    EXPECT_EQ(engine->GetDatabaseArchive()->GetArchiveCount(), 1u);

    // A custom map's database is merged the same way.
    const std::string map = folder.Path("maps/cove.arz");
    WriteBytes(map, Database("cove", 3));
    engine->LoadCustomMapDatabase(map);
    EXPECT_TRUE(engine->IsCustomDatabaseLoaded());
    EXPECT_EQ(RecordValue("records/cove.dbr"), 3);
    engine->CleanseDatabase();
    EXPECT_EQ(RecordValue("records/cove.dbr"), -1);
}

TEST_F(EngineServicesTest, ModNamesThatLeaveTheirFolderAreRefused)
{
    // The base database has no "escaped" record, so finding the value 9 would mean one of the
    // planted files below was merged.
    WriteBytes(folder.Path("data/database.arz"), Database("base", 1));
    // What each name would reach if it were used.
    WriteBytes(folder.Path("Database/.arz"), Database("escaped", 9));
    WriteBytes(folder.Path("escape/Database/escape.arz"), Database("escaped", 9));
    Initialize();
    // A mod source put there beforehand, to show that a refused call does not clear or replace
    // what is already mounted.
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionMod, folder.Path("data"), nullptr, false, false, false));
    const std::vector<FileSource*> modSources = fileSystem.GetSources(FileSystem::PartitionMod);
    // Compared by address later: a refused name must not even cause the database to be loaded
    // again.
    const DatabaseArchive* database = engine->GetDatabaseArchive();

    // The empty name, parent folders, both separators, trailing dots and an embedded zero. The
    // last needs its length of 7, or the string would end at "is".
    const std::string names[] = {
        "", "..", "../escape", "../../escape", "a/b", "a\\b", "/escape", "island..", std::string("is\0land", 7),
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine->InitializeMod(name, folder.Path("CustomMaps/x/")));
        EXPECT_FALSE(engine->IsCustomDatabaseLoaded());
        EXPECT_EQ(engine->GetDatabaseArchive(), database);
        EXPECT_EQ(fileSystem.GetSources(FileSystem::PartitionMod), modSources);
    }
    EXPECT_EQ(RecordValue("records/escaped.dbr"), -1);

    // Dots at the front or in the middle and spaces are accepted, so the check must not refuse
    // every name with a dot in it.
    const std::string plain[] = {"island", "Island Two", "v1.2", ".hidden"};
    for (const std::string& name : plain)
        EXPECT_TRUE(IsPlainFolderName(name)) << name;
}

TEST_F(EngineServicesTest, SignatureIsHmacSha1UnderTheDigestOfTheSigningText)
{
    Initialize();
    const unsigned char data[] = {'a', 'b', 'c'};
    unsigned length = 0;
    const unsigned char* signature = engine->AuthenticateBuffer(data, sizeof(data), &length);
    ASSERT_NE(signature, nullptr);
    // An HMAC-SHA1 is always 20 bytes long, whatever the size of the input.
    ASSERT_EQ(length, 20u);
    // HMAC-SHA1 of "abc" keyed with MD5("install"), the installation text.
    EXPECT_EQ(Hex(signature, length), "1b3f3d322ff8e387ec814b685fef52f8f7e37d00");
    // The buffer reaches at least 16 bytes beyond the signature, and those are zero although the
    // reported length leaves them out.
    EXPECT_EQ(Hex(signature + 20, 16), std::string(32, '0'));

    // Differs from the first input in its last byte alone.
    const unsigned char other[] = {'a', 'b', 'd'};
    EXPECT_NE(Hex(engine->AuthenticateBuffer(other, sizeof(other), &length), 20),
              "1b3f3d322ff8e387ec814b685fef52f8f7e37d00");
    // The length is optional: a null pointer gives the same signature.
    EXPECT_EQ(Hex(engine->AuthenticateBuffer(data, sizeof(data), nullptr), 20),
              "1b3f3d322ff8e387ec814b685fef52f8f7e37d00");

    // Preset so that the failing call is seen to write 0. Null data is refused even when a length
    // of 4 comes with it.
    length = 99;
    EXPECT_EQ(engine->AuthenticateBuffer(nullptr, 4, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(EngineServicesTest, SigningTextSettingReplacesTheInstallationText)
{
    // Written before the engine comes up, so it is there whenever the engine reads it.
    ASSERT_TRUE(Registry::WriteString(kBaseGameKey, kSigningTextValue, "other"));
    Initialize();
    const unsigned char data[] = {'a', 'b', 'c'};
    unsigned length = 0;
    const unsigned char* signature = engine->AuthenticateBuffer(data, sizeof(data), &length);
    ASSERT_NE(signature, nullptr);
    // HMAC-SHA1 of "abc" keyed with MD5("other").
    EXPECT_EQ(Hex(signature, length), "0e506952da5721126fba59ad95196ad35b9219f0");
}

TEST_F(EngineServicesTest, DataFolderFromTheOptions)
{
    fs::create_directories(folder.Path("gamedata"));
    struct Case
    {
        std::string option;
        std::string expected;
    };
    // An existing folder comes back with exactly one final backslash: a missing one is added, a
    // slash is replaced and a backslash is not doubled. A folder that does not exist gives an
    // empty path.
    const Case cases[] = {
        {folder.Path("gamedata"), folder.Path("gamedata") + "\\"},
        {folder.Path("gamedata/"), folder.Path("gamedata") + "\\"},
        {folder.Path("gamedata") + "\\", folder.Path("gamedata") + "\\"},
        {folder.Path("missing"), ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.option);
        engine->GetOptions()->SetString(Options::datapath, c.option);
        std::string path = "stale";
        engine->GetBaseDataPathFromOptions(path, false);
        EXPECT_EQ(path, c.expected);
    }
}

// Makes packets of the types it knows: only 31 here.
class OneTypePacketCreator : public NetworkPacketCreatorBase
{
public:
    // The caller owns the packet that is returned. Null stands for an unknown type and is passed
    // on by the engine.
    NetPacket* Create(PACKET_TYPE type) override
    {
        return type == static_cast<PACKET_TYPE>(31) ? new NetPacket(type) : nullptr;
    }
};

TEST_F(EngineServicesTest, PacketsComeFromTheInstalledCreator)
{
    // Without a creator even the known type yields null.
    EXPECT_EQ(engine->CreateNetPacket(static_cast<PACKET_TYPE>(31)), nullptr);
    OneTypePacketCreator creator;
    engine->SetNetPacketCreator(&creator);
    // Taken into a unique_ptr because the creator allocates the packet with new.
    std::unique_ptr<NetPacket> packet(engine->CreateNetPacket(static_cast<PACKET_TYPE>(31)));
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetPacketType(), 31);
    EXPECT_EQ(engine->CreateNetPacket(static_cast<PACKET_TYPE>(32)), nullptr);
}

TEST_F(EngineServicesTest, NetworkDiagnosticsReachOnlyTheActiveRole)
{
    Initialize();
    // Both roles are selected once to get hold of their objects; the server comes last and is
    // therefore the active one when the switches are set.
    engine->SetAsNetworkClient();
    ConnectionManager* client = engine->GetNetworkConnectionManager();
    NetworkShim* clientShim = engine->GetNetworkShim();
    engine->SetAsNetworkServer();
    ConnectionManager* server = engine->GetNetworkConnectionManager();
    NetworkShim* serverShim = engine->GetNetworkShim();

    engine->SetNetworkStats(true);
    engine->SetNetworkLogging(true);
    EXPECT_TRUE(server->GetNetworkStatisticsGathering());
    EXPECT_TRUE(serverShim->GetNetworkStats());
    EXPECT_TRUE(server->GetNetworkLogging());
    EXPECT_FALSE(client->GetNetworkStatisticsGathering());
    EXPECT_FALSE(clientShim->GetNetworkStats());
    EXPECT_FALSE(client->GetNetworkLogging());
    // The active shim writes its packet statistics.
    engine->DumpCharacterStatsToFile(nullptr);
    engine->DumpCharacterStatsToFile((folder.Path("packets.txt")).c_str());
    EXPECT_TRUE(fs::exists(folder.Path("packets.txt")));

    // A client's view is kept only while hosting.
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    // The region just added is looked up as number 0, and the view then carries it, so a stored
    // view can be recognised by its region.
    const WorldFrustum view(world->GetRegion(0), Frustum());
    NetworkEntityList* list = engine->GetNetworkEntityList();
    ASSERT_NE(list, nullptr);
    list->CreateNewClient(3);
    engine->UpdateFrustum(3, view);
    EXPECT_EQ(list->GetClient(3)->frustum.GetRegion(), world->GetRegion(0));
    // Client 4 was never created, and an update must not create it.
    engine->UpdateFrustum(4, view);
    EXPECT_EQ(list->GetClient(4), nullptr);

    // Emptied first, because the view stored while hosting would otherwise look like one accepted
    // as a client.
    list->GetClient(3)->frustum = WorldFrustum();
    engine->SetAsNetworkClient();
    engine->UpdateFrustum(3, view);
    EXPECT_EQ(list->GetClient(3)->frustum.GetRegion(), nullptr);
}

TEST_F(EngineServicesTest, ResourceLogIsWrittenOnlyToAFileThatOpens)
{
    Initialize();
    engine->WriteResourceLog(nullptr);
    // The folder is missing and must stay missing: unlike a screenshot, the log does not create
    // folders on the way.
    engine->WriteResourceLog((folder.Path("missing/resources.txt")).c_str());
    EXPECT_FALSE(fs::exists(folder.Path("missing")));
    engine->WriteResourceLog((folder.Path("resources.txt")).c_str());
    EXPECT_TRUE(fs::exists(folder.Path("resources.txt")));
}

TEST_F(EngineServicesTest, NetworkRolesSwitchAndShutDownToTheStub)
{
    // Before Initialize there is no connection manager to ask, so these calls have to cope without
    // one.
    EXPECT_EQ(engine->GetNetworkEntityList(), nullptr);
    EXPECT_FALSE(engine->IsNetworkClient());
    EXPECT_FALSE(engine->IsNetworkServer());
    Initialize();
    // The stub is in place from the start and is kept here to be recognised after the shutdown.
    ConnectionManager* stub = engine->GetNetworkConnectionManager();
    ASSERT_NE(stub, nullptr);
    EXPECT_FALSE(engine->IsNetworkEnabled());

    struct Case
    {
        const char* role;
        // Pointer to the member function that selects the role.
        void (Engine::*select)();
        bool client;
        bool server;
        bool enabled;
        bool idleTakesEffect; // a server never idles
    };
    const Case cases[] = {
        {"client", &Engine::SetAsNetworkClient, true, false, true, true},
        {"server", &Engine::SetAsNetworkServer, false, true, true, false},
        {"stub", &Engine::SetAsNetworkStub, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.role);
        (engine->*c.select)();
        EXPECT_EQ(engine->IsNetworkClient(), c.client);
        EXPECT_EQ(engine->IsNetworkServer(), c.server);
        EXPECT_EQ(engine->IsNetworkEnabled(), c.enabled);
        // The engine hands out the list of whichever manager is active, so it changes with the
        // role.
        EXPECT_EQ(engine->GetNetworkEntityList(), engine->GetNetworkConnectionManager()->GetNetworkEntityList());
        engine->SetIdle(true);
        EXPECT_EQ(engine->GetIdle(), c.idleTakesEffect);
        // Reset so that the next role does not start out idle.
        engine->SetIdle(false);
    }

    engine->SetAsNetworkClient();
    // Created after the role is chosen, so the calls made by that switch are not recorded.
    RecordingCalls calls;
    engine->ShutdownNetwork();
    // All three managers are shut down, in this order, although only the client was active.
    EXPECT_EQ(calls.Only({"ClientConnectionManager::Shutdown", "ServerConnectionManager::Shutdown",
                          "StubConnectionManager::Shutdown"}),
              (std::vector<std::string>{"ClientConnectionManager::Shutdown", "ServerConnectionManager::Shutdown",
                                        "StubConnectionManager::Shutdown"}));
    EXPECT_EQ(engine->GetNetworkConnectionManager(), stub);
    EXPECT_FALSE(engine->IsNetworkEnabled());
}

TEST_F(EngineServicesTest, ClientViewDropsTheEntitiesItNoLongerSees)
{
    Initialize();
    // A recording controller: it notes which entities the engine asks to have removed from or
    // added to a client.
    TestNetworkController controller;
    engine->SetNetworkController(&controller);
    engine->SetAsNetworkServer();
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    const WorldFrustum view(world->GetRegion(0), Frustum());
    NetworkEntityList* list = engine->GetNetworkEntityList();
    list->CreateNewClient(3);
    FrustumEntry* client = list->GetClient(3);

    // Known entities (-1) outside the view go in one call; one still awaiting
    // its acknowledgement stays.
    Entity known1, known2, pending;
    // The number beside each entity is its state: -1 for known, anything else, here 500, for one
    // still waiting.
    client->entities = {{&known1, -1}, {&known2, -1}, {&pending, 500}};
    struct Case
    {
        const char* what;
        bool inUse;
        bool hosting;
        size_t removeCalls;
    };
    // The order matters: the first two cases must leave the entity list as it is, so that the
    // third still finds both known entities to remove.
    const Case cases[] = {
        {"entry not in use", false, true, 0},
        {"not hosting", true, false, 0},
        {"hosting", true, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set directly on the entry, because the same client 3 is used for all the cases.
        client->active = c.inUse;
        if (c.hosting)
            engine->SetAsNetworkServer();
        else
            engine->SetAsNetworkClient();
        // Cleared after the role switch, so that just the calls made by UpdateFrustum are counted.
        controller.removedFromHost.clear();
        engine->UpdateFrustum(3, view);
        EXPECT_EQ(controller.removedFromHost.size(), c.removeCalls);
    }
    // The last case in the table is the hosting one, so its single call is still recorded here.
    ASSERT_EQ(controller.removedFromHost.size(), 1u);
    EXPECT_EQ(controller.removedFromHost[0].first, 3);
    std::vector<Entity*> removed = controller.removedFromHost[0].second;
    // The order within the call is not part of the contract, so both lists are sorted by address
    // before they are compared.
    std::sort(removed.begin(), removed.end());
    std::vector<Entity*> expected = {&known1, &known2};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(controller.addedToHost.empty());

    // Nothing known, nothing to remove: the controller is not called.
    client->entities = {{&pending, 500}};
    controller.removedFromHost.clear();
    engine->UpdateFrustum(3, view);
    EXPECT_TRUE(controller.removedFromHost.empty());
    // The controller is a local of this test and has to be taken out before it is destroyed.
    engine->SetNetworkController(nullptr);
}

TEST_F(EngineServicesTest, ResourceUpkeepReachesEachManagerInItsOrder)
{
    Initialize();
    RecordingCalls calls;
    engine->EvictOldResources();
    engine->UnloadUnreferencedResources();
    // The two operations go in opposite orders: eviction handles sounds before graphics, unloading
    // graphics before sounds.
    EXPECT_EQ(calls.Only({"SoundManager::EvictOldResources", "GraphicsEngine::EvictOldResources",
                          "GraphicsEngine::UnloadUnreferencedResources", "SoundManager::UnloadUnreferencedResources"}),
              (std::vector<std::string>{"SoundManager::EvictOldResources", "GraphicsEngine::EvictOldResources",
                                        "GraphicsEngine::UnloadUnreferencedResources",
                                        "SoundManager::UnloadUnreferencedResources"}));
}

TEST_F(EngineServicesTest, ScreenShotAnswersTheGraphicsEngine)
{
    const std::string path = folder.Path("shots/new/shot.jpg");
    // Fails without a graphics engine, and without leaving a file behind.
    EXPECT_FALSE(engine->SaveScreenShot(path.c_str())); // no graphics engine yet
    EXPECT_FALSE(fs::exists(path));
    Initialize();
    EXPECT_FALSE(engine->SaveScreenShot(nullptr));
    // The headless frame, into folders made on the way, as a picture of the
    // frame's size.
    EXPECT_TRUE(engine->SaveScreenShot(path.c_str()));
    Image shot;
    ASSERT_EQ(shot.Load(path.c_str(), Image::FormatNone), Image::ResultOk);
    // The picture is loaded again and measured, which a truncated or empty file would not survive.
    EXPECT_EQ(shot.GetWidth(), static_cast<unsigned>(engine->GetGraphicsEngine()->GetWidth()));
    EXPECT_EQ(shot.GetHeight(), static_cast<unsigned>(engine->GetGraphicsEngine()->GetHeight()));
    // A save that fails is reported: the path names a folder.
    EXPECT_FALSE(engine->SaveScreenShot(folder.Path("shots/new").c_str()));
}

TEST_F(EngineServicesTest, PatchFileNameIsKeptButNeverRun)
{
    // A "patch" that would leave a mark if anything started it.
    const std::string marker = folder.Path("patch-ran");
    const std::string patch = folder.Path("patch.sh");
    WriteText(patch, "#!/bin/sh\ntouch '" + marker + "'\n");
    // Made executable, so that a missing mark can't be put down to a script that was not allowed
    // to run.
    fs::permissions(patch, fs::perms::owner_all);

    Initialize();
    engine->SetPatchFilename(patch);
    EXPECT_EQ(engine->GetPatchFilename(), patch);
    // An update, the shutdown and the destruction are the moments at which a kept patch might be
    // started, so the test goes through all three before looking for the mark.
    engine->Update(nullptr, true);
    engine->Shutdown();
    EXPECT_EQ(engine->GetPatchFilename(), patch);
    delete engine;
    // Both pointers are cleared because the engine was deleted here and nothing that runs
    // afterwards may use or delete it again.
    engine = nullptr;
    gEngine = nullptr;
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(EngineServicesTest, StatisticRunSetsOnePlayer)
{
    // Starts at 4 so that the change to one player is visible.
    engine->GetGameInfo().SetNumOfPlayers(4);
    engine->ImplantStatisticRunGameInfo(2, 37);
    EXPECT_EQ(engine->GetGameInfo().GetDifficulty(), 2u);
    EXPECT_EQ(engine->GetGameInfo().GetPlayerLevel(), 37u);
    EXPECT_EQ(engine->GetGameInfo().GetNumOfPlayers(), 1u);
}

TEST(EngineStatisticLine, LongTextIsCutToTheLineBuffer)
{
    struct Case
    {
        size_t length;
        size_t expected;
    };
    // The buffer has room for 1024 characters including the terminator: 1023 fit whole, and the
    // 1024th is the first to be lost.
    const Case cases[] = {{0, 0}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        EXPECT_EQ(FormatStatisticLine("%s", text.c_str()), std::string(c.expected, 'x'));
    }
    EXPECT_EQ(FormatStatisticLine("fps %d, %s", 60, "ok"), "fps 60, ok");
}

TEST(EngineStatisticLine, NumbersUseAPointInAnyLocale)
{
    std::string line;
    {
        // Lasts for this block alone; the comparison is made after it has ended.
        CommaLocale locale;
        if (!locale.IsActive())
            GTEST_SKIP() << "no locale with a decimal comma is available";
        // Proves that plain printing really follows the comma locale here; otherwise the test
        // would pass without testing anything.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the process now prints numbers with a comma";
        line = FormatStatisticLine("%.1f ms", 1.5);
    }
    EXPECT_EQ(line, "1.5 ms");
}

} // namespace
} // namespace GAME
