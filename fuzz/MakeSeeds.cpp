// Writes the seed inputs of every fuzz target, and the reproducers of faults
// once found, with the engine's and the tests' own writers:
//   MakeSeeds <folder>  ->  <folder>/seeds/<Target>/..., <folder>/repro/<Target>/...
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Core/BinaryWriter.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Engine/World/WorldVec3.h"
#include "Engine/Files/Archive.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/Serializer.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Packets/CharacterActionPacket.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Net/Packets/TypedPacket.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/Records/StringTable.h"
#include "Engine/Scene/CurveData.h"
#include "Engine/Models/SceneMeshNode.h"
#include "Engine/Models/SceneModelMaterial.h"
#include "Engine/Models/ScenePhysicsNode.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/Text/TextParser.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/Spirits/CreatureFlagBlock.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Creatures/Npcs/NpcRecordStates.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"
#include "Game/Control/Bosses/Megalesios.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/FixedItems/GridEntranceDynamic.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Rules/Team.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Items/PlayerReplicaRecord.h"
#include "Game/Skills/SkillState.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Support/Game/CharacterBodyWriter.h"
#include "Support/GamePacketBytesWorld.h"
#include "Support/GamePacketBytes.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "DamageScript.h"
#include "PropertyState.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Main/Menus/AdvancedSearchFile.h"
#include "Main/Menus/PvpPopupFile.h"
#include "Support/CaravanFileWriter.h"
#include "Writers/ArcWriter.h"
#include "Writers/TerrainWriter.h"
#include "Writers/WaterWriter.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/FntWriter.h"
#include "Writers/GridFileWriter.h"
#include "Writers/EffectFileWriter.h"
#include "Writers/TexWriter.h"
#include "Support/PathMeshGenerator.h"
#include "Writers/ImpassableWriter.h"
#include "Writers/InstanceGroupWriter.h"
#include "Writers/LevelWriter.h"
#include "Writers/UisWriter.h"
#include "Writers/SshWriter.h"
#include "Writers/AnmWriter.h"
#include "Writers/MapFileWriter.h"
#include "Writers/MshWriter.h"
#include "Writers/PhysicsMeshWriter.h"
#include "Writers/WorldFileWriter.h"
#include "Writers/VideoFileWriter.h"
#include "Writers/Mp3Writer.h"
#include "Writers/QuestFileWriter.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

using namespace GAME;
namespace fs = std::filesystem;

namespace {

// Builds sample inputs for the fuzz targets, one function for a family of formats. Each function
// makes its bytes with a writer, either in memory or through a scratch file under gRoot, puts the
// selector bytes the target expects in front, and hands the result to Seed or Repro, which both
// store it through Put. main sets gRoot and clears the earlier output before the first of them
// runs. Functions that touch a shared object, such as the quest repository or the current world,
// put it back or destroy it before they return.
fs::path gRoot;

using Bytes = std::vector<uint8_t>;

// Copies by the string's own length, so zero bytes inside the text are kept and no ending zero is
// added.
Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A file that can't be opened gives an empty vector, because the stream's iterator then equals the
// end iterator at once. Binary mode keeps line ends and other control bytes as they are on the
// disk.
Bytes ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file lands at gRoot/kind/target/name. Opening it truncates what was there, so two inputs of
// one target and kind need different names or the later one replaces the earlier. The stream is a
// temporary, so the file is flushed and closed by the end of the statement.
void Put(const char* kind, const char* target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = gRoot / kind / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

void Seed(const char* target, const std::string& name, const Bytes& bytes)
{
    Put("seeds", target, name, bytes);
}

void Repro(const char* target, const std::string& name, const Bytes& bytes)
{
    Put("repro", target, name, bytes);
}

// Puts selector bytes in front of a body. The list takes uint8_t without narrowing, which is why
// callers cast computed selectors before passing them.
Bytes Prefixed(std::initializer_list<uint8_t> front, const Bytes& rest)
{
    Bytes bytes(front);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Appends four bytes, lowest first, whatever the machine's own byte order: 0x40200000 becomes 00
// 00 20 40. Signed values come in cast to uint32_t and so keep their two's complement bits.
void Word(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The archive class works on a file, so the seed is built at a scratch path and read back. One
// archive serves two targets, since both take the same format. If the scratch archive can't be
// opened, the function returns before any of its inputs are written, the repros at the end
// included.
void Archives()
{
    const fs::path path = gRoot / "work.arc";
    // main clears just the seeds and repro folders, so a work.arc left by a run that was stopped
    // would otherwise be opened again and added to.
    fs::remove(path);
    Archive archive;
    if (!archive.Open(path.string().c_str(), Archive::FileMode::ReadWrite))
        return;
    // One letter 3000 times compresses very well, while the short mixed sentence barely does; with
    // the empty entry below, the archive holds three quite different sizes.
    const std::string text(3000, 'a');
    const std::string mixed = "levels/one.lvl holds a few bytes of level data 0123456789";
    archive.AddFileFromMemory("levels/one.lvl", reinterpret_cast<const unsigned char*>(mixed.data()),
                              static_cast<unsigned>(mixed.size()), 0);
    archive.AddFileFromMemory("Textures/Big.tex", reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned>(text.size()), 6);
    // An entry without any bytes: a null pointer goes with a size of zero, so there is nothing to
    // read through it.
    archive.AddFileFromMemory("empty.txt", nullptr, 0, 6);
    // Closed before the file is read, so that the bytes include whatever the archive writes when
    // it finishes, and so that the file is free to be removed.
    archive.Close();
    const Bytes bytes = ReadWhole(path);
    fs::remove(path);
    Seed("ArchiveFuzz", "three-files", bytes);
    Seed("FileSystemFuzz", "three-files", bytes);
    // Records that promise far more bytes than they store: once opened, a
    // whole read allocated and an extraction wrote 4 GiB.
    for (const char* target : {"ArchiveFuzz", "FileSystemFuzz"}) {
        Repro(target, "bomb", MakeArchiveBomb());
        Repro(target, "over-expanding", MakeOverExpandingArchive());
    }
}

// Makes inputs for four targets: whole record databases, a string table alone, a record in its
// text form, and the body of one record without a database around it.
void Databases()
{
    // One flag drives both options, so the plain database has no footer and the compressed one has
    // it. The records are the same in both, which makes the two seeds differ in their container
    // and not in their content.
    for (const bool compressed : {false, true}) {
        ArzWriter::Options options;
        options.compressed = compressed;
        options.footer = compressed;
        ArzWriter writer(options);
        // This record holds whole numbers, a real and a text, with two values under one name; the
        // next one adds a boolean, so the two cover the four value kinds the record writer is used
        // with here.
        writer.AddRecord("records\\creatures\\boar.dbr",
                         ArzRecord(writer).Ints("level", {3, 4}).Reals("scale", {1.5f}).Strings("name", {"boar"}));
        writer.AddRecord("records\\items\\sword.dbr", ArzRecord(writer).Bools("magic", {1}).Strings("Class", {"Item"}));
        Seed("DatabaseFuzz", compressed ? "compressed" : "plain", writer.Build());
    }

    StringTable table;
    // Starts with the empty text and ends with a longer one, so that the lengths vary and a zero
    // length comes first.
    for (const char* text : {"", "records/a.dbr", "Class", "a much longer text of the table"})
        table.AddString(text);
    BinaryWriter writer(64u);
    table.Write(writer);
    Seed("StringTableFuzz", "four-texts", writer.GetBytes());

    // Holds lists split by semicolons, a negative number with an exponent, a quoted text and a
    // comment line, next to plain single values.
    Seed("TextRecordFuzz", "monster", FromText("Class,Monster,\nlevel,5,\nscale,1.5;2;-3e2,\nname,\"Boar\",\n"
                                                "// comment\nflags,1;0;1,\n"));

    // Name ids as the target's table numbers them: level 0, name 1, scale 2, flags 3, Class 4.
    ArzWriter ids;
    // The order of this list decides the ids, so a name moved or inserted here would make the
    // record below refer to other names than the target has under those ids.
    for (const char* name : {"level", "name", "scale", "flags", "Class", "empty"})
        ids.AddString(name);
    // GetBytes gives the record body alone, and the writer's Build isn't called. The names are
    // present just as ids, and the target has to bring the table that turns them into names.
    Seed("TypedTableFuzz", "record",
         ArzRecord(ids).Ints("level", {7, 8}).Strings("name", {"level"}).Reals("scale", {0.25f}).Bools("flags", {1, 0})
             .GetBytes());
}

// Seeds the readers of binary data: the property stream, the plain binary reader, the object
// serializer and the packet buffer.
void Streams()
{
    // The values are picked to differ in kind: a negative number, a real with a fraction, a false
    // flag, a narrow text, a wide text with a letter outside ASCII, a list and an id of four
    // words.
    Fuzz::State state;
    state.level = -5;
    state.gold = 70;
    state.speed = 1.5f;
    state.alive = false;
    state.name = "hero";
    state.title = u"Ti\u00e9";
    state.ids = {1, 2, 3};
    state.id = UniqueId(1, 2, 3, 4);
    // Given no path, the stream is used just for the buffer it fills; GetFileBuffer and
    // GetFileLength then bound the bytes to copy. The same pattern returns wherever this file
    // needs streamed properties.
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    state.Stream(stream);
    Seed("PropertyStreamFuzz", "state", Bytes(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength()));

    BinaryWriter data(64u);
    data.WriteUInt32(3);
    data.WriteString("abc");
    data.WriteFloat(2.5f);
    // Seven selector bytes stand in front of the number, text and real written above. The sum 14 +
    // 16 * 3 is 62, or 0x3E, which puts 14 in the low four bits and 3 in the high four.
    Seed("BinaryReaderFuzz", "mixed", Prefixed({6, 2, 9, 4, 14 + 16 * 3, 0, 12}, data.GetBytes()));

    // Writes the same five values in both forms. The flag goes in front as 0 or 1, so the target
    // can tell from the first byte which form the rest was written in.
    for (const bool fast : {false, true}) {
        std::string name = "boar";
        int level = 4;
        unsigned gold = 9;
        float speed = 0.5f;
        bool hostile = true;
        // Declared after the variables it is given, so it is destroyed before them, and Serialize
        // runs while they still hold the values to write.
        Serializer serializer;
        serializer.Register("name", name);
        serializer.Register("level", level);
        serializer.Register("gold", gold);
        serializer.Register("speed", speed);
        serializer.Register("hostile", hostile);
        // An empty table is passed as the first argument, so the serializer has no record values
        // to work with besides the registered variables.
        const LoadTable empty;
        BinaryWriter writer(64u);
        serializer.Serialize(empty, &writer, fast);
        Seed("SerializerFuzz", fast ? "fast" : "verbose", Prefixed({static_cast<uint8_t>(fast)}, writer.GetBytes()));
    }

    NetPacket packet(static_cast<PACKET_TYPE>(18));
    NetPacketOutBuffer out(&packet);
    const unsigned count = 2;
    const int value = -7;
    const bool flag = true;
    // Values are added in the order a reader has to take them: two whole numbers, a flag, then a
    // wide text. Changing that order changes the seed's layout and its match with the selector
    // bytes below.
    out.Add(&count);
    out.Add(&value);
    out.Add(&flag);
    out.Add(std::u16string(u"chat"));
    // Done returns the finished size, and the buffer is copied by that size afterwards; taking the
    // bytes earlier could miss whatever Done still fills in.
    const unsigned size = out.Done();
    const char* bytes = packet.GetOutBuffer();
    Seed("PacketFuzz", "chat", Prefixed({4, 0, 1, 3, 6}, Bytes(bytes, bytes + size)));
}

// Seeds the targets that read text: the parser, the options file, localization, expressions,
// designer equations and the inventory codec. Most inputs are plain characters, while the localize
// format and the inventory repro are binary and are put together byte by byte.
void Texts()
{
    // The byte 2 comes first, then a text with a quoted value, a line comment, a condition with
    // both branches, braces, a block comment and a real with a signed exponent.
    Seed("TextParserFuzz", "settings",
         FromText(std::string(1, '\x02') + "key = \"quoted value\" // note\n#ifdef DEV\nx = 1\n#else\ny = {a b}\n#endif\n"
                                            "/* block */ z = 1.5e+06\n"));
    Options options;
    options.SetFloat(Options::gamma, 1.25f);
    options.SetString(Options::datapath, "/srv/game data/");
    options.SetInt2(Options::resolution, {1024, 768});
    options.SetBool(Options::developer, true);
    // Options are saved to a path and not to memory, so the file is written, read back whole and
    // removed again.
    const fs::path path = gRoot / "options.txt";
    options.Save(path.string());
    Seed("ConfigFileFuzz", "options", ReadWhole(path));
    fs::remove(path);
    // Reals "%g" writes with an exponent (1111111 and -1e7 as the first two
    // real options) were once split at their '+'.
    Bytes reals;
    // As floats these bits are 1111111 and -10000000, which "%g" prints as 1.11111e+06 and -1e+07.
    // Both exponents carry the sign that matters here, one behind a positive number and one behind
    // a negative one.
    Word(reals, 0x4987A238u);
    Word(reals, 0xCB189680u);
    Repro("ConfigFileFuzz", "exponent", reals);

    Seed("LocalizationTableFuzz", "narrow", FromText("tagA=Hello {x}\ntagB=%d0 items of %s2\n#ifdef DEVELOPER\ntagC=x\n#endif\n"));
    // FF FE is the byte-order mark of UTF-16 with the low byte first, so the loop writes units the
    // same way: the letter 0xEB becomes EB 00. The lines end in a carriage return and a line feed
    // here, whereas the narrow seed has line feeds alone.
    Bytes wide = {0xFF, 0xFE};
    for (char16_t c : std::u16string(u"tagW=Zo\u00eb %f1\r\ntagV=%t3\r\n")) {
        wide.push_back(static_cast<uint8_t>(c & 0xFF));
        wide.push_back(static_cast<uint8_t>(c >> 8));
    }
    Seed("LocalizationTableFuzz", "wide", wide);

    Bytes format = {0x0C};  // four arguments starting with a real
    // The target reads this word as its integer and the next one as the bits of its real, where
    // 0x40200000 is 2.5. With the kinds byte above, the arguments become 2.5, tagOther, a wide
    // text and a null, and the clear top bit keeps the format narrow.
    Word(format, 12);
    Word(format, 0x40200000u);
    for (char c : std::string("Other %d0"))
        format.push_back(static_cast<uint8_t>(c));
    // The zero byte parts the text of the second tag from the format, which takes the rest of the
    // input and so needs no end mark.
    format.push_back(0);
    // Mixes flags, widths and precision, and asks for kinds that don't match the argument: the
    // first is a real but is asked for with %d. The last placeholder ends in 9 although four
    // arguments are passed.
    for (char c : std::string("%d0 %s2 %+.2f1 %t3 %0a2 %S2 [%d9]"))
        format.push_back(static_cast<uint8_t>(c));
    Seed("LocalizeFormatFuzz", "every-kind", format);

    Seed("ExpressionFuzz", "formula", FromText("2 * level + f(x) - 1 / (level + 0.5)"));
    Seed("ExpressionFuzz", "function", FromText("-f(level) * (x - 3) ^ 2"));
    Seed("DesignerEquationFuzz", "levels", FromText("((playerLevel+2)*1.5)^2"));
    // Square brackets meet round ones and one pair is empty, so the parser starts out with badly
    // nested text next to the well-formed formulas.
    Seed("DesignerEquationFuzz", "brackets", FromText("[a+b)*(c-0.5)/()d"));
    Seed("DesignerEquationFuzz", "boolean", FromText("!(a&b)|10"));

    Seed("InventoryTextFuzz", "pairs", FromText(":7:0:12:1:-3:2"));
    // Signed numbers and unknown records, encoded first: each item alone.
    Bytes items = {3, 0};
    Word(items, static_cast<uint32_t>(-2));
    items.push_back(4);
    Word(items, 5);
    items.push_back(1);
    Word(items, 0x80000000u);
    Repro("InventoryTextFuzz", "signed-and-unknown", items);
}

// Describes folders as a save that was interrupted may leave them, without making any: an input is
// a list of file entries, and the target creates the files itself.
void AtomicFolders()
{
    // Entries: kind (0 target, 1 Tmp, 2 Alt, 3 other), number text, content.
    auto entry = [](Bytes& bytes, uint8_t kind, const std::string& number, const std::string& content) {
        bytes.push_back(kind);
        bytes.insert(bytes.end(), number.begin(), number.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), content.begin(), content.end());
        bytes.push_back(0);
    };
    // The first byte equals the number of entries that follow: two here, three in the inputs
    // below. This one has a new Tmp and an old Alt of the same number and no target file, the
    // state between moving the old file away and moving the new one in.
    Bytes cut = {2};
    entry(cut, 1, "0000", "new");
    entry(cut, 2, "0000", "old");
    Seed("AtomicRecoveryFuzz", "cut-between-renames", cut);
    // Here the target file is present, and the Tmp and Alt beside it carry two different numbers,
    // so they don't form a pair.
    Bytes leftovers = {3};
    entry(leftovers, 0, "", "current");
    entry(leftovers, 1, "0009", "tmp");
    entry(leftovers, 2, "000a", "alt");
    Seed("AtomicRecoveryFuzz", "leftovers", leftovers);
    // Strays at the last four-digit number, in either case.
    for (const char* stray : {"ffff", "FFFF", "10000"}) {
        for (uint8_t tag : {1, 2}) {
            Bytes bytes = {3};
            entry(bytes, 1, "0100", "new");
            entry(bytes, 2, "0100", "old");
            entry(bytes, tag, stray, "stray");
            Repro("AtomicRecoveryFuzz", std::string(tag == 1 ? "tmp-" : "alt-") + stray, bytes);
        }
    }
}

// The path-finding module's buffers: a kind byte, then the bytes themselves or
// (offset, byte) edits over the target's own sound buffer of that kind.
void PathMeshes()
{
    const std::string text = PathMeshGenerator::MeshText(PathMeshGenerator::Grid(3, 3, 2, 100, 0.2));
    Seed("PathMeshFuzz", "grid-text", Prefixed({0}, Bytes(text.begin(), text.end())));
    // The three bytes after the kind make one edit: an offset of 0 in two bytes, then the byte 't'
    // to put there.
    for (uint8_t kind = 1; kind < 4; ++kind)
        Seed("PathMeshFuzz", "sound-" + std::to_string(kind), Bytes{kind, 0, 0, 't'});
}

// Path mesh files: a 4 x 4 floor in the fuzz target's region (id 1, 2, 3, 4),
// sound, cut short, and with the shape chunks first.
void PathMeshFiles()
{
    // The world owns the region whose pointer is used below, so it has to outlive the mesh. The
    // region id matters as well: the target looks for its own region under the same one.
    World world;
    Region* region =
        world.GetRegion(world.AddRegion("seed.lvl", IntVec3(), ABBox(Vec3(4, 0, 4), Vec3(8, 8, 8)), RegionId(1, 2, 3, 4)));
    std::vector<PathFace> faces;
    // Sixteen cells of two triangles each give 32 faces, at height 1 throughout.
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
        {
            PathFace first, second;
            first.regionIndex = second.regionIndex = 0;
            first.onGeometry = second.onGeometry = true;
            const Vec3 a(float(x), 1, float(z)), b(float(x + 1), 1, float(z)), c(float(x + 1), 1, float(z + 1)),
                d(float(x), 1, float(z + 1));
            // Both triangles share the diagonal from a to c and turn the same way. In the first
            // cell a is (0,1,0), b (1,1,0), c (1,1,1) and d (0,1,1), and both faces get an upward
            // normal. Swapping two corners in one of them would make it face down.
            first.corners[0] = a, first.corners[1] = c, first.corners[2] = b;
            second.corners[0] = a, second.corners[1] = d, second.corners[2] = c;
            faces.push_back(first);
            faces.push_back(second);
        }
    Level::StitchFaces(faces);
    PathMesh mesh;
    mesh.SetWorld(&world);
    // Fails when the path-finding module can't be used. That is reported on stderr and ends this
    // function alone; the other seeds are still made and the program still ends with 0.
    if (!mesh.CreateFromFaces(faces, {}, IntSpaceBox(IntVec3(4, 0, 4), IntVec3(4, 1, 4)), {region}))
    {
        std::fprintf(stderr, "MakeSeeds: no path-finding module, no path mesh seeds\n");
        return;
    }
    BinaryWriter writer(1024);
    mesh.Save(writer);
    const Bytes bytes = writer.GetBytes();
    Seed("PathMeshFileFuzz", "floor", bytes);
    // Half of the file keeps the head and the start of the first chunk, so the reader meets sizes
    // that promise more than is left.
    Seed("PathMeshFileFuzz", "cut", Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    // Bytes 0 to 3 are the file's head, and the first chunk starts at 4 with eight bytes of its
    // own, the last four of which are its size, lowest byte first. Its content therefore runs from
    // 12 to 12 + ground.
    const uint32_t ground = bytes[8] | (bytes[9] << 8) | (bytes[10] << 16) | (uint32_t(bytes[11]) << 24);
    // Rebuilds the file as head, then everything behind the first chunk, then the first chunk.
    // With a ground of 100, bytes 4 to 111 move to the end. Nothing is lost or added, so the order
    // alone differs from the sound file.
    Bytes shapesFirst(bytes.begin(), bytes.begin() + 4);
    shapesFirst.insert(shapesFirst.end(), bytes.begin() + 12 + ground, bytes.end());
    shapesFirst.insert(shapesFirst.end(), bytes.begin() + 4, bytes.begin() + 12 + ground);
    Seed("PathMeshFileFuzz", "shapes-first", shapesFirst);
}

// Sector settings, sector layers and day-night chunks (the first byte picks
// the reader), and fog-of-war files.
void WorldSettings()
{
    // One entry of every sector kind, so the saved chunk has no empty list in it.
    SectorDataManager manager;
    for (int kind = 0; kind < kSectorDataKindCount; ++kind)
        manager.NewSectorData(kind);
    BinaryWriter settings(64u);
    manager.Save(settings);
    Seed("SectorDataFuzz", "settings", Prefixed({0}, settings.GetBytes()));

    SectorLayers layers;
    layers.Initialize(4, 3);
    // Takes the id of the first entry of kind 2, so the layer refers to sector data that was
    // really made above. The cell edited next, 1 and 2, lies inside the 4 by 3 size given to
    // Initialize.
    layers.PrimeForEdit(2, manager.GetSectorData(2, 0u)->GetId());
    layers.Edit(1, 2, true);
    BinaryWriter cells(64u);
    layers.Save(cells);
    Seed("SectorDataFuzz", "layers", Prefixed({1}, cells.GetBytes()));

    DayNightCycle cycle;
    cycle.SetDefault();
    BinaryWriter chunk(64u);
    cycle.Write(chunk);
    Seed("SectorDataFuzz", "cycle", Prefixed({2}, chunk.GetBytes()));

    // Fog is written to a path, so it takes the detour through a scratch file. Visibility is added
    // before writing so that the map isn't uniform.
    FogOfWar fog;
    fog.Initialize(16, 32);
    fog.AddVisibility(Vec3(8.0f, 0.0f, 8.0f), 0);
    const fs::path file = gRoot / "fog-seed.fow";
    fog.Write(file.string());
    Seed("FogFileFuzz", "map", ReadWhole(file));
    fs::remove(file);

    CurveData curve;
    // Inserting behind the first point needs a curve that already has one; the seed's name tells
    // that a new curve starts with two. The list is changed directly, so the segments have to be
    // brought up to date before the curve is written.
    curve.GetPointList().insert(curve.GetPointList().begin() + 1, Vec2(4.0f, 0.8f));
    curve.UpdateSegmentList();
    BinaryWriter curveBytes(64u);
    curve.BinaryWrite(curveBytes);
    Seed("CurveDataFuzz", "three-points", curveBytes.GetBytes());
}

} // namespace

// Images and fonts of the render devices.
void DeviceFiles()
{
    Seed("DdsImageFuzz", "solid-chain.dds", WriteSolidDds(8, 4, 1, 2, 3, 4, true));
    // A 4 by 4 image is one DXT1 block. 0xF800 and 0x001F are red and blue in 5-6-5 bits, and
    // since the first is larger the block has four colours. The byte E4 is 11 10 01 00 in binary,
    // so each row uses indices 0, 1, 2 and 3 in turn.
    Seed("DdsImageFuzz", "dxt1.dds", WriteDds(DdsFileFormat::Dxt1, 4, 4, {MakeDxt1Block(0xF800, 0x001F, 0xE4E4E4E4)}));
    // DXT5 takes 16 bytes for a 4 by 4 block: 8 by 8 pixels make four blocks or 64 bytes, and the
    // next level of 4 by 4 makes one block or 16 bytes.
    Seed("DdsImageFuzz", "dxt5.dds", WriteDds(DdsFileFormat::Dxt5, 8, 8, {Bytes(64, 0x55), Bytes(16, 0xAA)}));
    // One byte a pixel, so 3 by 5 gives 15. The odd sizes are on purpose: neither is a power of
    // two or a multiple of four.
    Seed("DdsImageFuzz", "l8.dds", WriteDds(DdsFileFormat::L8, 3, 5, {Bytes(15, 9)}));
    // Both glyphs are 4 by 4 and stand side by side in an 8 by 4 image, 'a' from column 0 and 'b'
    // from column 4, which is why the image has 32 bytes. The second glyph also has a negative
    // value among its metrics.
    Seed("FontDataFuzz", "two-glyphs.fnt",
         WriteFontFile(12, 8, 4, {FontFileGlyph{'a', 0, 0, 4, 4, 0, 1, 5}, FontFileGlyph{'b', 4, 0, 4, 4, -1, 0, 6}},
                       Bytes(32, 200)));
    // Stops right after the four-byte head, whose last byte is 1, so a reader that takes this for
    // a full font finds no more data.
    Seed("FontDataFuzz", "old.fnt", Bytes{'F', 'N', 'T', 1});
}

// A font resource: the u16 text length, the text, then the font file.
void FontResources()
{
    auto input = [](const std::string& text, const Bytes& font) {
        // The low byte comes first: 600 is 0x0258 and becomes 58 02. The long run below is the one
        // text here that needs the second byte.
        Bytes bytes = {static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), font.begin(), font.end());
        return bytes;
    };
    // Besides two letters the font has glyphs for the caret, the ampersand and the braces, the
    // very characters the first text uses as codes, so they can be drawn as well as interpreted.
    const Bytes blocks = WriteSolidFontFile(u"AB^&{}", 3, 6, 4);
    Seed("FntFuzz", "codes.bin", input("A^rB&bA^^gB{A}&&s^e^", blocks));
    Seed("FntFuzz", "long-run.bin", input(std::string(600, 'A'), blocks));
    Seed("FntFuzz", "old-head.bin", input("AB", WriteOldFontFile()));
}

// Builds the smaller formats first and then puts them into larger ones: the impassable block is
// seeded alone and again as a chunk of the level, so both readers see the same bytes.
void LevelFiles()
{
    ImpassableWriter impassable;
    impassable.x = 3;
    impassable.y = 1;
    impassable.z = 2;
    // Six flags for 3 by 2 cells. The target checks that a load either fails or keeps exactly as
    // many flags as there are cells, so a seed with another count would exercise the refusal
    // instead.
    impassable.flags = {1, 0, 0, 0, 0, 1};
    impassable.tok = {1, 2, 3};
    impassable.pathBuffers[0] = {4};
    Seed("ImpassableFuzz", "three-by-two", impassable.Build());

    LevelWriter level(13);
    level.Chunk(3, impassable.Build());
    // The number in front of each placement is its index into the two names. The target's database
    // has records a and b of a boxed entity class, so entities can be made from this list. One
    // placement has an id and the other a default one.
    level.Entities({"records/a.dbr", "records/b.dbr"},
                   {{0, Coords::FromOrigin(Vec3(1, 0, 1)), true, UniqueId(1, 2, 3, 4)},
                    {1, Coords::FromOrigin(Vec3(2, 0, 2)), false, UniqueId()}});
    // Two blocks of entity data, the second under number 5 although two entities are listed, so
    // the seed also covers data that has no entity to go to.
    level.EntityData({{0, {1, 2, 3}}, {5, {4}}});
    // Nine heights for a terrain of 3 by 3 samples, put into chunk 2 of the level.
    level.Ground(2, LevelWriter::RunTimeTerrain(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Chunks without content, which a reader must step over or accept with a size of zero.
    level.Chunk(9, {});
    level.Chunk(23, {});
    Seed("LevelFileFuzz", "v13-terrain", level.Build());
    // An older version with little in it: one entity and one empty chunk, and no terrain or
    // impassable data.
    LevelWriter old(10);
    old.Entities({"records/a.dbr"}, {{0, Coords::FromOrigin(Vec3(3, 0, 3)), false, UniqueId()}});
    old.Chunk(6, {});
    Seed("LevelFileFuzz", "v10", old.Build());

    // Three groups in rising detail: one with version 0 and nothing set, one with a name, type and
    // member, and one that also has an id and a child.
    InstanceGroupWriter groups;
    InstanceGroupWriter::Group empty;
    empty.version = 0;
    InstanceGroupWriter::Group one;
    one.name = "Route";
    one.type = "Patrol Points";
    one.members.push_back({UniqueId(1, 2, 3, 4), {5, 6, 7, 8}, Vec3(1, 2, 3)});
    // Copied after the member was added, so this group holds the same member as the one before it,
    // and one id occurs in two groups.
    InstanceGroupWriter::Group two = one;
    two.version = 2;
    two.groupId = UniqueId(9, 9, 9, 9);
    two.children = {UniqueId(1, 1, 1, 1)};
    groups.groups = {empty, one, two};
    Seed("InstanceGroupFuzz", "three-versions", groups.Build());
}

// A trigger definition, its state and a token list (the first byte picks).
void Triggers()
{
    Trigger trigger(0x100);
    trigger.SetDisplayTag("Find the key");
    IOStreamWrite definition(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    trigger.Serialize(&definition);
    Seed("TriggerFuzz", "definition",
         Prefixed({0}, Bytes(definition.GetFileBuffer(), definition.GetFileBuffer() + definition.GetFileLength())));
    IOStreamWrite state(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    trigger.StreamProperties(&state);
    Seed("TriggerFuzz", "state", Prefixed({1}, Bytes(state.GetFileBuffer(), state.GetFileBuffer() + state.GetFileLength())));
    TriggerTokenList tokens;
    tokens.AddNewToken("Bridge");
    // The list was empty before, so the token just added is at index 0.
    tokens.GetToken(0)->AddFileReference("quests/a.qst");
    IOStreamWrite list(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    tokens.StreamProperties(&list);
    Seed("TriggerFuzz", "tokens", Prefixed({2}, Bytes(list.GetFileBuffer(), list.GetFileBuffer() + list.GetFileLength())));
}

// A quest state with progress, a reward and counters: the repository file
// and the first quest's state file, as QuestStateFuzz sets its quests up.
void QuestStates()
{
    QuestRepository* repository = QuestRepository::Get();
    for (unsigned index = 0; index < 2; ++index) {
        // The quest's index goes into the top byte of its id: the first gets 0 and the second
        // 0x01000000. The lower bytes are left for what the quest contains.
        Quest* quest = Quest::Spawn(index << 24);
        quest->SetCRC(0x5eed1234u + index);
        // Two steps with one trigger each. A trigger's two conditions get its own id and that id
        // plus one, so ids within the trigger stay distinct.
        for (int s = 0; s < 2; ++s) {
            Trigger* trigger = quest->AddNewQuestStep()->AddNewTrigger();
            trigger->AddCondition(new TriggerCondition(trigger->GetId(), trigger));
            trigger->AddCondition(new TriggerCondition(trigger->GetId() + 1, trigger));
        }
        quest->SetHandle(index == 0 ? "quests\\ring.qst" : "quests\\mill.qst");
        repository->AddQuest(quest);
    }
    Quest* ring = repository->GetQuest(0u);
    ring->SetActive(true);
    // Leaves a mixed state: the trigger of the first step has fired, while that of the second has
    // just its second condition satisfied. A saved file with one of these alone would leave part
    // of the reader untouched.
    ring->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(false);
    ring->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->GetConditionAtIdx(1)->SetSatisfied(true);
    repository->AddTrigger(ring->GetHandle(), 0, 0, 0x10000001u);
    GameEvent_Reward reward;
    reward.quest = ring->GetHandle();
    reward.region = 2;
    reward.locationTag = "tagWell";
    reward.titleTag = "tagRing";
    reward.text = u"A ring";
    // The reward is filled in first and then given to the repository, so that the saved file also
    // carries a reward entry with tags and a wide text.
    repository->OnReward(reward);
    repository->SetCounter("wolves", 7);
    // A counter below zero beside a positive one, so that the sign has to survive saving.
    repository->SetCounter("bandits", -2);
    const fs::path folder = gRoot / "quest-state";
    fs::create_directories(folder);
    // One call writes the repository's file under the given name and the quests' own state files
    // into the same folder; the two reads below pick out the first file and that of the ring
    // quest.
    repository->SaveQuestState(folder.string(), "Quest.zev", false);
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const Bytes zev = read(folder / "Quest.zev");
    const Bytes que = read(QuestRepository::GetQuestStatePath(folder.string(), ring->GetHandle()));
    // Destroyed once the last handle has been taken from the ring quest, whose pointer came from
    // the repository. It also keeps these two quests from being there when something later asks
    // for the shared repository.
    QuestRepository::Destroy();
    fs::remove_all(folder);
    Seed("QuestStateFuzz", "repository", Prefixed({0}, zev));
    Seed("QuestStateFuzz", "quest", Prefixed({1}, que));
}

// Quest messages of every kind, as the server's host and as a client's sent
// them, and a condition set.
void QuestNetMessages()
{
    // The selector byte is followed by the words, lowest byte first: 0x20000301 becomes 01 03 00
    // 20.
    auto bytes = [](uint8_t selector, const std::vector<uint32_t>& words) {
        Bytes out = {selector};
        for (uint32_t word : words)
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<uint8_t>(word >> shift));
        return out;
    };
    // The first word is the kind of message: the eleven seeds from here to close-door use 0 to 10
    // once each. The condition set at the end has no such word and goes under selector 2.
    Seed("QuestNetMsgFuzz", "kill", bytes(0, {1, 0x000, 0x20000301, 0x20000301, 0x777, 1}));
    Seed("QuestNetMsgFuzz", "kill-all", bytes(0, {2, 0x100, 0x20000301, 1, 1}));
    Seed("QuestNetMsgFuzz", "talk", bytes(1, {3, 0x200, 0x10000101, 0x10000101, 1}));
    Seed("QuestNetMsgFuzz", "use", bytes(1, {4, 0x300, 0x10000101, 0x10000101}));
    Seed("QuestNetMsgFuzz", "herd", bytes(0, {5, 0x400, 0x777, 0x777, 0x778, 0}));
    Seed("QuestNetMsgFuzz", "broadcast", bytes(0, {0, 0x000, 0x00000201}));
    Seed("QuestNetMsgFuzz", "proxy-spawn", bytes(0, {6, 0xFFFFFFFF, 0x00000201, 7, 2, 0x51, 0x52, 1, 0x61}));
    Seed("QuestNetMsgFuzz", "client-data", bytes(1, {7, 0xFFFFFFFF, 0x10000101}));
    Seed("QuestNetMsgFuzz", "spawn", bytes(1, {8, 0, 0x10000101, 0x500, 1}));
    Seed("QuestNetMsgFuzz", "run-proxy", bytes(1, {9, 0, 0x10000101, 0x501}));
    Seed("QuestNetMsgFuzz", "close-door", bytes(1, {10, 0, 0x10000101, 0x502, 0x99, 1}));
    Seed("QuestNetMsgFuzz", "condition-set", bytes(2, {0x000, 0x200, 0x07000000}));
}

// Quest files from their text layout: a whole quest, one whose counts
// overstate what follows, and one with more steps than ids can tell apart.
void QuestFiles()
{
    QuestFile ring;
    ring.title = "Lost Ring";
    ring.rewardGold[1] = 250;
    ring.rewardItemTag[2] = "tagCrown";
    QuestFileStep step;
    step.name = "Find the ring";
    QuestFileTrigger trigger;
    trigger.displayTag = "tagFind";
    trigger.isActive = true;
    trigger.conditions.push_back({"Condition_KillCreature", "", false, false, true, false, {}});
    trigger.actions.push_back({"Action_GiveToken", "", 1.5f, {}});
    // The same trigger twice, after which the second alone gets the ratchet flag, so the two can
    // be told apart by one value.
    step.triggers = {trigger, trigger};
    step.triggers[1].bRatchet = true;
    step.completion.actions.push_back({"Action_GiveToken", "", 0.0f, {}});
    // Copies the step as it stands now, so whatever is added to it has to be added above this
    // line.
    ring.steps = {step, step};
    Seed("QuestFileFuzz", "ring.qst", WriteQuestFile(ring));
    QuestFile overstated = ring;
    // The stated counts are 2 to the power of 30, while the lists still hold two steps, two
    // triggers and one condition. A reader that reserves room by the stated count would ask for
    // far more than the file can fill.
    overstated.statedStepCount = 1 << 30;
    overstated.steps[0].statedTriggerCount = 1 << 30;
    overstated.steps[0].triggers[0].statedConditionCount = 1 << 30;
    Seed("QuestFileFuzz", "overstated.qst", WriteQuestFile(overstated));
    QuestFile many;
    // 260 is four more than one byte can number, counting from zero. The steps are otherwise left
    // empty, so their number is the single unusual thing about this file.
    many.steps.resize(260);
    Seed("QuestFileFuzz", "many-steps.qst", WriteQuestFile(many));
}

// Writes skins as text: a complete frame, one full of oddities and one that ends too early.
void InterfaceSkins()
{
    UisWriter frame;
    // The eight border pieces of a frame, corners and edges, with the same area in the same
    // texture. There is no centre piece among them.
    for (const char* name : {"DropBoxTL", "DropBoxTM", "DropBoxTR", "DropBoxML", "DropBoxMR", "DropBoxBL",
                             "DropBoxBM", "DropBoxBR"})
        frame.Area(name, "UI/DropBox.tex", 0, 0, 8, 8);
    Seed("UisFuzz", "dropbox.uis", FromText(frame.GetText()));
    // Puts together what a tolerant reader has to get past: a commented-out block, an empty name,
    // a key it may not know, a region that is half number and half word, a region given with
    // spaces, and a last block that breaks off inside its region.
    Seed("UisFuzz", "odd.uis",
         FromText(UisWriter()
                      .Raw("// skipped { tokens }\n")
                      .Area("", "UI/A.tex", 1, 2, 3, 4)
                      .Block({{"colour", "name = \"Shifted\""}, {"region", "(+7,oops)"}})
                      .Area("DropBoxTL", "UI/B.tex", "( 1 , 2 , 3 , 4 )")
                      .Raw("Area { name = \"Cut\" region = (2")
                      .GetText()));
    // Ends with the word Area followed by a name and no opening brace, so a search for the brace
    // runs into the end of the text.
    Seed("UisFuzz", "no-brace.uis", FromText(UisWriter().Area("DropBoxBR", "", 1, 1, 1, 1).Raw("Area name").GetText()));
}

// Shader files with the section a shader without an engine reads (named "").
void ShaderFiles()
{
    SshWriter writer;
    // This section comes first and has a name, so a reader that looks for the unnamed one has to
    // step over it, its style included.
    writer.BeginSection("GeForce6");
    writer.AddStyles({{"Skipped", 0, 1, {}}});
    writer.BeginSection("");
    writer.AddParameters({{"color", SshFloat4, 1, 0, 0}, {"world", SshFloat4x3, 2, 1, 2}, {"value", 12, 3, 0, 0}});
    // Six constants of different types, among them two programs with parameter bindings, one with
    // four values, a text and a matrix for which no values are given.
    writer.AddConstants({{SshVertexProgram, 0, {}, "", {{0, 6, 0, 1}, {8, 1, 1, 2}}, "void main() {}"},
                         {SshPixelProgram, 0, {}, "", {{0, 1, 0, 0}}, "void main() {}"},
                         {SshFloat4, 0, {1, 2, 3, 4}, "", {}, ""},
                         {SshInt, 6, {}, "", {}, ""},
                         {SshText, 0, {}, "note", {}, ""},
                         {SshFloat4x4, 0, {}, "", {}, ""}});
    // An extra chunk between the constants and the styles; a reader that goes by the sizes finds
    // the styles behind it.
    writer.AddChunk(9, {1, 2, 3});
    writer.AddStyles({{"Solid", 2, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 3}, {22, 0, 1, 2}, {0, 1, 0, 0}}},
                      {"Depth", 1, 1, {{9, 0, 1, 3}, {10, 15, 1, 3}}}});
    Seed("SshFuzz", "two-styles.ssh", writer.GetBytes());
    // The smallest useful file: one parameter and one style with a single state, for mutations
    // that a larger file would bury.
    SshWriter small;
    small.BeginSection("");
    small.AddParameters({{"a", SshInt, 1, 0, 0}});
    small.AddStyles({{"Only", 0, 1, {{21, 0, 0, 0}}}});
    Seed("SshFuzz", "one-parameter.ssh", small.GetBytes());
}

// Texture files: a plain image, an animation, one cut to its reduced size
// (the last byte of each input says whether it was cut).
void TextureFiles()
{
    // Takes the bytes by value, so the flag is added to a copy and the shared image below stays
    // unchanged for the next seed.
    auto withCutFlag = [](Bytes bytes, bool cut) {
        bytes.push_back(cut ? 1 : 0);
        return bytes;
    };
    const Bytes image = WriteSolidDds(4, 4, 1, 2, 3, 4, true);
    // The image goes in without a texture head around it, so the target also sees a plain DDS
    // file.
    Seed("TexFuzz", "plain.dds", withCutFlag(image, false));
    // The frames differ on purpose: the middle one has another format and another size than the
    // two around it.
    Seed("TexFuzz", "three-frames.tex",
         withCutFlag(WriteTex(15, {image, WriteDdsMipChain(DdsFileFormat::Dxt1, 8, 8), image}), false));
    Bytes cut = WriteTex(15, {WriteDdsMipChain(DdsFileFormat::Bgra8, 16, 16)});
    // The largest level of a 16 by 16 image takes 16 * 16 * 4 = 1024 bytes, so a file of 200 bytes
    // ends inside it, and none of the smaller levels is left.
    cut.resize(200);
    Seed("TexFuzz", "cut-single.tex", withCutFlag(cut, true));
    // The stated length is 12 below 2 to the power of 32, so adding it to a position of 12 or more
    // wraps around in 32 bits and could look as if it fitted.
    Seed("TexFuzz", "lying-length.tex", withCutFlag(WriteTex(-3, {TexFrame{image, 0xFFFFFFF4u}}), false));
}

// World files of the old and the chunked layout, each behind the byte that
// picks the in-memory read (even) or the load through the engine (odd).
void WorldFiles()
{
    WorldFileWriter::Region a;
    a.name = "levels/a.lvl";
    a.zoneRecord = "records/zones/a.dbr";
    a.halfExtents = Vec3(10, 10, 10);
    // Fractions on both sides of zero, so that it shows whether a reader that needs whole numbers
    // cuts them off or rounds them down.
    a.offset = Vec3(-2.7f, 0, 3.9f);
    a.id = RegionId(1, 2, 3, 4);
    a.skippedBlock = {1, 2};
    // Region b keeps the record, the extents and the skipped block of a; what must differ between
    // two regions, the name, place and id, is set again.
    WorldFileWriter::Region b = a;
    b.name = "levels/b.lvl";
    b.offset = Vec3(20, 0, 0);
    b.id = RegionId(5, 6, 7, 8);

    InstanceGroupWriter groups;
    InstanceGroupWriter::Group group;
    group.name = "Route";
    group.type = "Path";
    groups.groups.push_back(group);

    // The path byte is both the first byte of the input and the choice of the name's ending, so a
    // seed's name tells how the target will load it.
    for (uint8_t path : {0, 1})
    {
        const std::string suffix = path == 0 ? "-read" : "-load";
        Seed("WorldFileFuzz", "v3" + suffix, Prefixed({path}, WorldFileWriter(3).OldLayout("header", {a, b}).Build()));
        Seed("WorldFileFuzz", "v5" + suffix, Prefixed({path}, WorldFileWriter(5).Regions({a}).Build()));
        // The newest of the three layouts carries most: quest files, both regions, an icon with
        // data and one without, instance groups, and one more chunk with two bytes.
        WorldFileWriter full(7);
        full.QuestFiles({"quests/one.qst"})
            .Regions({a, b})
            .Icons({{0, 1, 1, {1, 2, 3, 4}}, {0, 0, 0, {}}})
            .InstanceData(groups.Build())
            .Chunk(40, {9, 9});
        Seed("WorldFileFuzz", "v7" + suffix, Prefixed({path}, full.Build()));
    }
}

// Map files with every chunk the world reads and data after the chunk area.
void MapFiles()
{
    MapFileWriter writer(6);
    const int level = writer.AddData({'L', 'V', 'L', 14});
    const int minimapA = writer.AddData({1, 2, 3, 4});
    const int minimapB = writer.AddData({5, 6});
    MapFileWriter::Region a;
    a.halfExtents[0] = a.halfExtents[1] = a.halfExtents[2] = 10;
    a.id = RegionId(1, 2, 3, 4);
    a.zoneRecord = "records/zones/a.dbr";
    a.name = "levels/a.lvl";
    // Points the first region at the level bytes added above, by index.
    a.level.data = level;
    MapFileWriter::Region b = a;
    b.offset[0] = 20;
    b.id = RegionId(5, 6, 7, 8);
    b.name = "levels/b.lvl";
    // The copy brought the reference to a's level with it; this clears it, so region b is one
    // without level data.
    b.level = {};
    SectorDataManager sectors;
    sectors.NewSectorData(0);
    BinaryWriter sectorBytes(256u);
    sectors.Save(sectorBytes);
    InstanceGroupWriter groups;
    // One group with default values is enough here, since the instance group target has its own,
    // richer seed.
    groups.groups.push_back({});
    writer.Regions({a, b})
        .SpawnPoints({{0, 1, 2, 3}, {1, 0, 0, 0}})
        .InstanceGroups(groups.Build())
        .SectorData(sectorBytes.GetBytes())
        .Minimaps({{minimapA, 0, 0}, {minimapB, 0, 0}})
        .QuestFiles({"quests/one.qst"})
        .OldMinimaps({1})
        .Chunk(2, {1, 2, 3, 4, 5})
        .Chunk(31, {7});
    Seed("MapFileFuzz", "v6-every-chunk", writer.Build());
    MapFileWriter old(5);
    // An index of -1 names no data block, so the position 1000 and the length 10 stand in the file
    // as given and lie behind its end.
    old.Regions({a}).Minimaps({{-1, 1000, 10}});
    Seed("MapFileFuzz", "v5-minimap-past-end", old.Build());
}

// Meshes of every version: a skinned quad with bones, a material, hit
// boxes, contours, portals, sections, a collision mesh and description text.
void MeshFiles()
{
    MshMesh quad;
    quad.name = "quad";
    quad.elements = {0, 6, 5, 4};
    quad.stride = 40;
    // Four vertices of 40 bytes, filled with zeros. The indices below stay within 0 to 3, so the
    // file is consistent although the corners coincide.
    quad.vertexData.assign(4 * 40, 0);
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.faceSets = {MshFaceSet{0, 0, 2, 0, Vec3(), Vec3(1, 1, 1), {0, 1}}};
    quad.bones = {MshBone{"root", 1, 1, Coords()}, MshBone{"tip", 0, 0, Coords::FromOrigin(Vec3(0, 1, 0))}};
    quad.materials = {MshMaterial{"Shaders/skin.ssh", {MshParameter{"gloss", 10, 0, "", {0.5f}},
                                                       MshParameter{"baseTexture", 7, 0, "t.tex", {}}}}};
    quad.hitBoxes = {MshHitBox{"chest", Vec3(1, 1, 1), Coords(), 1}};
    quad.hasBounds = true;
    quad.boundsMax = Vec3(1, 1, 1);
    // The description text uses names that exist elsewhere in this mesh: the attach point hangs on
    // the bone tip, the entity on that attach point, and the joint bodies on root and tip.
    // Renaming a bone means changing them here too.
    quad.mifText = MifWriter()
                       .AttachPoint("hand", "tip", Coords::FromOrigin(Vec3(0, 0, 1)))
                       .CreateEntity("a.dbr", "hand")
                       .EmitterBones({"tip"})
                       .Raw("RigidBodyDescription { parentName = \"root\" childName = \"tip\" "
                            "extents = (1, 1, 1) FusedBone { name = \"x\" origin = (0, 1, 0) } }\n"
                            "JointDescription { jointType = hinge breakChance = 10 }\n")
                       .Text();
    Seed("MeshFileFuzz", "v8.msh", WriteLegacyMsh(quad));
    Seed("MeshFileFuzz", "v9.msh", WriteMshVersion9(quad));
    // Copied once the text and bounds are set, so the later versions hold what the earlier ones do
    // and the blocks below besides.
    MshMesh full = quad;
    full.contours = {{MshContourPoint{Vec3(), Vec3(0, 1, 0)}, MshContourPoint{Vec3(1, 0, 0), Vec3(0, 1, 0)}}};
    full.portals = {{Vec3(), Vec3(1, 0, 0), Vec3(0, 1, 0)}};
    full.sections = {"body"};
    full.blendedIndices = {0, 2, 1};
    // The collision mesh is a complete file of its own kind placed inside the mesh, so two readers
    // meet in this seed.
    full.physics = PhysicsMeshWriter().Square(0.0f, 1.0f, 1).Write();
    full.extraChunks = {MshChunk{77, {1, 2, 3}}};
    Seed("MeshFileFuzz", "v10.msh", WriteMsh(full, 10));
    Seed("MeshFileFuzz", "v11.msh", WriteMsh(full, 11));
}

// Animations of both forms with every text block.
void AnimationFiles()
{
    AnmTrack root{"root", {}};
    // Four keys that move along the first axis, from 0 to 3, so neighbouring keys differ and their
    // order can be seen.
    for (int i = 0; i < 4; ++i) {
        AnmKey key;
        key.t[0] = static_cast<float>(i);
        root.keys.push_back(key);
    }
    // Takes the keys of the root track, so it has to come after the loop that fills them; a
    // different number of keys per track would be another case.
    AnmTrack head{"head", root.keys};
    // The text blocks name frames 1 and 2, which lie within the four keys.
    AnmFile file{{root, head}, 30, -1, -1,
                 "CallbackPoint { name = \"Step\" frame = 2 }\n"
                 "CreateEntity { frame = 1 entity = \"a.dbr\" attach = hand }\n"
                 "RagDollData { effectType = Fire direction = Push elevation = Upward push = Left }\n"};
    Seed("AnimFileFuzz", "form2.anm", WriteAnm(file));
    Seed("AnimFileFuzz", "form1.anm", WriteHeaderlessAnm(file));
}

// A saved mesh-instance state: a pose of two bones with scale, then a box.
void MeshInstanceStates()
{
    SkeletalPose pose;
    pose.SetBoneCoords(Name::Create("root"), Coords::FromOrigin(Vec3(1, 2, 3)));
    pose.SetBoneCoords(Name::Create("arm"), Coords::FromAxisAngle(Vec3(0, 1, 0), 0.5f));
    BinaryWriter writer(4096);
    pose.WriteData(writer, true);
    // Six reals for the box, two vectors of three. They follow the pose without a mark in between,
    // so a reader that takes a wrong number of bytes for the pose gets wrong numbers here.
    for (const float value : {0.0f, 1.0f, 0.0f, 1.0f, 2.0f, 0.5f})
        writer.WriteFloat(value);
    Seed("MeshInstanceStateFuzz", "state.bin", writer.GetBytes());
}

// Builds a small room and variants of it, changing one thing at a time: the version, the number of
// floors, and the stated counts.
void GridFiles()
{
    GridFileWriter::SavedPortal portal;
    // Sets one word in each id, the first in one and the second in the other, so mixing up words
    // or ids would show.
    portal.id[0] = 1;
    portal.connectedId[1] = 2;
    GridFileWriter room(2, 1, 2, "records/grid.dbr");
    // The lattice has points at and between the cells, so two cells give indices 0 to 4. The loop
    // marks the four sides of that square; the corners are set twice to the same value.
    for (uint32_t i = 0; i <= 4; ++i)
        room.Lattice(i, 0, 0, 1).Lattice(i, 0, 4, 1).Lattice(0, 0, i, 1).Lattice(4, 0, i, 1);
    room.Feature(1, 0, 1, 1, 2).Portal(portal);
    Seed("GridFileFuzz", "v2-room", room.Write());
    // A copy, since setting the version changes the writer it is called on.
    GridFileWriter old = room;
    Seed("GridFileFuzz", "v1-room", old.Version(1).Write());
    Seed("GridFileFuzz", "v2-two-floors", GridFileWriter(1, 2, 1).Lattice(1, 1, 1, 1).ExtraChunk(9, {1}).Write());
    // States 3 by 1 by 3 cells, nine in all, over the data of a single one, so the counts promise
    // more than the file holds.
    Seed("GridFileFuzz", "v2-lying-counts", GridFileWriter(1, 1, 1).Counts(3, 1, 3).Write());
}

// Model nodes and materials: a kind byte, then what the writer gives.
void SceneModels()
{
    // Works for anything that can write itself to a BinaryWriter, so nodes and the material go
    // through the same few lines although they are different types.
    auto seed = [](const char* name, uint8_t kind, const auto& item) {
        BinaryWriter writer(64u);
        item.Write(writer);
        Bytes bytes{kind};
        const Bytes body = writer.GetBytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        Seed("SceneModelFuzz", name, bytes);
    };
    SceneDummyNode dummy;
    dummy.SetName("pivot");
    seed("dummy", 0, dummy);
    SceneMeshNode mesh;
    mesh.SetName("body");
    // The counts come first and the details after them, because the later calls address entries by
    // index: influence list 0 has to exist before it can be filled.
    mesh.SetNumFaces(2);
    mesh.SetNumVertices(3);
    mesh.SetNumInfluences(1);
    mesh.SetInfluences(0, {{1, 0.5f}});
    mesh.SetNumColors(1);
    seed("mesh", 2, mesh);
    ScenePhysicsNode physics;
    physics.SetNumVertices(3);
    physics.SetVertex(1, Vec3(1.0f, 0.0f, 0.0f));
    // Twelve faces are stated over three vertices, and their corners are left as SetNumFaces made
    // them.
    physics.SetNumFaces(12);
    seed("physics", 3, physics);
    SceneModelMaterial material;
    material.SetShaderName("Shaders/Skin.ssh");
    // Makes room for three parameters; the two changed below are 1 and 2, and the first keeps its
    // defaults, so the file also holds an untouched one.
    material.SetNumParameters(3);
    material.GetParameter(1)->type = 2;
    material.GetParameter(1)->stringValue = "a.tex";
    material.GetParameter(2)->type = 12;
    seed("material", 4, material);
}

// The data tool's descriptions: the first byte picks the parser.
void DataSources()
{
    const struct
    {
        uint8_t parser;
        const char* name;
        const char* text;
    } sources[] = {
        {0, "record", "Class,Light,\nradius,12.0,\ncastsShadows,false,\nnames,a;b;c,\n"},
        {1, "texture-shapes", "size 16 16\nfill 202020FF\nrect 2 2 4 4 FF0000FF\ndisc 8 8 3 00FF00FF\nring 8 8 5 6 0000FFFF\n"},
        {1, "texture-grid-dxt1", "format dxt1\nsize 8 8\ncolour . 00000000\ncolour # FFFFFFFF\ngrid 2\n#.#.\n.#.#\nend\n"},
        {2, "mesh", "name Box\nshader Shaders/Basic.ssh\ntexture texture Box.tex\nbox 0 0.5 0 0.5 0.5 0.5\n"},
        {3, "shader", "parameter m float4x4\nparameter t deviceTexture\nprogram v vertex a.vert\nprogram p pixel a.frag\n"
                      "bind v 0 4 m\nstyle normal 1\nstate vertexProgram 0 program v\nstate pixelProgram 0 program p\n"
                      "state texture 0 parameter t\nstate destBlend 0 int 8\n"},
        {4, "world", "region A.lvl offset 0 0 0 centre 0 0 0 half 64 32 64\nentity Records/A.dbr 1 0 2\n"
                     "region B.lvl offset 128 0 0 centre 0 0 0 half 64 32 64\nspawn 0 44 0 0\n"},
    };
    for (const auto& source : sources) {
        Bytes bytes = {source.parser};
        // Copies up to the ending zero but not the zero itself, so a parser gets the text with its
        // exact length.
        bytes.insert(bytes.end(), source.text, source.text + std::strlen(source.text));
        Seed("DataSourceFuzz", source.name, bytes);
    }
}

// Movies: a short one with a sound track and one without, as our writer
// makes them.
void VideoFiles()
{
    const fs::path scratch = gRoot / "video-scratch.bik";
    if (WriteSolidColorVideo(scratch.string(), 16, 8, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, true))
        Seed("VideoFileFuzz", "three-frames-sound.bik", ReadWhole(scratch));
    if (WriteSolidColorVideo(scratch.string(), 8, 8, 25, {{1, 2, 3}}, false))
        Seed("VideoFileFuzz", "one-frame.bik", ReadWhole(scratch));
    // Removing a file that isn't there is no error for the filesystem library, so this line also
    // holds when neither movie was written.
    fs::remove(scratch);
}

// Sounds of every kind the resource keeps or decodes, and cut ones.
void SoundFiles()
{
    const std::vector<int16_t> mono = ToneSignal(440.0, 8000, 400, 1, 0.5);
    const std::vector<int16_t> stereo = NoiseSignal(3, 300, 2, 0.4);
    Seed("SoundResourceFuzz", "pcm16.wav", WriteWav(mono, 1, 8000, WavEncoding::Pcm16));
    Seed("SoundResourceFuzz", "pcm8-stereo.wav", WriteWav(stereo, 2, 11025, WavEncoding::Pcm8));
    Seed("SoundResourceFuzz", "ima.wav", WriteWav(mono, 1, 8000, WavEncoding::ImaAdpcm));
    Seed("SoundResourceFuzz", "ms-stereo.wav", WriteWav(stereo, 2, 11025, WavEncoding::MsAdpcm));
    // Uses a tone of its own, longer and at a higher rate, instead of the signals shared by the
    // wave files.
    Seed("SoundResourceFuzz", "tone.mp3", WriteMp3(ToneSignal(440.0, 22050, 2000, 1, 0.5), 1, 22050, 32));
    Bytes cut = WriteWav(mono, 1, 8000, WavEncoding::Pcm16);
    // Cuts the file after it was built, so the sizes in its head still count the whole sound while
    // half of the bytes are gone.
    cut.resize(cut.size() / 2);
    Seed("SoundResourceFuzz", "cut.wav", cut);
}

// Performance-run waypoints: two whole records, and two with a cut third.
void PerfWaypoints()
{
    BinaryWriter writer(64u);
    WorldVec3(nullptr, Vec3(1, 2, 3)).Write(writer);
    WorldVec3(nullptr, Vec3(-4, 5.5f, 60)).Write(writer);
    Bytes whole(writer.GetBuffer(), writer.GetBuffer() + writer.GetSize());
    Seed("PerfWaypointsFuzz", "two", whole);
    Bytes cut = whole;
    // Seven bytes are not a multiple of four, so the cut falls inside a value. The range comes
    // from whole and not from cut, because a vector must not be given its own elements to insert
    // as a range.
    cut.insert(cut.end(), whole.begin(), whole.begin() + 7);
    Seed("PerfWaypointsFuzz", "two-and-a-cut-one", cut);
}

// Key-binding files: the factory file, a short one, one with codes out of
// range and text that is not a number.
void KeyBindingFiles()
{
    std::string defaults;
    // The row number is the action and the two columns are its key slots, 0 meaning an empty slot.
    // No other code occurs twice, which fits the target's check that a key belongs to one action
    // at most.
    const int keys[48][2] = {{0, 0},   {46, 23}, {31, 0},   {16, 0},  {50, 0},  {20, 0},  {25, 0},  {34, 0},
                             {35, 0},  {2, 0},   {3, 0},    {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},
                             {9, 0},   {10, 0},  {11, 0},   {126, 0}, {121, 0}, {145, 0}, {146, 0}, {79, 0},
                             {81, 0},  {80, 0},  {18, 0},   {19, 0},  {82, 0},  {32, 0},  {38, 0},  {17, 0},
                             {44, 0},  {56, 118}, {45, 0},  {29, 107}, {42, 54}, {57, 0}, {14, 0},  {43, 0},
                             {21, 0},  {60, 0},  {61, 0},   {62, 0},  {63, 0},  {64, 0},  {65, 0},  {0, 0}};
    for (int action = 0; action < 48; ++action)
        defaults += std::to_string(action) + ": " + std::to_string(keys[action][0]) + " " +
                    std::to_string(keys[action][1]) + "\n";
    Seed("KeyBindingFuzz", "defaults", FromText(defaults));
    // Breaks off after the first code of action 2, without the second code and without a line end.
    Seed("KeyBindingFuzz", "short", FromText("0: 0 0\n1: 46 23\n2: 46"));
    // Besides codes that are too high or negative, 99999999999 doesn't fit in 32 bits, so a
    // careless conversion could turn it into a code that looks valid.
    Seed("KeyBindingFuzz", "out-of-range", FromText("0: 0 0\n1: 148 -5\n2: 99999999999 1\n3: 147 145\n"));
    // The bad line stands in the middle, so what happens to the good line behind it is exercised
    // too.
    Seed("KeyBindingFuzz", "not-a-number", FromText("0: 0 0\n1: 12 x\n2: 13 0\n"));
}

// Cursor files: DDS data whole, a texture file, and one cut inside its head.
void CursorFiles()
{
    // Twelve head bytes and then six characters in place of pixels. After the mark comes 0x7c, or
    // 124, the header size that the DDS format fixes.
    const Bytes dds = Prefixed({'D', 'D', 'S', ' ', 0x7c, 0, 0, 0, 0x07, 0x10, 0x08, 0}, FromText("pixels"));
    Seed("CursorImageFuzz", "dds", dds);
    // The texture head is twelve bytes as well, and the DDS data above follows it unchanged.
    Seed("CursorImageFuzz", "texture", Prefixed({'T', 'E', 'X', 1, 0, 0, 0, 0, 0, 0, 0, 0}, dds));
    // Five bytes, so the mark and version are there but the head isn't complete.
    Seed("CursorImageFuzz", "cut-texture", Bytes{'T', 'E', 'X', 1, 0});
}

// Handshakes: a side and path byte, then packets behind their type, link and length bytes.
void Handshakes()
{
    // The link byte 2 becomes sender host 1 in the target, which takes it modulo 4 and subtracts
    // one. The length follows with its low byte first, so a packet may have up to 65535 bytes.
    const auto framed = [](uint8_t type, NetPacket& packet) {
        const unsigned size = packet.PrepareOutBuffer();
        const char* bytes = packet.GetOutBuffer();
        Bytes out = {type, 2, static_cast<uint8_t>(size & 0xFF), static_cast<uint8_t>(size >> 8)};
        out.insert(out.end(), bytes, bytes + size);
        return out;
    };
    ServerConnectRequestPacket request;
    request.clientPort = 49153;
    request.clientTag = 0x2a;
    request.addressResolverType = 2;
    request.version = u"1.1";
    // In key blobs an element is a four-byte length and then its bytes, so this is a single
    // element holding 2, the generator, with no prime behind it.
    request.keyParams = {1, 0, 0, 0, 2};
    request.key = {4, 5};
    request.playerLevel = 10;
    ServerConnectAckPacket ack;
    ack.clientHostId = 2;
    ack.clientTag = 0x2a;
    ack.key = {9, 9};
    ServerConnectRejectPacket reject;
    reject.clientTag = 0x2a;
    reject.reason = "Password";
    ConnectionVerifyPacket verify;
    verify.clientTag = 0x2a;
    // Bit 0 of the choice picks the side and the bits above it the path, so 0 to 5 cover both
    // sides with three paths each. The choice 3, for example, is the server on path 1 and is named
    // server-1.
    for (uint8_t choice = 0; choice < 6; ++choice)
    {
        const std::string name = std::string(choice % 2 != 0 ? "server" : "client") + "-" + std::to_string(choice / 2);
        Bytes seed = {choice};
        // 0x83 and 0x84 are types 3 and 4 with the top bit set, which has the target replace the
        // tag with the client's own. That tag is random, so no fixed bytes in a seed could match
        // it.
        for (const Bytes& packet : {framed(2, request), framed(0x83, ack), framed(5, verify), framed(0x84, reject)})
            seed.insert(seed.end(), packet.begin(), packet.end());
        Seed("HandshakeFuzz", name, seed);
    }
}

// Received engine packets, one of each class, behind the byte that names the link's host.
void EnginePackets()
{
    // PrepareOutBuffer has to run first: it builds the bytes and returns their size, and
    // GetOutBuffer then gives the place to copy them from. The copy is made before the packet goes
    // away.
    const auto sent = [](NetPacket& packet) {
        const unsigned size = packet.PrepareOutBuffer();
        const char* bytes = packet.GetOutBuffer();
        return Prefixed({0}, Bytes(bytes, bytes + size));
    };
    in_addr address{};
    // The address is kept in network order; on a little-endian machine these bytes lie in memory
    // as 7F 00 00 01, which is 127.0.0.1.
    address.s_addr = 0x0100007Fu;
    ClientServerQueryPacket query;
    query.clientAddress = address;
    query.timestamp = 1000;
    Seed("EnginePacketFuzz", "query", sent(query));
    ServerConnectRequestPacket request;
    request.clientPort = 49153;
    request.password = u"pw";
    request.version = u"1.1";
    request.keyParams = {1, 2, 3};
    request.key = {4, 5};
    request.mapName = u"world";
    Seed("EnginePacketFuzz", "connect-request", sent(request));
    ServerConnectAckPacket ack;
    ack.clientHostId = 2;
    ack.key = {9, 9};
    Seed("EnginePacketFuzz", "connect-ack", sent(ack));
    ServerConnectRejectPacket reject;
    reject.reason = "full";
    Seed("EnginePacketFuzz", "connect-reject", sent(reject));
    ConnectionVerifyPacket verify;
    verify.clientTag = 7;
    Seed("EnginePacketFuzz", "verify", sent(verify));
    ClientReadyPacket ready;
    Seed("EnginePacketFuzz", "ready", sent(ready));
    DisconnectClientPacket disconnect;
    disconnect.reason = "abc";
    Seed("EnginePacketFuzz", "disconnect-client", sent(disconnect));
    HeartbeatPacket heartbeat;
    heartbeat.timestamp = 5;
    Seed("EnginePacketFuzz", "heartbeat", sent(heartbeat));
    HeartbeatResponsePacket response;
    response.remoteTimestamp = 5;
    response.localTimestamp = 3;
    Seed("EnginePacketFuzz", "heartbeat-response", sent(response));
    ClientDisconnectPacket leaving;
    Seed("EnginePacketFuzz", "client-disconnect", sent(leaving));
    RemoveClientPacket leave;
    leave.clientHostId = 4;
    Seed("EnginePacketFuzz", "remove-client", sent(leave));
    RequestResendPacket resend;
    // Asks for a range with both ends named, 10 to 12, so the first number isn't above the last.
    resend.firstSequenceNumber = 10;
    resend.lastSequenceNumber = 12;
    Seed("EnginePacketFuzz", "resend", sent(resend));
    LinkControlAckPacket linkAck;
    linkAck.ackSequenceNumber = 9;
    Seed("EnginePacketFuzz", "link-ack", sent(linkAck));
    LinkMTUTestPacket mtu;
    mtu.payload = {1, 2, 3, 4};
    Seed("EnginePacketFuzz", "mtu-test", sent(mtu));
    FragmentPacket fragment;
    fragment.fragmentCount = 2;
    fragment.payload = {7, 7, 7};
    Seed("EnginePacketFuzz", "fragment", sent(fragment));
    ChatPacket chat;
    chat.playerName = u"Ava";
    chat.message = u"to the gate";
    chat.kind = 3;
    // Two recipients, one with a small id and one with a value in the top bits, so that ids aren't
    // cut to a smaller size unnoticed.
    chat.recipients = {1u, 0x20000004u};
    Seed("EnginePacketFuzz", "chat", sent(chat));
    RemoveEntityPacket removal;
    removal.entityIds = {5u, 6u, 0x30000001u};
    Seed("EnginePacketFuzz", "remove-entities", sent(removal));
    SpawnActorPacket spawn;
    // The method returns a reference, so the id is set by assigning to the call.
    spawn.GetObjectReference() = 0x20000005u;
    Seed("EnginePacketFuzz", "spawn", sent(spawn));
    // A spawn with replication data for a record that makes no entity.
    NetPacket spawnWithData(static_cast<PACKET_TYPE>(31));
    NetPacketOutBuffer out(&spawnWithData);
    const unsigned id = 0x00000005u;
    // Serves for two flags of the message, the one before the record's name and the one after the
    // placement.
    const bool replicate = true;
    const WorldCoords placement;
    out.Add(&id);
    out.Add(&replicate);
    out.AddFileName("records/plain.dbr");
    out.Add(&placement);
    out.Add(&replicate);
    const Vec3 still;
    out.Add(&still);
    out.Done();
    Seed("EnginePacketFuzz", "spawn-with-data",
         Prefixed({0}, Bytes(spawnWithData.GetOutBuffer(), spawnWithData.GetOutBuffer() + spawnWithData.GetOutBufferSize())));
    CharacterActionPacket action;
    action.hasPreMoveData = true;
    action.preMoveTargetId = 3;
    action.preMoveSpeed = 1.5f;
    Seed("EnginePacketFuzz", "action", sent(action));
    // The announcement carries a whole game description, so this seed reaches the reader of level
    // names, players and their attached items through one packet.
    ServerAnnouncePacket announce;
    announce.gameInfo.SetLevelName("Act 1");
    announce.gameInfo.AddPlayer(u"Ava", "tunic", {{"records\\items\\sword.dbr", 2}}, 12, "class", true, 1, "tag");
    announce.timestamp = 77;
    Seed("EnginePacketFuzz", "announce", sent(announce));
}

// A hero's body, its quest-token file and its skills' block (the first byte picks).
void CharacterFiles()
{
    IOStreamWrite body(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    unsigned version = 5;
    std::u16string name = u"Ava";
    bool inMainQuest = true;
    unsigned money = 120;
    std::string texture = "Creatures/PC/Skin01.tex";
    int greatest = 1;
    bool hasBeenInGame = true;
    // The version stands before the block and the other properties inside it, so BeginBlock and
    // EndBlock have to stay where they are and in pairs.
    body.StreamPropertyEx("playerVersion", version);
    body.BeginBlock();
    body.StreamPropertyEx("myPlayerName", name);
    body.StreamPropertyEx("isInMainQuest", inMainQuest);
    body.StreamPropertyEx("money", money);
    body.StreamPropertyEx("playerTexture", texture);
    body.StreamPropertyEx("temp", greatest);
    body.StreamPropertyEx("hasBeenInGame", hasBeenInGame);
    body.EndBlock();
    Seed("CharacterFileFuzz", "body", Prefixed({0}, Bytes(body.GetFileBuffer(), body.GetFileBuffer() + body.GetFileLength())));

    // Whole bodies from the body writer: every block, a potion stack, worn
    // items, skill and legacy potion slots; and one whose counts are damaged.
    CharacterBody whole;
    whole.name = u"Ava";
    whole.tutorialPages = {4, 17};
    whole.teleports[0] = {UniqueId(1, 2, 3, 4)};
    whole.markers[2] = {UniqueId(5, 6, 7, 8)};
    whole.respawns[1] = {UniqueId(9, 10, 11, 12)};
    // The same id as in the list of known respawns at the same index, so the chosen respawn point
    // is one the hero has actually found.
    whole.respawnPoints[1] = UniqueId(9, 10, 11, 12);
    whole.money = 300;
    whole.skills = {{"Records/Skills/Storm/Bolt.dbr", 2, true}};
    whole.attributes[0] = 12.0f;
    whole.attributes[3] = 300.0f;
    // Fills in the base name and seed and leaves the other parts of an identity at their defaults,
    // which keeps the item lists below readable.
    const auto identity = [](const char* base, uint32_t seed) {
        CharacterBody::Identity item;
        item.baseName = base;
        item.seed = seed;
        return item;
    };
    CharacterBody::Sack sack;
    // The second potion has -1, -1 where the others have a place in the sack; it belongs to the
    // stack of the potion before it. The sword starts a new entry at 2, 0.
    sack.entries = {{identity("Records/Items/Potion.dbr", 0), 0, 0},
                    {identity("Records/Items/Potion.dbr", 0), -1, -1},
                    {identity("Records/Items/Sword.dbr", 9), 2, 0}};
    whole.sacks = {sack};
    whole.hands[0][0] = {identity("Records/Items/Sword.dbr", 4), true};
    whole.hotSlots[0].type = 0;
    // Names the skill listed above, so the slot refers to something the hero has.
    whole.hotSlots[0].skillName = "Records/Skills/Storm/Bolt.dbr";
    whole.hotSlots[1].type = 1;
    whole.hotSlots[2].type = 4;
    whole.hotSlots[2].scrollName = "Records/Items/Scroll.dbr";
    Seed("CharacterFileFuzz", "wholeBody", Prefixed({0}, CharacterBodyBytes(whole)));
    // Reuses the same body once the sound seed is written, so these lines have to stay below it.
    // The overrides change the stated numbers alone: a thousand million teleports over one, two
    // thousand million sack entries over three, 500 pages over two.
    whole.teleportSizeOverride = 1000000000;
    whole.sacks[0].sizeOverride = 2000000000;
    whole.tutorialPageCount = 500;
    whole.equipmentVersion = 0;
    Seed("CharacterFileFuzz", "damagedCounts", Prefixed({0}, CharacterBodyBytes(whole)));

    IOStreamWrite tokens(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    int versionNumber = 1;
    // Has to match the number of tokens streamed below, since the reader is told by this value how
    // many to expect.
    int count = 2;
    tokens.StreamPropertyEx("versionNumber", versionNumber);
    tokens.BeginBlock();
    tokens.StreamPropertyEx("numberOfTriggerTokens", count);
    // One token with a file reference and one without, so both a filled and an empty list of
    // references appear.
    TriggerToken gate("Gate");
    gate.AddFileReference("quests/a.qst");
    gate.StreamProperties(&tokens);
    TriggerToken bridge("Bridge");
    bridge.StreamProperties(&tokens);
    tokens.EndBlock();
    Seed("CharacterFileFuzz", "tokens",
         Prefixed({1}, Bytes(tokens.GetFileBuffer(), tokens.GetFileBuffer() + tokens.GetFileLength())));

    // The skills' block: two skills, the masteries allowed and the points
    // bought back.
    IOStreamWrite skills(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    // Stated before the loop and equal to the number of names in it; a third name needs a 3 here.
    // Each skill sits in a block of its own inside the outer one.
    int skillCount = 2;
    skills.BeginBlock();
    skills.StreamPropertyEx("max", skillCount);
    for (const char* skillName : {"Records/Skills/Storm/Mastery.dbr", "Records/Skills/Storm/Bolt.dbr"}) {
        std::string recordName = skillName;
        int level = 3;
        bool enabled = true;
        int subLevel = 0;
        // Passed twice, once as the active flag and once as the transition flag, which are both
        // false here.
        bool off = false;
        skills.BeginBlock();
        skills.StreamPropertyEx("skillName", recordName);
        skills.StreamPropertyEx("skillLevel", level);
        skills.StreamPropertyEx("skillEnabled", enabled);
        skills.StreamPropertyEx("skillSubLevel", subLevel);
        skills.StreamPropertyEx("skillActive", off);
        skills.StreamPropertyEx("skillTransition", off);
        skills.EndBlock();
    }
    unsigned masteries = 1;
    unsigned reclaimed = 12;
    skills.StreamPropertyEx("masteriesAllowed", masteries);
    skills.StreamPropertyEx("skillReclamationPointsUsed", reclaimed);
    skills.EndBlock();
    Seed("CharacterFileFuzz", "skills",
         Prefixed({2}, Bytes(skills.GetFileBuffer(), skills.GetFileBuffer() + skills.GetFileLength())));
}

// One set of data with a layer, a path and waves is written as the current version and then again
// as version 1, so the seeds differ just by what the version changes.
void WaterFiles()
{
    WaterWriter::Data data;
    WaterWriter::Type pond;
    pond.name = "Pond";
    // Two types with the same name, so a search for Pond, which the layer and the path make by
    // name, finds more than one match.
    data.types = {pond, pond};
    WaterWriter::Layer layer;
    layer.type = "Pond";
    layer.height = 2.0f;
    layer.sizeX = layer.sizeZ = 18.0f;
    // One block made from the index alone and one with a second argument, so the layer's blocks
    // aren't all alike.
    layer.blocks = {WaterWriter::FilledBlock(0), WaterWriter::FilledBlock(3, 9)};
    data.layers = {layer};
    WaterWriter::Path river;
    river.type = "Pond";
    river.height = 1.0f;
    river.points = {WaterWriter::StraightPoint(0, 9, 3, 2), WaterWriter::StraightPoint(12, 9, 3, 2)};
    data.paths = {river};
    WaterWriter::WaveSet surf;
    surf.points = {WaterWriter::StraightPoint(0, 2, 4, 3), WaterWriter::StraightPoint(16, 2, 4, 3)};
    data.waveSets = {surf};
    Seed("WaterDataFuzz", "layer-path-waves", WaterWriter::WaterData(data));
    data.version = 1;
    Seed("WaterDataFuzz", "version-one", WaterWriter::WaterData(data));
}

// Covers the terrain used at run time, the form used in the editor, and the planar graph, which go
// to three different targets.
void TerrainFiles()
{
    Seed("RunTimeTerrainFuzz", "two-layers-one-plug", LevelWriter::RunTimeTerrain(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Nine by nine samples, hence 81 heights, all at 2.
    TerrainWriter::RunTime holes = TerrainWriter::Heights(9, 9, std::vector<float>(81, 2.0f));
    holes.layerTypes = {"", "", "", "", "", "", "", "", ""};
    // Two bytes a sample, since nine layers don't fit into the eight bits of one.
    holes.bits.assign(81 * 2, 0xFF);
    // Sample 40 is row 4, column 4 of nine, and its first byte is at 2 * 40 = 80. 0xFE clears the
    // lowest bit and leaves the others set.
    holes.bits[2 * 40] = 0xFE; // the centre sample cut away
    // Eight maps for nine layers, as the first layer lies beneath the others and needs no opacity.
    // Each map has 64 values, one for each of the 8 by 8 cells between the samples.
    holes.opacities.assign(8, std::vector<uint8_t>(64, 100));
    TerrainWriter::Plug plug;
    // Eighteen numbers are three corners of six values. The corners start with (3,3), (5,3) and
    // (5,5), so the triangle's long side passes through the centre sample (4,4) that was cut away.
    plug.triangles.push_back({3, 3, 2, 0, 1, 0, 5, 3, 2, 0, 1, 0, 5, 5, 2, 0, 1, 0});
    // The first, the middle and the last of the nine layers, so both ends of the valid range are
    // used.
    plug.layers = {0, 4, 8};
    holes.plugs = {plug, plug};
    Seed("RunTimeTerrainFuzz", "nine-layers-hole-plugs", TerrainWriter::RunTimeTerrain(holes));

    // The editable form: the first byte picks version 13 (odd) or 12.
    TerrainWriter::Editable editable;
    // Five samples a side make 25 heights, flags and offsets, while the four cells between them
    // make 16 values for the opacities and impassable cells. The sizes below follow from these two
    // counts.
    editable.numX = editable.numY = 5;
    editable.layerTypes = {"records\\terrain\\base.dbr", "", "missing.dbr"};
    editable.opacities = {std::vector<uint8_t>(16, 40), std::vector<uint8_t>(16, 255)};
    editable.heights.assign(25, 1.5f);
    editable.invisible.assign(25, 1);
    editable.offsets.assign(25, {1.0f, 2.0f, 0.5f});
    editable.impassable.assign(16, 1);
    Bytes withFlags = {1};
    const Bytes body = TerrainWriter::EditableTerrain(editable);
    withFlags.insert(withFlags.end(), body.begin(), body.end());
    Seed("EditableTerrainFuzz", "three-layers-v13", withFlags);
    // The older version is written without the impassable cells, so this switch and the 0 put in
    // front have to go together.
    editable.withImpassable = false;
    Bytes old = {0};
    const Bytes oldBody = TerrainWriter::EditableTerrain(editable);
    old.insert(old.end(), oldBody.begin(), oldBody.end());
    Seed("EditableTerrainFuzz", "three-layers-v12", old);

    // Mode 0: a square of sixteenths with its centre, outlined.
    Bytes square = {0, 5};
    // Coordinates are sixteenths, so 32 means 2 and the centre at 16, 16 means 1, 1.
    for (const auto& [x, y] : std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {32, 0}, {32, 32}, {0, 32}, {16, 16}})
        for (int16_t v : {x, y})
        {
            square.push_back(static_cast<uint8_t>(v & 0xFF));
            square.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    // Read in pairs, corners 2 to 5 give the sides 2-3, 3-4, 4-5 and 5-2 and then the diagonals
    // 2-4 and 3-5. The diagonals cross exactly on the fifth point, the case where a crossing falls
    // on an existing vertex.
    for (uint8_t s : {2, 3, 3, 4, 4, 5, 5, 2, 2, 4, 3, 5}) // the outline, then both crossing diagonals
        square.push_back(s);
    Seed("PlanarGraphFuzz", "square-diagonals", square);
}

// Particle effect files in both block forms, and ones cut or lying.
void EffectFiles()
{
    EffectEmitter current = DefaultEffectEmitter("sparks");
    // Puts a point behind the first one of curve 5, which needs that curve to have a point
    // already; the other curves keep the defaults.
    current.curves[5].points.insert(current.curves[5].points.begin() + 1, {2.0f, 0.4f});
    EffectEmitter old = DefaultEffectEmitter("old");
    old.blendDestination = 8;
    // The two flags go with the two emitters in order, so the first is written in one block form
    // and the second in the other.
    Seed("EffectFileFuzz", "two-emitters", WriteEffectFile({current, old}, 101, {false, true}));
    EffectEmitter wide = DefaultEffectEmitter("wide");
    // More booleans and one more curve than a default emitter is given, so a reader that counts on
    // fixed numbers has values left over.
    wide.booleans.assign(14, 1);
    wide.curves.push_back(FlatEffectCurve(1.0f, 2.0f));
    Seed("EffectFileFuzz", "extra-values", WriteEffectFile({wide}));
    EffectEmitter lying = DefaultEffectEmitter("lying");
    // States a length of 64 for the emitter's chunk whatever it really takes. The repro puts it
    // between two sound emitters, so both the reading of it and the finding of the next one are
    // exercised.
    lying.statedChunkLength = 64;
    Repro("EffectFileFuzz", "short-chunk", WriteEffectFile({current, lying, current}));
    Bytes cut = WriteEffectFile({current});
    // Three bytes less leave one byte of the last four-byte value, so the file ends inside a
    // number of the final curve.
    cut.resize(cut.size() - 3);
    Repro("EffectFileFuzz", "cut-curve", cut);
}

// A packet of no type of the game's that carries a team's wire form alone.
using TeamPacketForSeeds = TypedPacket<200>;

// Received character-action packets, each with its choosing byte (type - 75) in front, and
// teams in their wire form.
void ActionPackets()
{
    const auto sent = [](NetPacket& packet) {
        const unsigned size = packet.PrepareOutBuffer();
        const char* bytes = packet.GetOutBuffer();
        return Bytes(bytes, bytes + size);
    };
    // Takes over the action it is given: the packet made from it and then the action itself are
    // deleted at the end, after the bytes were copied. Callers therefore pass a new object and
    // must not keep it.
    const auto seed = [&](const char* name, CharacterAction* action, bool preMove) {
        if (preMove)
            action->SetPreMoveData(WorldVec3(), 9, 3, 1.5f);
        NetPacket* packet = action->GetNetPacket();
        Seed("ActionPacketFuzz", name,
             Prefixed({static_cast<uint8_t>(static_cast<int>(packet->GetPacketType()) - 75)}, sent(*packet)));
        delete packet;
        delete action;
    };
    seed("idle", new IdleAction(5), true);
    seed("move", new MoveToAction(5, WorldVec3(), WorldVec3(), 7, 0xffffffffu, 1.0f, AnimationSet_TypeRun), false);
    seed("attack", new AttackAction(5, 6, WorldVec3(), 2, 999, TargetLeadingData()), true);
    seed("stun", new TakeStunAction(5), false);
    seed("die", new DieAction(5, {1u, 2u, 0x30000003u}), false);
    seed("play", new PlayAnimationAction(5, AnimationSet_TypeFidget, Name::Create("Bow"), 0.5f, true, 2), true);
    seed("respawn", new RespawnAction(5, WorldCoords()), false);

    // Three sizes of team: small numbers, a minor of 300 that no longer fits into one byte, and a
    // default team. The numbers also make up the seeds' names, so two equal teams would overwrite
    // each other.
    for (const Team& team : {Team(3, 8), Team(2, 300), Team()}) {
        TeamPacketForSeeds packet;
        NetPacketOutBuffer out(&packet);
        // Writes the team into an otherwise empty carrier packet, and the size is asked for after
        // Done.
        team.AddToPacket(out);
        out.Done();
        const char* bytes = packet.GetOutBuffer();
        Seed("TeamWireFuzz", "team-" + std::to_string(team.GetTeamMajor()) + "-" + std::to_string(team.GetTeamMinor()),
             Bytes(bytes, bytes + packet.GetOutBufferSize()));
    }
}

// Takes the way a record takes in the game: text is parsed into a table, the table loads the bio,
// and the bio is then saved in its two forms.
void BioStates()
{
    const std::string text = "characterStrength,10,\ncharacterLife,100,\ncharacterMana,40,\n";
    LoadTable table;
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);
    CharacterBio bio;
    bio.Load(table);
    // Raises one attribute after loading, so the saved values aren't simply those of the record.
    bio.IncrementBaseAttribute(CharAttributeType_Dexterity, 7);
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    bio.StreamProperties(stream);
    Seed("BioStateFuzz", "properties", Prefixed({0}, Bytes(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength())));
    CharacterBioReplicaInfo info;
    bio.GetCurrentBioStats(info);
    // Set after the current stats were filled in, since filling the structure first could
    // otherwise undo it.
    info.tainted = true;
    BinaryWriter writer(64u);
    info.Write(writer);
    Seed("BioStateFuzz", "replica", Prefixed({1}, writer.GetBytes()));
}

// A hero's replication payload, standing and moving, with an item, a damage
// over time and a skill.
void PlayerReplicas()
{
    PlayerReplicaRecord record;
    record.name = u"Ava";
    record.bio.currentLife = 120;
    record.bio.baseLife = 300;
    record.team = Team(2, 1);
    record.level = 4;
    record.money = 250;
    // The damage has an attacker's id and one pair of values, while the fixed damage below has the
    // pair and no attacker, so both list layouts appear in the payload.
    record.damage.push_back({CombatAttributeType(1), 7, {{1.0f, 2.0f}}});
    record.fixedDamage.push_back({CombatAttributeType(2), {{3.0f, 4.0f}}});
    record.skills.skills.push_back({"Records/Skills/Bite.dbr", SkillState(2, true), SkillActiveState(1, true, false)});
    InventoryReplica worn;
    worn.info.objectId = 0x10000042u;
    worn.info.baseName = "Records/Items/Sword.dbr";
    worn.info.seed = 0x1234;
    worn.location = EquipLocations_RightHand;
    record.inventory.push_back(worn);
    // One record is written twice with two fields changed: the moving hero has 9 as target, the
    // standing one has none. Everything else is equal, so the seeds isolate what movement adds.
    for (bool moving : {false, true}) {
        record.moving = moving;
        record.targetId = moving ? 9u : 0u;
        NetPacket packet(static_cast<PACKET_TYPE>(30));
        NetPacketOutBuffer out(&packet);
        record.Write(out);
        out.Done();
        const char* bytes = packet.GetOutBuffer();
        Seed("PlayerReplicationFuzz", moving ? "moving" : "standing", Bytes(bytes, bytes + packet.GetOutBufferSize()));
    }
}

// An item's identity in each encoding, as the item writes it.
void ItemReplicas()
{
    EquippedItemInfo equipped;
    // A reference into the equipped item, so the plain and the equipped encodings describe the
    // same identity and what is set here shows up in both.
    ItemReplicaInfo& info = equipped.item;
    info.objectId = 0x10000042u;
    info.baseName = "Records/Items/Sword.dbr";
    info.prefixName = "Records/Items/Prefix_Strong.dbr";
    info.relicName = "Records/Items/Relic_Eye.dbr";
    info.seed = 0x1234;
    info.var1 = 2;
    equipped.itemAttached = true;
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    equipped.StreamProperties(&stream);
    Seed("ItemReplicaFuzz", "properties",
         Prefixed({0}, Bytes(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength())));
    BinaryWriter plain(64u);
    info.SaveState(plain);
    Seed("ItemReplicaFuzz", "level-state", Prefixed({1}, plain.GetBytes()));
    BinaryWriter slot(64u);
    equipped.SaveState(slot);
    Seed("ItemReplicaFuzz", "equipped-state", Prefixed({2}, slot.GetBytes()));
    for (const bool withBase : {true, false}) {
        NetPacket packet(static_cast<PACKET_TYPE>(5));
        NetPacketOutBuffer out(&packet);
        if (withBase)
            info.AddToPacket(out);
        else
            info.AddToPacketNoBaseName(out);
        // Stores the payload and not the whole buffer, because the target puts an empty header in
        // front of the bytes itself. A stored header would be read as the start of the item.
        Seed("ItemReplicaFuzz", withBase ? "packet" : "packet-no-base",
             Prefixed({static_cast<uint8_t>(withBase ? 3 : 4)},
                      Bytes(out.GetPayload(), out.GetPayload() + out.GetPayloadSize())));
    }
}

// A skill's level and active states in both forms, written as a skill saves them.
void SkillStates()
{
    BinaryWriter level(16u);
    SkillState(7, true).SaveState(level);
    Seed("SkillStateFuzz", "level", Prefixed({0}, level.GetBytes()));
    BinaryWriter active(16u);
    SkillActiveState(3, true, false).SaveState(active);
    Seed("SkillStateFuzz", "active", Prefixed({1}, active.GetBytes()));
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    SkillState(12, false).StreamProperties(&stream);
    SkillActiveState(2, false, true).StreamProperties(&stream);
    Seed("SkillStateFuzz", "properties",
         Prefixed({2}, Bytes(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength())));
}

// Damage-over-time replicas as a character's replication data carries them.
// A monster's level state (with patrol points, a drop and a looping
// animation) and its replication message (alive with consecutive gear ids,
// and moving with listed ids and a skill).
void CreatureStates()
{
    MonsterLevelState state;
    state.lifeState = 2;
    state.patrolPoints = {UniqueId(1, 2, 3, 4)};
    state.lootSeed = 77;
    state.lootLevel = 5;
    state.proxyParent = "Proxy01";
    state.perPartyMemberDrop.baseName = "Records/Items/Key.dbr";
    state.treasureProxy = "Records/Proxies/Chest.dbr";
    state.hasAnimation = true;
    state.animationType = 3;
    state.animationLoop = true;
    BinaryWriter level(64u);
    state.Write(level);
    Seed("CreatureStateFuzz", "level", Prefixed({0}, level.GetBytes()));
    // Both forms are the monster's state with one flag behind it, so their bytes differ in the
    // first one alone; it decides which creature's reader gets them.
    for (const auto& [form, name] : {std::pair<uint8_t, const char*>{0xFE, "ormenos"}, {0xFD, "spirit-host"}}) {
        BinaryWriter flagged(64u);
        state.Write(flagged);
        WriteCreatureFlag(flagged, true);
        Seed("CreatureStateFuzz", name, Prefixed({form}, flagged.GetBytes()));
    }

    // Used twice: here as a state of its own and further down as the front part of the door's
    // state.
    FixedItemLevelState fixedItem;
    fixedItem.state = 2;
    fixedItem.locked = true;
    fixedItem.perPartyMemberDrop.baseName = "Records/Items/Key.dbr";
    BinaryWriter fixedItemBytes(64u);
    fixedItem.Write(fixedItemBytes);
    Seed("CreatureStateFuzz", "fixed-item", Prefixed({2}, fixedItemBytes.GetBytes()));

    MonsterReplica replica;
    replica.lifeState = 2;
    replica.alive = true;
    replica.life = 40.0f;
    replica.team = Team(3, 0);
    replica.lootSeed = 9;
    // Ids 100 to 108 in a row, the case in which a message can name the first and leave out the
    // rest.
    for (uint32_t i = 0; i < 9; ++i)
        replica.lootIds[i] = 100 + i;
    replica.damage.push_back({CombatAttributeType(1), 7, {{1.0f, 2.0f}}});
    // The order of the passes matters: the second one changes the replica for good, putting 500
    // among the ids to break the row and adding a skill. Run first, it would spoil the alive form.
    for (bool moving : {false, true}) {
        replica.moving = moving;
        if (moving) {
            replica.lootIds[4] = 500;
            replica.skillTransfer.skills.push_back({"Records/Skills/Bite.dbr", SkillState(2, true), SkillActiveState(1, true, false)});
        }
        TeamPacketForSeeds packet;
        NetPacketOutBuffer out(&packet);
        replica.Write(out);
        out.Done();
        const char* bytes = packet.GetOutBuffer();
        Seed("CreatureStateFuzz", moving ? "replica-moving" : "replica-alive",
             Prefixed({1}, Bytes(bytes, bytes + packet.GetOutBufferSize())));
    }

    // A proxy that ran and an ambush with two monsters waiting, one gone.
    BinaryWriter proxy(64u);
    ProxyLevelState{true, false}.Write(proxy);
    ProxyAmbushLevelState{{"Records/Creatures/Imp.dbr", ProxyAmbushLevelState::kInvalidObject}}.Write(proxy);
    Seed("CreatureStateFuzz", "proxy", Prefixed({0xFF}, proxy.GetBytes()));

    BinaryWriter megalesios(16u);
    MegalesiosLevelState{true, false}.Write(megalesios);
    Seed("CreatureStateFuzz", "megalesios", Prefixed({0xFC}, megalesios.GetBytes()));
    // An open door that still closes by itself, a current strategic point, a
    // closed dynamic entrance with its ids; a portal's and an open entrance's
    // replication words.
    BinaryWriter door(64u);
    // The part common to fixed items comes first and the door's own flag behind it, the order in
    // which a door has to read them.
    fixedItem.Write(door);
    FixedItemDoorLevelState{true}.Write(door);
    Seed("CreatureStateFuzz", "door", Prefixed({0xF0}, door.GetBytes()));
    BinaryWriter point(16u);
    StrategicMovementLevelState{StrategicMovementState_Active}.Write(point);
    Seed("CreatureStateFuzz", "strategic-point", Prefixed({0xF1}, point.GetBytes()));
    GridEntranceLevelState entranceState;
    entranceState.closed = true;
    entranceState.own = UniqueId(1, 2, 3, 4);
    entranceState.connected = UniqueId(5, 6, 7, 8);
    entranceState.region = RegionId(9, 10, 11, 12);
    BinaryWriter entrance(64u);
    entranceState.Write(entrance);
    Seed("CreatureStateFuzz", "entrance", Prefixed({0xF2}, entrance.GetBytes()));

    // For replicas that write themselves to a packet: wraps the writing, finishes the packet and
    // returns its bytes, whatever type is passed in.
    const auto words = [](const auto& replica) {
        TeamPacketForSeeds packet;
        NetPacketOutBuffer out(&packet);
        replica.Write(out);
        out.Done();
        const char* bytes = packet.GetOutBuffer();
        return Bytes(bytes, bytes + packet.GetOutBufferSize());
    };
    Seed("CreatureStateFuzz", "portal-replica", Prefixed({0xF3}, words(FixedItemTeleportReplica{true, UniqueId(1, 2, 3, 4)})));
    // Uses the ids of the closed entrance above, now with the open state, so both seeds speak of
    // the same pair of entrances.
    GridEntranceReplica entranceReplica;
    entranceReplica.own = entranceState.own;
    entranceReplica.connected = entranceState.connected;
    entranceReplica.regionIndex = 1;
    entranceReplica.state = GridEntranceState_Open;
    Seed("CreatureStateFuzz", "entrance-replica", Prefixed({0xF4}, words(entranceReplica)));
    // An NPC lit by a quest and playing a looping animation, and its replica.
    NpcLevelState npc;
    npc.dirty = true;
    npc.dialogType = 2;
    npc.greetingTimer = 4000;
    npc.hasAnimation = true;
    npc.animationType = 9;
    npc.animationLoop = true;
    BinaryWriter npcBytes(64u);
    npc.Write(npcBytes);
    Seed("CreatureStateFuzz", "npc-level", Prefixed({0xFA}, npcBytes.GetBytes()));
    NpcReplica npcReplica;
    npcReplica.lootSeed = 31;
    // Consecutive again, from 200 to 208, like the ids of the monster that is alive.
    for (uint32_t i = 0; i < 9; ++i)
        npcReplica.lootIds[i] = 200 + i;
    TeamPacketForSeeds npcPacket;
    NetPacketOutBuffer npcOut(&npcPacket);
    npcReplica.Write(npcOut);
    npcOut.Done();
    const char* npcReplicaBytes = npcPacket.GetOutBuffer();
    Seed("CreatureStateFuzz", "npc-replica",
         Prefixed({0xFB}, Bytes(npcReplicaBytes, npcReplicaBytes + npcPacket.GetOutBufferSize())));
}

// The first two inputs are replicas written directly, several in a row in one buffer. The others
// are scripts of attacks, which the target plays itself to get its replicas.
void DamageReplicas()
{
    BinaryWriter durations(128u);
    WriteDamageReplica(durations, {CombatAttributeType_Fire, 7, {{5, 3}, {8, 1}}});
    WriteDamageReplica(durations, {CombatAttributeType_Poison, 9, {{2, 20}}});
    Seed("DamageReplicaFuzz", "durations", Prefixed({0}, durations.GetBytes()));
    BinaryWriter fixed(64u);
    WriteFixedDamageReplica(fixed, {CombatAttributeType_RunSpeed, {{30, 10}}});
    WriteFixedDamageReplica(fixed, {CombatAttributeType_Stun, {{1, 600}}});
    Seed("DamageReplicaFuzz", "fixed", Prefixed({1}, fixed.GetBytes()));

    // Attacks whose damage over time goes from sender to receiver.
    Fuzz::DamageScriptWriter burns;
    // Attacker 7 burns twice with different amounts and times, and attacker 9 poisons, so damage
    // of the same type from one attacker meets damage from another. The update at the end lets
    // some time pass before the state is sent.
    burns.SetAttacker(7).BeginNewAttack(1).AddDamage(CombatAttributeType_Fire, 50, 2).EndAttack();
    burns.SetAttacker(7).BeginNewAttack(1).AddDamage(CombatAttributeType_Fire, 80, 1).EndAttack();
    burns.SetAttacker(9).BeginNewAttack(1).AddDamage(CombatAttributeType_Poison, 5, 4).EndAttack().Update(250);
    Seed("DamageRoundTripFuzz", "two-attackers", burns.GetBytes());
    Fuzz::DamageScriptWriter stairs;
    stairs.BeginNewAttack(1);
    // The times run from 0.11 to 30.01 seconds in steps of a tenth, so each stun outlasts the one
    // before it by the same small amount and they can't be folded into a few equal runs.
    for (int i = 1; i <= 300; ++i)
        stairs.AddFixedDamage(CombatAttributeType_Stun, 1, 0.1f * static_cast<float>(i) + 0.01f);
    stairs.EndAttack().AddFixedDamage(CombatAttributeType_RunSpeed, 30, 700).EndAttack();
    Seed("DamageRoundTripFuzz", "many-runs", stairs.GetBytes());
    // A slow of 61 s made one run of 610 slots, past what a receiver takes.
    Fuzz::DamageScriptWriter slow;
    slow.BeginNewAttack(1).AddFixedDamage(CombatAttributeType_AttackSpeed, 20, 61).EndAttack();
    Repro("DamageRoundTripFuzz", "slow-of-61-seconds", slow.GetBytes());
}

// Datagrams, fragments and key-exchange blobs of the transport.
void TransportSeeds()
{
    const auto bytesOf = [](NetPacket& packet) {
        const unsigned size = packet.PrepareOutBuffer();
        return Bytes(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
    };
    HeartbeatPacket heartbeat;
    heartbeat.timestamp = 5000;
    RequestResendPacket request;
    request.firstSequenceNumber = 2;
    request.lastSequenceNumber = 6;
    // Two packets back to back without anything between them, so the reader has to find the second
    // by the length of the first.
    Bytes pair = bytesOf(heartbeat);
    const Bytes second = bytesOf(request);
    pair.insert(pair.end(), second.begin(), second.end());
    // compressBound gives the most the result can take. compress2 reads length as the room
    // available and sets it to the size used, so the buffer is cut to that size afterwards.
    uLongf length = compressBound(pair.size());
    Bytes compressed(length);
    compress2(compressed.data(), &length, pair.data(), pair.size(), Z_DEFAULT_COMPRESSION);
    compressed.resize(length);
    Seed("DatagramFuzz", "two-packets", Prefixed({0}, compressed));
    Bytes trailing = pair;
    // Ten bytes that belong to no packet, behind two sound ones; the 1 in front marks data that
    // isn't compressed.
    trailing.insert(trailing.end(), 10, 0x55);
    Seed("DatagramFuzz", "inflated-with-trailing-bytes", Prefixed({1}, trailing));

    // A 250-byte packet in fragments of 100 data bytes (the smallest packet size), each behind
    // its length, with the middle one twice.
    LinkMTUTestPacket large;
    large.GetHeader().sequenceNumber = 1;
    // The packet has 20 bytes besides its payload, so 230 bytes of payload bring it to 250.
    large.payload.assign(250 - 20, 0x42);
    const Bytes whole = bytesOf(large);
    Bytes fragments = {0};
    // Index 1 comes twice, so the receiver has to notice a fragment it already has and must not
    // count it towards the three.
    for (int index : {0, 1, 1, 2})
    {
        FragmentPacket fragment;
        // The fragments share the sequence number of the packet they come from, which is how they
        // can be put together again.
        fragment.GetHeader().sequenceNumber = 1;
        fragment.fragmentCount = 3;
        fragment.fragmentNumber = static_cast<uint32_t>(index);
        const size_t offset = static_cast<size_t>(index) * 100;
        // The offsets are 0, 100 and 200. The last piece stops at the packet's end through the
        // minimum, so it has 50 bytes where the others have 100.
        fragment.payload.assign(whole.begin() + static_cast<long>(offset),
                                whole.begin() + static_cast<long>(std::min(offset + 100, whole.size())));
        const Bytes bytes = bytesOf(fragment);
        fragments.push_back(static_cast<uint8_t>(bytes.size()));
        fragments.push_back(static_cast<uint8_t>(bytes.size() >> 8));
        fragments.insert(fragments.end(), bytes.begin(), bytes.end());
    }
    Seed("FragmentFuzz", "three-fragments", fragments);

    const unsigned char prime[64] = {
        0xB3, 0x0C, 0x9E, 0x9C, 0x37, 0x24, 0xF6, 0x91, 0xBD, 0xA1, 0xCC, 0x12, 0x0F, 0x37, 0xEA, 0xDF,
        0x7F, 0xB3, 0x56, 0x96, 0xCC, 0x42, 0x2B, 0x61, 0xEC, 0x15, 0x51, 0xE3, 0x3E, 0xC6, 0x83, 0xF8,
        0x25, 0xB4, 0x7E, 0xC1, 0x39, 0x76, 0x9B, 0x9F, 0x4A, 0x0D, 0xFA, 0x5B, 0x32, 0xC8, 0xDC, 0x4B,
        0x87, 0xF8, 0x90, 0x59, 0x00, 0x89, 0x90, 0x45, 0x22, 0x16, 0xFB, 0x44, 0xB4, 0x6D, 0x1F, 0xB7};
    // A length of 1 and the generator 2, then a length of 64 and the prime: 9 + 64 = 73 bytes, the
    // size the target expects back from a group it accepted.
    Bytes group = {1, 0, 0, 0, 2, 64, 0, 0, 0};
    group.insert(group.end(), prime, prime + 64);
    Seed("KeyBlobFuzz", "group", Prefixed({1}, group));
    // The same group as the target's fixed one, so the public key made here is a fitting answer
    // for it and gets as far as the shared key.
    NetworkKeyExchange exchange(group.data(), group.size());
    std::vector<unsigned char> publicKey;
    exchange.GetPublicKey(publicKey);
    Seed("KeyBlobFuzz", "public-key", Prefixed({0}, Bytes(publicKey.begin(), publicKey.end())));
}

// Received configuration-command packets, each with its choosing byte in front (type - 94,
// or type - 137 + 30), made by the commands themselves.
void ConfigCmdPackets()
{
    const auto seed = [](const char* name, ActorConfigCommand* command) {
        NetPacket* packet = command->GetNetPacket();
        const int type = static_cast<int>(packet->GetPacketType());
        const unsigned size = packet->PrepareOutBuffer();
        const char* bytes = packet->GetOutBuffer();
        // Two ranges of types are joined into one row of numbers: 95 gives 1, 127 gives 33, and
        // 137 carries on with 34.
        Seed("ConfigCmdPacketFuzz", name,
             Prefixed({static_cast<uint8_t>(type < 137 ? type - 94 : type - 137 + 34)}, Bytes(bytes, bytes + size)));
        // The packet and the command are both freed here, after Seed has stored a copy of the
        // bytes, so the caller's new has its delete in this place.
        delete packet;
        delete command;
    };
    seed("attach", new AttachItemConfigCmd(5, 6, static_cast<EquipLocations>(2)));
    // Several targets here and a single one in the next line, together with different values for
    // the flag and the numbers behind the placement.
    seed("targets", new SkillTargetResultConfigCmd(5, 3, {6u, 7u, 8u}, WorldCoords(), 9, 10, true, -2));
    seed("target", new SkillTargetResultConfigCmd(5, 3, {6u}, WorldCoords(), 9, 0, false, 0));
    seed("spawn", new SpawnObjectConfigCmd(5, 2, WorldCoords(), 6, {WorldCoords(), WorldCoords()}, {7u, 8u}, 4));
    seed("buff", new CreateRemoveSkillBuffConfigCmd(5, 1, "a", 2, "b", 3, "", 0, 10, 6));
    seed("life", new IncrementBaseLifeConfigCmd(5, 25));
    seed("state", new SkillActiveStateUpdateConfigCmd(5, 1, SkillActiveState{2, true, false}));
    seed("artifact", new CreateArtifactConfigCmd(5, CreateArtifactConfigInfo{}));
    seed("skill", new ActivateSkillConfigCmd(5, 2, 6, WorldVec3(), "Fire"));
    seed("quest", new QuestAnimationCompletedConfigCmd("done", 5));
    seed("team", new SetTeamConfigCmd(5, Team(1, 2)));
    seed("fixedstate", new FixedItemStateChangeConfigCmd(5, FixedItemState_DoorOpen, 6, true));
    seed("fixedtargets", new FixedItemTargetConfigCmd(5, 6, {6u, 7u}));
    seed("fixedskill", new FixedItemSkillTargetConfigCmd(5, 6, {7u}));
    seed("shrine", new StrategicMovementTargetConfigCmd(5, {6u, 7u, 8u}));
}

// Received game message packets, each with its choosing byte (its place in GamePacketFuzz's
// list of types) in front, made by the classes themselves.
void GamePackets()
{
    // The regions of the target's world, so that positions name a region there.
    World world;
    // The regions are 1000 apart and 500 wide, so they don't overlap and a position belongs to one
    // of them at most.
    for (int i = 0; i < 4; ++i)
        world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                        ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
    // Packets look up regions in the current world, so this one is put in its place for the time
    // being and the earlier one is remembered. The return at the end matters because world is a
    // local object.
    World* const previous = World::GetCurrent();
    World::SetCurrent(&world);
    // The choosing byte is a type's position in this list, not the type: 17 gives 0, 20 gives 1,
    // and 32 gives 12, because 31 is left out. The order has to be that of the target's list; a
    // change there has to be made in all copies here.
    const std::vector<int> types = {17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                                    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 128, 129, 130, 134, 135, 136};
    const auto seed = [&](const char* name, NetPacket& packet) {
        const int type = static_cast<int>(packet.GetPacketType());
        const auto place = std::find(types.begin(), types.end(), type) - types.begin();
        const unsigned size = packet.PrepareOutBuffer();
        const char* bytes = packet.GetOutBuffer();
        Seed("GamePacketFuzz", name, Prefixed({static_cast<uint8_t>(place)}, Bytes(bytes, bytes + size)));
    };
    for (int type : types) {
        // The pointer takes over the new packet and frees it after each round. It is used without
        // a check, so every number in the list has to be one the factory knows.
        std::unique_ptr<NetPacket> empty(CreateGameMessagePacket(static_cast<PACKET_TYPE>(type)));
        seed(("empty-" + std::to_string(type)).c_str(), *empty);
    }
    const WorldVec3 point(World::GetCurrent()->GetRegion(1), Vec3(3.5f, 1.0f, -2.0f));
    PlayerNetHeartbeatInfo beat;
    beat.playerId = 0x10000001u;
    beat.level = 12;
    beat.classTag = "tagCClass07";
    beat.position = point;
    beat.statusSkills = {"records\\plain.dbr"};
    AllPlayersHeartbeatPacket beats;
    beats.heartbeats = {beat, beat};
    // Two equal heartbeats are put in first, then the second is changed: 300 needs more than a
    // byte for the level, and the tag isn't of the numbered form that the first one has.
    beats.heartbeats[1].level = 300;
    beats.heartbeats[1].classTag = "tagWizard";
    seed("heartbeats", beats);
    PlayerNetBasicInfo player;
    player.heartbeat = beat;
    player.name = u"Ulla";
    player.attachedItems = {GameInfoAttachedInventoryItem("records\\items\\sword.dbr", 3)};
    AllPlayersBasicInfoPacket players;
    players.players = {player};
    seed("players", players);
    SinglePlayerBasicInfoPacket single;
    single.player = player;
    seed("player", single);
    SinglePlayerHeartbeatPacket oneBeat;
    oneBeat.heartbeat = beat;
    seed("heartbeat", oneBeat);
    WorldInitPacket init;
    init.timeOfDay = 8.0f;
    init.petBonuses = {{"records\\plain.dbr", 2, 0x10000001u}};
    seed("world-init", init);
    PlayerPositionUpdatePacket positions;
    // Three players but two positions, so the lists differ in length and the reader can't take one
    // count for both.
    positions.playerIds = {1, 2, 3};
    positions.positions = {point, point};
    seed("positions", positions);
    InspectHelperPacket inspect;
    inspect.greatestMonsterName = u"Wolf";
    inspect.items[InspectHelperPacket::Head].objectId = 5;
    inspect.items[InspectHelperPacket::Head].baseName = "records\\items\\sword.dbr";
    inspect.items[InspectHelperPacket::Head].seed = 0xFFFF;
    seed("inspect", inspect);
    CreateItemPacket item;
    item.coords = WorldCoords(point.GetRegion(), Coords::FromOrigin(point.GetRegionPosition()));
    item.item.baseName = "records\\items\\sword.dbr";
    seed("create-item", item);
    TradeAddItemPacket trade;
    // The item is copied first and one value changed after, so the trade item differs from the
    // created one by that value alone.
    trade.item = item.item;
    trade.item.var1 = 4;
    seed("trade-item", trade);
    MarketS2CUpdatePacket market;
    market.soldItemIndexes = {1, 2};
    seed("market", market);
    QuestCommandMovePacket move;
    move.idTag = "walk";
    move.targetPosition = point;
    seed("quest-move", move);
    SpawnPlayerPacket spawn;
    spawn.player = 0x20000002u;
    seed("spawn-player", spawn);
    BonusToServerPacket bonus;
    bonus.position = point;
    seed("bonus", bonus);
    UpdatePositionPacket update;
    update.coords = item.coords;
    seed("update-position", update);
    // Done before world is destroyed at the end of the function; the current world would otherwise
    // point to an object that is gone.
    World::SetCurrent(previous);
}

// The trade, market, world-object, quest-command and inspect messages in the bytes their
// layouts give (the tests' golden writer), each with its choosing byte of GamePacketFuzz.
void WorldGoldenPackets()
{
    namespace Golden = WorldPacketBytes;
    const std::vector<int> types = {17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                                    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 128, 129, 130, 134, 135, 136};
    const auto seed = [&](const char* name, const Bytes& bytes) {
        // The type is read from the third byte of the finished packet, so the choosing byte always
        // comes from the bytes themselves.
        const auto place = std::find(types.begin(), types.end(), static_cast<int>(bytes[2])) - types.begin();
        Seed("GamePacketFuzz", std::string("golden-") + name, Prefixed({static_cast<uint8_t>(place)}, bytes));
    };
    // Small indexes: the target's reads look them up in whatever table it has.
    const Golden::NameIndex names = [](const std::string& name) { return static_cast<uint32_t>(name.size() % 5); };
    const Golden::Position at{1, 3.5f, 1.0f, -2.0f};
    Golden::Item item;
    item.objectId = 0x10000042u;
    item.baseName = "records\\items\\sword.dbr";
    item.suffixName = "records\\items\\affix.dbr";
    item.seed = 0x1234;
    item.var1 = 9;
    Golden::Inspection answer;
    answer.playerId = 0x10000001u;
    answer.greatestMonsterName = u"Wolf";
    answer.items[4] = item;
    seed("create-item", Golden::CreateItem(names, 0x20000001u, at, item));
    seed("create-entity", Golden::CreateEntity(names, at, "records\\a.dbr", 7));
    seed("experience", Golden::ExperienceNotification(1, 500));
    seed("inspect", Golden::InspectHelper(names, answer));
    seed("inspect-request", Golden::InspectRequest(0x10000001u, 0x20000001u));
    seed("trade-initiate", Golden::TradeStep(41, 0x20000001u, 0x10000001u));
    seed("trade-gold", Golden::TradeSetGold(0x20000001u, 0x10000001u, 300));
    seed("trade-item", Golden::TradeAddItem(names, 0x20000001u, 0x10000001u, 1.0f, 2.0f, item));
    seed("trade-remove", Golden::TradeRemoveItem(0x20000001u, 0x10000001u, 5));
    seed("trade-finalize", Golden::TradeFinalize(0x20000001u, 0x10000001u, 0x00020001u));
    seed("portal", Golden::CreateItemTeleport(at, 1, 2, "tagNorth"));
    seed("gravestone", Golden::CreateGravestone(at, 1, 2));
    seed("market-purchase", Golden::MarketItemRequest(56, 1, 2, 3, 4, 5));
    seed("market-denied", Golden::MarketPurchaseDenied(1, 2, 3, 3));
    // With two items here and none in the next line, so the list is seen both filled and empty.
    seed("market-update", Golden::MarketUpdate(names, 1, "records\\m.dbr", 2, 3, {4, 5}));
    seed("market-update-empty", Golden::MarketUpdate(names, 1, "records\\m.dbr", 2, 3, {}));
    seed("unjoin", Golden::IdAndFlag(62, 5, true));
    seed("move", Golden::QuestCommandMove("walk", 1, 2, at, true));
    seed("walk", Golden::QuestCommandWalk(1, 2, at, false));
    seed("animation", Golden::QuestCommandPlayAnimation("", 1, 7, true, false));
    seed("skill", Golden::QuestCommandUseSkill(names, 1, 2, 3, "records\\fire.dbr", true));
    seed("controller", Golden::MonsterUseController(5, 2));
    seed("balance", Golden::GameBalanceUpdate(-3));
    seed("pet-bonus", Golden::PetBonus(72, names, 1, "records\\b.dbr", 2));
}

// Every action, command, player and message packet as its documented bytes
// (spelt without the packet classes), each with its target's choosing byte in
// front. Positions name region 1 of the targets' world; record names are the
// first string-table indices.
void GoldenPackets()
{
    namespace G = GamePacketBytes;
    const G::Spot at{1, 3.5f, 0.0f, -2.25f};
    // Far outside the first position, so that large and negative coordinates are covered as well.
    const G::Spot far{1, 300.0f, 1.0f, -40000.0f};
    const G::Place place{at};
    // The last axis is 0.8, 0, 2 and not of length one, so this placement isn't a pure rotation
    // and can't be stored as one without loss.
    const G::Place tilted{far, {0.6f, 0.0f, -0.8f, 0.0f, 1.0f, 0.0f, 0.8f, 0.0f, 2.0f}};
    const G::PreMove pre{at, 7, 3, 1.5f};
    const uint32_t hero = 0x10000005u;
    const uint32_t wolf = 0x00000906u;
    const std::vector<uint32_t> two = {wolf, 0x20000001u};
    // The seed is named after its type, so a second packet of the same type would replace the
    // first. Types start at 75 here: 82 gets the choosing byte 7.
    const auto action = [](const Bytes& bytes) {
        Seed("ActionPacketFuzz", "golden-" + std::to_string(bytes[2]), Prefixed({static_cast<uint8_t>(bytes[2] - 75)}, bytes));
    };
    action(G::IdleAction(pre, hero, at));
    // Without pre-move data, where the call above has it; the two cases alternate through the
    // actions below.
    action(G::LongIdleAction(std::nullopt, hero, far));
    action(G::MoveTo(pre, hero, wolf, at, far, 0xffff, 2.5f, 6));
    action(G::Walk(std::nullopt, hero, 0, at, far));
    action(G::PickUpItem(std::nullopt, hero, wolf, at));
    action(G::UseItem(pre, hero, wolf, at));
    action(G::Attack(pre, hero, wolf, far, 12, 0xfffe, at));
    // Four types with the same layout, written by one builder.
    for (int type = 82; type <= 85; ++type)
        action(G::Reaction(type, hero));
    action(G::Die(std::nullopt, hero, two));
    for (int type : {87, 88, 90})
        action(G::TargetAction(type, pre, hero, wolf));
    action(G::PlayAnimation(std::nullopt, hero, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0.5f, true, 2));
    action(G::SpawnAction(pre, hero));
    action(G::Respawn(std::nullopt, hero, tilted));

    // Joins the two ranges of types in the same way as the seeds made by the commands themselves.
    const auto command = [](const Bytes& bytes) {
        const int type = bytes[2];
        Seed("ConfigCmdPacketFuzz", "golden-" + std::to_string(type),
             Prefixed({static_cast<uint8_t>(type < 137 ? type - 94 : type - 137 + 34)}, bytes));
    };
    // Grouped by layout: these types carry the parent's id and nothing else. The groups below add
    // an unsigned number, a signed one, or a flag.
    for (int type : {102, 103, 104, 105, 106, 107, 109, 111, 112, 113, 114, 115, 145})
        command(G::ParentOnly(type, hero));
    for (int type : {95, 96, 120, 137})
        command(G::ParentAndU32(type, hero, wolf));
    for (int type : {108, 110})
        command(G::ParentAndI32(type, hero, -25));
    for (int type : {140, 146, 147})
        command(G::ParentAndFlag(type, hero, true));
    command(G::AttachItem(hero, wolf, 3));
    command(G::UseItemCommand(hero, wolf, true));
    command(G::UseRelic(hero, wolf, 0x20000001u));
    command(G::PickupItem(hero, wolf));
    command(G::CreateRemoveSkillBuff({hero, 8, 2, 1, 4, 0, 1, 0xffffffffu, -4, wolf}));
    command(G::SkillTargetResultCommand({hero, 4, 11, wolf, true, tilted, -1, two}));
    command(G::CreateProjectile({hero, 0xffff, 0x10000077u, wolf, place, wolf, far, 2, -2}));
    command(G::SpawnObject({hero, 5, place, wolf, {place, tilted}, {0x10000021u, 0x10000022u}, 13}));
    command(G::SkillStateUpdate(hero, 6, 4, true));
    command(G::SkillActiveStateUpdate(hero, 7, 2, false, true));
    // Some of the names are left out and others have an index, so the reader has to handle gaps
    // inside the row of names.
    command(G::AddInventoryItem(hero, {wolf, {0u, 1u, std::nullopt, 2u, std::nullopt}, 0x4321, 9}));
    command(G::CreateArtifact({hero, 0x10000031u, 0, 2, 77, wolf, {1, 2, 0}, 1500}));
    command(G::EnchanterRecovery(hero, wolf, 0x10000040u, 1));
    command(G::FixedItemStateChange(wolf, 3, hero, false));
    command(G::FixedItemTargets(125, wolf, hero, two));
    // The same builder with no targets, so the list is empty for this type and filled for the one
    // before.
    command(G::FixedItemTargets(126, wolf, hero, {}));
    command(G::StrategicMovementTarget(wolf, two));
    command(G::RequestAllyAttack(wolf, hero, 0x20000001u));
    command(G::RequestAllyMove(wolf, hero, at));
    command(G::StartStopDamageEffect(hero, true, 9));
    command(G::ActivateSkill(hero, 3, wolf, at, "Release"));
    command(G::QuestMoveCompleted(hero, "walked"));
    command(G::QuestAnimationCompleted(hero, "bowed"));
    command(G::SetTeam(wolf, 2, 3, true));

    const std::vector<int> types = {17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                                    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 128, 129, 130, 134, 135, 136};
    // A type missing from the list would get the list's size as its place, one past the last
    // entry, so new message types have to be entered above first.
    const auto message = [&](const Bytes& bytes) {
        const auto slot = std::find(types.begin(), types.end(), bytes[2]) - types.begin();
        Seed("GamePacketFuzz", "golden-" + std::to_string(bytes[2]), Prefixed({static_cast<uint8_t>(slot)}, bytes));
    };
    // A level of 255 is the largest that fits a byte and 256 below is the first that doesn't, so
    // the two heartbeats stand on either side of that limit. Their class tags differ as well, with
    // two digits in one and three in the other.
    G::Heartbeat compact{7, 80.5f, 100.0f, 3.0f, 40.0f, 255, -1, at, "tagCine", "tagCClass07", {0}};
    G::Heartbeat wide{0x10000008u, 1.0f, 2.0f, 0.0f, 0.5f, 256, 2, far, "", "tagCClass100", {1, 2}};
    G::BasicInfo basic{compact, u"Ulla", "skin.tex", {{2, 3}, {0, -1}}, 4, true};
    // Keeps its name, texture and items at their defaults, so the list of players holds one full
    // entry and one nearly empty one.
    G::BasicInfo nameless;
    nameless.heartbeat = wide;
    const G::BonusValues bonus{1.5f, 2.0f, 3.0f, 4.0f, 5, 6, 7, 8, 0x10000009u, 0x1000000au};
    message(G::QuestMessage(hero, 0, {1, 0xffffffffu}, true));
    message(G::FrustumUpdate(3, at));
    message(G::AllPlayersHeartbeat({compact, wide}));
    message(G::SinglePlayerHeartbeat(wide));
    message(G::AllPlayersBasicInfo({basic, nameless}));
    message(G::SinglePlayerBasicInfo(basic));
    message(G::WorldInit(17.5f, {{2, 3, hero}, {0, 1, 2}}));
    message(G::RemoteMessage(hero, 6, true, "tagHello"));
    message(G::RemoteWMessage(hero, false, u"h\u00e9"));
    message(G::PlayerPositionUpdate({hero, 0x20000001u, 3}, {at, far}));
    message(G::PartyRequestResponse(4, true, 5));
    message(G::SpawnPlayer(0x20000003u));
    message(G::ServerSpawnComplete());
    message(G::EntityReport(35, {4, 0x30000005u}));
    // An empty report beside the filled one of the neighbouring type.
    message(G::EntityReport(36, {}));
    message(G::WarpEntity(far));
    message(G::StartTeleport(hero, 1.0f, 2.0f, 3.0f));
    message(G::NRLoaderState(hero, 2));
    message(G::StartServerRespawn(hero, at));
    message(G::UpdatePosition(2, 0x20000001u, tilted));
    message(G::PartyPlayer(129, hero, -2));
    message(G::PartyPlayer(130, hero, 2));
    message(G::GiveGold(hero, -20));
    message(G::BonusToClient(bonus));
    message(G::BonusToServer(bonus, at, hero));
}

// The play menu's state file as the menu writes it, and one whose player
// name claims more units than the file holds.
void MenuStateFiles()
{
    PlayMenuChoices choices;
    choices.networkRole = 2;
    choices.internet = 0;
    GameInfo info;
    info.SetPlayerInfo(u"Ava", "", {}, 1, "", false, 0, "");
    info.SetGameName(std::string("Evening game"));
    info.SetLevelName(std::string("Levels/World/World01.map"));
    info.SetMaxPlayers(4);
    info.SetLevelRange(10);
    info.SetDifficulty(1);
    const Bytes full = PlayMenuStateFile::Encode(choices, info);
    Seed("MenuStateFileFuzz", "play-menu", Prefixed({0}, full));
    // Keeps the first eight bytes of the sound file and puts a new length where that of the
    // player's name stood, with nothing behind it. Doubled into bytes, 0x7fffffff units are
    // 0xFFFFFFFE, which no longer fits a signed 32-bit number.
    Bytes longName = Prefixed({0}, Bytes(full.begin(), full.begin() + 8));
    Word(longName, 0x7fffffffu);
    Repro("MenuStateFileFuzz", "play-menu-long-name", longName);
    for (bool showAgain : {true, false})
        Seed("MenuStateFileFuzz", showAgain ? "pvp-popup-show" : "pvp-popup-never",
             Prefixed({1}, PvpPopupFile::Encode(showAgain)));

    AdvancedSearchSettings search;
    search.pingLimit = 150;
    search.maxPlayersLimit = 4;
    // Hides two entries that aren't neighbours, so a shift by one position in reading would show.
    search.hidden[1] = search.hidden[4] = true;
    const Bytes searchBytes = AdvancedSearchFile::Encode(search);
    Seed("MenuStateFileFuzz", "advanced-search", Prefixed({2}, searchBytes));
    // The first 20 bytes of the sound file, so the settings break off partway.
    Repro("MenuStateFileFuzz", "advanced-search-short", Prefixed({2}, Bytes(searchBytes.begin(), searchBytes.begin() + 20)));
}

// The demo's credits text as it is shipped and with Windows line ends, and a
// line longer than one read.
void CreditsTexts()
{
    const Bytes demo = ReadWhole(FUZZ_DEMO_CREDITS);
    Seed("CreditsTextFuzz", "demo", demo);
    Bytes windows;
    for (uint8_t c : demo) {
        // The carriage return goes in just before the line feed, so the text grows by one byte a
        // line and nothing else changes.
        if (c == '\n')
            windows.push_back('\r');
        windows.push_back(c);
    }
    Seed("CreditsTextFuzz", "demo-crlf", windows);
    Repro("CreditsTextFuzz", "long-heading", FromText("<h2>" + std::string(1500, 'x') + "</h2>"));
}

// A caravan stash with a stack of potions and an item with affixes, a file
// whose body was altered under its old check value, and one that claims far
// more items than it holds.
void CaravanFiles()
{
    GAME::CaravanFileWriter writer;
    writer.fileName = "/saves/Main/_Ava/winsys.dxg";
    writer.items = {{4, "Records/Items/Potion.dbr", "", "", "", "", 7, 0, 2.0f, 1.0f},
                    {0, "Records/Items/Sword.dbr", "Records/Affix/Sharp.dbr", "Records/Affix/OfDawn.dbr",
                     "Records/Relics/Stone.dbr", "bonus", 12345, 2, 0.0f, 0.0f}};
    Seed("CaravanFileFuzz", "stash", writer.File());
    Seed("CaravanFileFuzz", "altered", writer.AlteredFile(30, false));
    // The largest signed 32-bit number over the two items that are really there. The items
    // themselves are unchanged, so the reader gets through them before it runs out of data.
    writer.numItems = 0x7fffffff;
    Seed("CaravanFileFuzz", "long-count", writer.File());
}

// Takes one argument, the output folder, and runs the groups one after another. A wrong number of
// arguments gives 2 before anything is touched.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds <folder>\n");
        return 2;
    }
    gRoot = argv[1];
    // Clears the two output folders so that inputs which are no longer made don't linger. Other
    // files in the given folder are left alone, and a folder that doesn't exist yet is no error.
    fs::remove_all(gRoot / "seeds");
    fs::remove_all(gRoot / "repro");
    // Needed before the first group: Archives puts its scratch file directly under gRoot, before
    // any call to Put would have made the folder.
    fs::create_directories(gRoot);
    Archives();
    PerfWaypoints();
    KeyBindingFiles();
    CursorFiles();
    Databases();
    Streams();
    Texts();
    AtomicFolders();
    DeviceFiles();
    PathMeshes();
    PathMeshFiles();
    WorldSettings();
    Triggers();
    QuestStates();
    QuestNetMessages();
    QuestFiles();
    LevelFiles();
    InterfaceSkins();
    ShaderFiles();
    FontResources();
    TextureFiles();
    WorldFiles();
    MapFiles();
    MeshFiles();
    AnimationFiles();
    MeshInstanceStates();
    GridFiles();
    SceneModels();
    DataSources();
    VideoFiles();
    SoundFiles();
    EnginePackets();
    Handshakes();
    ActionPackets();
    ConfigCmdPackets();
    GamePackets();
    WorldGoldenPackets();
    GoldenPackets();
    CharacterFiles();
    TerrainFiles();
    EffectFiles();
    WaterFiles();
    BioStates();
    SkillStates();
    TransportSeeds();
    DamageReplicas();
    CreatureStates();
    ItemReplicas();
    MenuStateFiles();
    CreditsTexts();
    PlayerReplicas();
    CaravanFiles();
    return 0;
}
