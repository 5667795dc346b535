#include "Engine/Records/LoadTableBinary.h"

#include <algorithm>
#include <charconv>

#include "Engine/Core/Utility.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"

namespace GAME {

namespace {

constexpr uint32_t kTypeCount = 4;

} // namespace

LoadTableBinary::LoadTableBinary(DatabaseArchive* archive) : archive(archive), fieldIndex(0)
{
}

LoadTableBinary::~LoadTableBinary() = default;

void LoadTableBinary::Deserialize(BinaryReader& reader)
{
    CriticalSectionLock guard(lock);
    const uint32_t start = reader.GetPosition();

    // Walks the fields, calling take(type, nameId, count) with the reader at the values of
    // each field of a known type whose values are all there.
    auto walk = [&reader](auto take) {
        while (reader.CanRead(8)) {
            uint32_t word = reader.ReadUInt32();
            uint32_t nameId = reader.ReadUInt32();
            uint32_t type = word & 0xFFFF;
            uint32_t count = word >> 16;
            if (type >= kTypeCount)
                continue; // only its two header words
            if (!reader.CanReadElements(count, 4))
                break;
            take(type, nameId, count);
        }
    };

    uint32_t totals[kTypeCount] = {0, 0, 0, 0};
    uint32_t fieldCount = 0;
    walk([&](uint32_t type, uint32_t, uint32_t count) {
        totals[type] += count;
        ++fieldCount;
        reader.Skip(count * 4);
    });

    size_t next[kTypeCount] = {integers.size(), reals.size(), stringIds.size(), booleans.size()};
    integers.resize(integers.size() + totals[kInteger]);
    reals.resize(reals.size() + totals[kReal]);
    stringIds.resize(stringIds.size() + totals[kStringId]);
    booleans.resize(booleans.size() + totals[kBoolean]);
    fieldIndex.Allocate(fieldCount / 2, fieldCount);
    entries.clear();
    entries.reserve(fieldCount);

    reader.SetPosition(start);
    walk([&](uint32_t type, uint32_t nameId, uint32_t count) {
        size_t& at = next[type];
        entries.push_back({type, static_cast<uint32_t>(at), count});
        for (uint32_t i = 0; i < count; ++i, ++at) {
            switch (type) {
            case kInteger: integers[at] = reader.ReadInt32(); break;
            case kReal: reals[at] = reader.ReadFloat(); break;
            case kStringId: stringIds[at] = reader.ReadUInt32(); break;
            default: booleans[at] = reader.ReadUInt32() != 0; break;
            }
        }
        fieldIndex.Insert(nameId, static_cast<uint32_t>(entries.size() - 1));
    });
}

void LoadTableBinary::Serialize(std::FILE* file) const
{
    if (file == nullptr)
        return;
    CriticalSectionLock guard(lock);
    for (const IdHashTable::Item* item = fieldIndex.Next(nullptr); item != nullptr; item = fieldIndex.Next(item)) {
        const Field& field = entries[item->value];
        const char* name = archive != nullptr ? archive->GetString(static_cast<int>(item->key)) : nullptr;
        std::string line = name != nullptr ? name : "";
        line += ',';
        for (uint32_t i = 0; i < field.count; ++i) {
            if (i > 0)
                line += ';';
            uint32_t at = field.first + i;
            switch (field.type) {
            case kInteger: line += std::to_string(integers[at]); break;
            case kReal: line += FixedToString(reals[at]); break;
            case kStringId: {
                const char* text = archive != nullptr ? archive->GetString(static_cast<int>(stringIds[at])) : nullptr;
                line += text != nullptr ? text : "";
                break;
            }
            default: line += booleans[at] ? '1' : '0'; break;
            }
        }
        line += ",\n";
        std::fputs(line.c_str(), file);
    }
}

int LoadTableBinary::IdOf(const char* name) const
{
    if (archive == nullptr || name == nullptr)
        return -1;
    return archive->GetOrAddStringId(name, true);
}

int LoadTableBinary::IdOf(const std::string& name) const
{
    if (archive == nullptr)
        return -1;
    return archive->GetOrAddStringId(name);
}

const LoadTableBinary::Field* LoadTableBinary::FindAnyField(int id) const
{
    if (id < 0)
        return nullptr;
    const IdHashTable::Item* item = fieldIndex.Find(static_cast<uint32_t>(id));
    return item != nullptr ? &entries[item->value] : nullptr;
}

const LoadTableBinary::Field* LoadTableBinary::FindField(int id, uint32_t type) const
{
    const Field* field = FindAnyField(id);
    return field != nullptr && field->type == type && field->count > 0 ? field : nullptr;
}

// --- getters by id (the name's id comes from the archive, which has its own lock) ---

const char* LoadTableBinary::GetValue(int id, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindField(id, kStringId);
    if (field == nullptr)
        return defaultValue;
    const char* text = archive->GetString(static_cast<int>(stringIds[field->first]));
    return text != nullptr ? text : defaultValue;
}

int LoadTableBinary::GetArrayInt(int id, unsigned index, int defaultValue) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindField(id, kInteger);
    return field != nullptr ? integers[field->first + std::min(index, field->count - 1)] : defaultValue;
}

float LoadTableBinary::GetArrayReal(int id, unsigned index, float defaultValue) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindField(id, kReal);
    return field != nullptr ? reals[field->first + std::min(index, field->count - 1)] : defaultValue;
}

std::string LoadTableBinary::GetArrayValue(int id, unsigned index, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindField(id, kStringId);
    const char* text = nullptr;
    if (field != nullptr)
        text = archive->GetString(static_cast<int>(stringIds[field->first + std::min(index, field->count - 1)]));
    if (text == nullptr)
        text = defaultValue;
    return text != nullptr ? text : "";
}

bool LoadTableBinary::GetBool(int id, bool defaultValue) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindField(id, kBoolean);
    return field != nullptr ? static_cast<bool>(booleans[field->first]) : defaultValue;
}

void LoadTableBinary::GetArrayInt(int id, std::vector<int>& values) const
{
    CriticalSectionLock guard(lock);
    values.clear();
    const Field* field = FindField(id, kInteger);
    if (field != nullptr)
        values.assign(integers.begin() + field->first, integers.begin() + field->first + field->count);
}

void LoadTableBinary::GetArrayReal(int id, std::vector<float>& values) const
{
    CriticalSectionLock guard(lock);
    values.clear();
    const Field* field = FindField(id, kReal);
    if (field != nullptr)
        values.assign(reals.begin() + field->first, reals.begin() + field->first + field->count);
}

void LoadTableBinary::GetArrayValue(int id, std::vector<std::string>& values) const
{
    CriticalSectionLock guard(lock);
    values.clear();
    const Field* field = FindField(id, kStringId);
    if (field == nullptr)
        return;
    values.reserve(field->count);
    for (uint32_t i = 0; i < field->count; ++i) {
        const char* text = archive->GetString(static_cast<int>(stringIds[field->first + i]));
        values.emplace_back(text != nullptr ? text : "");
    }
}

unsigned LoadTableBinary::GetNumElements(int id) const
{
    CriticalSectionLock guard(lock);
    const Field* field = FindAnyField(id);
    return field != nullptr ? field->count : 0;
}

// --- public getters: the const char* forms go through the string table's pointer cache ---

const char* LoadTableBinary::GetValue(const char* name, const char* defaultValue) const
{
    return GetValue(IdOf(name), defaultValue);
}

const char* LoadTableBinary::GetValue(const std::string& name, const char* defaultValue) const
{
    return GetValue(IdOf(name), defaultValue);
}

int LoadTableBinary::GetInt(const char* name, int defaultValue) const
{
    return GetArrayInt(IdOf(name), 0, defaultValue);
}

int LoadTableBinary::GetInt(const std::string& name, int defaultValue) const
{
    return GetArrayInt(IdOf(name), 0, defaultValue);
}

float LoadTableBinary::GetFloat(const char* name, float defaultValue) const
{
    return GetArrayReal(IdOf(name), 0, defaultValue);
}

float LoadTableBinary::GetFloat(const std::string& name, float defaultValue) const
{
    return GetArrayReal(IdOf(name), 0, defaultValue);
}

bool LoadTableBinary::GetBool(const char* name, bool defaultValue) const
{
    return GetBool(IdOf(name), defaultValue);
}

bool LoadTableBinary::GetBool(const std::string& name, bool defaultValue) const
{
    return GetBool(IdOf(name), defaultValue);
}

void LoadTableBinary::GetArrayInt(const char* name, std::vector<int>& values) const
{
    GetArrayInt(IdOf(name), values);
}

void LoadTableBinary::GetArrayInt(const std::string& name, std::vector<int>& values) const
{
    GetArrayInt(IdOf(name), values);
}

int LoadTableBinary::GetArrayInt(const char* name, unsigned index, int defaultValue) const
{
    return GetArrayInt(IdOf(name), index, defaultValue);
}

int LoadTableBinary::GetArrayInt(const std::string& name, unsigned index, int defaultValue) const
{
    return GetArrayInt(IdOf(name), index, defaultValue);
}

void LoadTableBinary::GetArrayReal(const char* name, std::vector<float>& values) const
{
    GetArrayReal(IdOf(name), values);
}

void LoadTableBinary::GetArrayReal(const std::string& name, std::vector<float>& values) const
{
    GetArrayReal(IdOf(name), values);
}

float LoadTableBinary::GetArrayReal(const char* name, unsigned index, float defaultValue) const
{
    return GetArrayReal(IdOf(name), index, defaultValue);
}

float LoadTableBinary::GetArrayReal(const std::string& name, unsigned index, float defaultValue) const
{
    return GetArrayReal(IdOf(name), index, defaultValue);
}

void LoadTableBinary::GetArrayValue(const char* name, std::vector<std::string>& values) const
{
    GetArrayValue(IdOf(name), values);
}

void LoadTableBinary::GetArrayValue(const std::string& name, std::vector<std::string>& values) const
{
    GetArrayValue(IdOf(name), values);
}

std::string LoadTableBinary::GetArrayValue(const char* name, unsigned index, const char* defaultValue) const
{
    return GetArrayValue(IdOf(name), index, defaultValue);
}

std::string LoadTableBinary::GetArrayValue(const std::string& name, unsigned index, const char* defaultValue) const
{
    return GetArrayValue(IdOf(name), index, defaultValue);
}

unsigned LoadTableBinary::GetNumElementsForField(const char* name) const
{
    return GetNumElements(IdOf(name));
}

unsigned LoadTableBinary::GetNumElementsForField(const std::string& name) const
{
    return GetNumElements(IdOf(name));
}

} // namespace GAME
