/*
 * Collects records in memory and turns them into a database only when Mount is called: it replays
 * the stored fields into an ArzWriter, loads the built bytes into the archive it owns and points
 * the object manager's table depot at that archive. The depot is reached through a global, so the
 * destructor takes the archive out again. Records added after Mount are not in the database it
 * built.
 */
#include "Support/GameRecordWriter.h"

#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

// Slashes become backslashes and ASCII capitals become small letters, so Records/A.dbr is stored
// as records\a.dbr; other bytes stay as they are.
std::string NormalForm(const std::string& path)
{
    std::string normal = path;
    for (char& c : normal)
        c = c == '/' ? '\\' : static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return normal;
}

} // namespace

GameRecordWriter::GameRecordWriter() : archive(std::make_unique<DatabaseArchive>()) {}

GameRecordWriter::~GameRecordWriter()
{
    // This body runs before the archive member is destroyed, so the depot lets go of the raw
    // pointer first. An instance that never mounted leaves the depot alone.
    if (mounted) {
        ObjectManager::Get()->GetTableDepot().ClearCache();
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
    }
}

GameRecordWriter& GameRecordWriter::Record(const std::string& path, std::initializer_list<Field> fields)
{
    return Record(path, std::vector<Field>(fields));
}

GameRecordWriter& GameRecordWriter::Record(const std::string& path, const std::vector<Field>& fields)
{
    records.emplace_back(path, fields);
    return *this;
}

bool GameRecordWriter::Mount()
{
    ArzWriter writer;
    for (const auto& [path, fields] : records) {
        ArzRecord record(writer);
        for (const auto& [key, value] : fields) {
            if (const auto* i = std::get_if<int32_t>(&value))
                record.Ints(key, {*i});
            else if (const auto* f = std::get_if<float>(&value))
                record.Reals(key, {*f});
            else if (const auto* s = std::get_if<std::string>(&value))
                record.Strings(key, {*s});
            else if (const auto* is = std::get_if<std::vector<int32_t>>(&value))
                record.Ints(key, *is);
            else if (const auto* fs = std::get_if<std::vector<float>>(&value))
                record.Reals(key, *fs);
            else if (const auto* ss = std::get_if<std::vector<std::string>>(&value))
                record.Strings(key, *ss);
            else if (const auto* b = std::get_if<bool>(&value))
                record.Bools(key, {*b ? 1u : 0u});
        }
        writer.AddRecord(NormalForm(path), record);
    }
    const std::vector<uint8_t> bytes = writer.Build();
    // A failed load returns before the depot is touched.
    if (!archive->Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false))
        return false;
    ObjectManager::Get()->GetTableDepot().ClearCache();
    ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(archive.get());
    mounted = true;
    return true;
}

} // namespace GAME
