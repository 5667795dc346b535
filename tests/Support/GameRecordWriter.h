#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace GAME {

class DatabaseArchive;

// Writes named records from key/value tables into a record database (through
// our ArzWriter) and mounts it as the object manager's source of records for
// its lifetime. Paths are given as the game names them ("Records/ZIrad/...");
// they are stored in the database's normal form. Mounting and unmounting
// clear the record cache, so every test reads its own records.
class GameRecordWriter
{
public:
    // An int, a float, a text, a list of ints, floats or texts, or a flag.
    using Value = std::variant<int32_t, float, std::string, std::vector<int32_t>, std::vector<float>,
                               std::vector<std::string>, bool>;
    using Field = std::pair<std::string, Value>;

    GameRecordWriter();
    ~GameRecordWriter();

    GameRecordWriter(const GameRecordWriter&) = delete;
    GameRecordWriter& operator=(const GameRecordWriter&) = delete;

    // Fields in the order given.
    GameRecordWriter& Record(const std::string& path, std::initializer_list<Field> fields);
    GameRecordWriter& Record(const std::string& path, const std::vector<Field>& fields);
    // Builds the database and installs it; false when it does not load.
    bool Mount();

private:
    std::vector<std::pair<std::string, std::vector<Field>>> records;
    std::unique_ptr<DatabaseArchive> archive;
    bool mounted = false;
};

// A text field of a record.
inline GameRecordWriter::Field Text(const char* key, const char* value)
{
    return {key, std::string(value)};
}

} // namespace GAME
