#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Records/IdHashTable.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

class DatabaseArchive;

// A record of the record database: typed arrays keyed by field-name string ids, read from
// the binary record form (per field: u32 type | count << 16, u32 name id, count values;
// type 0 integers, 1 reals, 2 string ids, 3 booleans). Each getter accepts exactly one type
// (GetInt/GetArrayInt integers, GetFloat/GetArrayReal reals, GetValue/GetArrayValue string
// ids, GetBool booleans) and answers the default for any other; nothing is converted.
//
// Field names are turned into ids through the archive, which adds names it has never seen;
// names given as character pointers go through the string table's pointer cache. The table
// refers to the archive's texts, so it must not outlive the archive.
//
// Deserialize fills the table under its lock, once, before the table is handed out; from
// then on it does not change, and the getters read it without a lock.
class LoadTableBinary : public LoadTable
{
public:
    explicit LoadTableBinary(DatabaseArchive* archive);
    ~LoadTableBinary() override;

    using LoadTable::Deserialize;
    // Reads the fields from the reader's position to its end: one pass counts, one fills the
    // pools. A field cut short by the end of the bytes is dropped. A later field with the same
    // name is found before an earlier one.
    void Deserialize(BinaryReader& reader) override;
    // One "name,values," line per field, values separated by ';' (reals as "%f" in the "C"
    // locale, booleans as 1 or 0, string ids as their texts).
    void Serialize(std::FILE* file) const override;

    const char* GetValue(const char* name, const char* defaultValue) const override;
    const char* GetValue(const std::string& name, const char* defaultValue) const override;
    int GetInt(const char* name, int defaultValue) const override;
    int GetInt(const std::string& name, int defaultValue) const override;
    float GetFloat(const char* name, float defaultValue) const override;
    float GetFloat(const std::string& name, float defaultValue) const override;
    bool GetBool(const char* name, bool defaultValue) const override;
    bool GetBool(const std::string& name, bool defaultValue) const override;

    void GetArrayInt(const char* name, std::vector<int>& values) const override;
    void GetArrayInt(const std::string& name, std::vector<int>& values) const override;
    int GetArrayInt(const char* name, unsigned index, int defaultValue) const override;
    int GetArrayInt(const std::string& name, unsigned index, int defaultValue) const override;
    void GetArrayReal(const char* name, std::vector<float>& values) const override;
    void GetArrayReal(const std::string& name, std::vector<float>& values) const override;
    float GetArrayReal(const char* name, unsigned index, float defaultValue) const override;
    float GetArrayReal(const std::string& name, unsigned index, float defaultValue) const override;
    void GetArrayValue(const char* name, std::vector<std::string>& values) const override;
    void GetArrayValue(const std::string& name, std::vector<std::string>& values) const override;
    std::string GetArrayValue(const char* name, unsigned index, const char* defaultValue) const override;
    std::string GetArrayValue(const std::string& name, unsigned index, const char* defaultValue) const override;

    void GetArrayBool(const char* name, std::vector<bool>& values) const override;
    void GetArrayBool(const std::string& name, std::vector<bool>& values) const override;
    bool GetArrayBool(const char* name, unsigned index, bool defaultValue) const override;
    bool GetArrayBool(const std::string& name, unsigned index, bool defaultValue) const override;

    unsigned GetNumElementsForField(const char* name) const override;
    unsigned GetNumElementsForField(const std::string& name) const override;

    std::vector<FieldInfo> GetFields() const override;

    DatabaseArchive* GetArchive() const { return archive; }

    // Names this table's content among the contents of every table made in the process: a
    // table takes a fresh serial when made and whenever it is read, so values derived from a
    // content (RecordValuesCache) are never answered for another.
    uint64_t GetContentSerial() const { return contentSerial; }

private:
    enum ValueType : uint32_t { kInteger = 0, kReal = 1, kStringId = 2, kBoolean = 3 };

    struct Field
    {
        uint32_t type;
        uint32_t first; // index of the first value in the pool
        uint32_t count;
        uint32_t nameId;
    };

    // -1 without an archive.
    int IdOf(const char* name) const;
    int IdOf(const std::string& name) const;
    // The field of a name id with this type and at least one value, or null. Inline: every
    // getter asks.
    const Field* FindField(int id, uint32_t type) const
    {
        const Field* field = FindAnyField(id);
        return field != nullptr && field->type == type && field->count > 0 ? field : nullptr;
    }
    const Field* FindAnyField(int id) const
    {
        if (id < 0)
            return nullptr;
        const IdHashTable::Item* item = fieldIndex.Find(static_cast<uint32_t>(id));
        return item != nullptr ? &entries[item->value] : nullptr;
    }

    // The getters by name id; the public getters of both name forms only turn the name into
    // its id.
    const char* GetValue(int id, const char* defaultValue) const;
    int GetArrayInt(int id, unsigned index, int defaultValue) const;
    float GetArrayReal(int id, unsigned index, float defaultValue) const;
    std::string GetArrayValue(int id, unsigned index, const char* defaultValue) const;
    bool GetBool(int id, unsigned index, bool defaultValue) const;
    void GetArrayBool(int id, std::vector<bool>& values) const;
    void GetArrayInt(int id, std::vector<int>& values) const;
    void GetArrayReal(int id, std::vector<float>& values) const;
    void GetArrayValue(int id, std::vector<std::string>& values) const;
    unsigned GetNumElements(int id) const;

    DatabaseArchive* archive;
    uint64_t contentSerial;
    // The values of every field as their 32-bit words (booleans as 0 or 1), in field order.
    std::vector<uint32_t> values;
    std::vector<Field> entries;
    IdHashTable fieldIndex;
};

} // namespace GAME
