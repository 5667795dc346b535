/*
 * Decodes a binary record into flat arrays and answers the getters from them. Deserialize copies
 * the value words into values, describes each field in entries by type, first word and count, and
 * maps the field's name id to its entry through fieldIndex. A public getter turns its name into an
 * id with IdOf and calls the overload that takes an id, which finds the entry and reads its words.
 * Text is held as string ids, so both names and text values come from the archive. Deserialize has
 * to be finished before others read, because the getters by id take no lock.
 */
#include "Engine/Records/LoadTableBinary.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "Engine/Core/Utility.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"

namespace GAME {

namespace {

// Type numbers from this one up are unknown to the reader. It is also the size of the type table
// in GetFields, so a new type needs a change in both places.
constexpr uint32_t kTypeCount = 4;

// memcpy works at any address, so the record's bytes need no alignment.
uint32_t LoadWordLE(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word; // the engine runs on little-endian machines only
}

// Relaxed order is enough, as the numbers only have to differ and order no other memory. Counting
// starts at 1, so 0 is not handed out as a serial.
std::atomic<uint64_t> nextContentSerial{1};

uint64_t NewContentSerial()
{
    return nextContentSerial.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// A shift of 0 makes the low bits of the name id choose the bucket.
LoadTableBinary::LoadTableBinary(DatabaseArchive* archive)
    : archive(archive), contentSerial(NewContentSerial()), fieldIndex(0)
{
}

LoadTableBinary::~LoadTableBinary() = default;

void LoadTableBinary::Deserialize(BinaryReader& reader)
{
    CriticalSectionLock guard(lock);
    // Taken before the validity check, so the serial changes even when the reader turns out to be
    // invalid and the fields stay as they were.
    contentSerial = NewContentSerial();
    if (!reader.IsValid())
        return;
    const uint8_t* bytes = reader.GetCurrent();
    const uint32_t size = reader.GetRemaining();

    // Walks the fields, calling take(type, nameId, count, values) for each field of a known
    // type whose values are all there. A field of another type is its two header words only.
    auto walk = [bytes, size](auto take) {
        // position never passes size, since each step forward is checked against what is left
        // first; the unsigned subtraction therefore cannot wrap.
        uint32_t position = 0;
        while (size - position >= 8) {
            const uint32_t word = LoadWordLE(bytes + position);
            const uint32_t nameId = LoadWordLE(bytes + position + 4);
            position += 8;
            // The low half of the word is the type and the high half the count: 0x00030001 is type
            // 1 with 3 values, so 12 bytes follow the header.
            const uint32_t type = word & 0xFFFF;
            const uint32_t count = word >> 16;
            if (type >= kTypeCount)
                continue;
            // A field cut off by the end of the data ends the walk; the fields before it are kept.
            if (static_cast<uint64_t>(count) * 4 > size - position)
                break;
            take(type, nameId, count, bytes + position);
            position += count * 4;
        }
    };

    // The first pass only counts, so that the arrays and the index can be sized once. Both passes
    // use the same walk and so accept the same fields, which is what keeps the second one inside
    // the space made here.
    uint32_t valueCount = 0;
    uint32_t fieldCount = 0;
    walk([&](uint32_t, uint32_t, uint32_t count, const uint8_t*) {
        valueCount += count;
        ++fieldCount;
    });

    // The new words go behind those already in values, and next is the position of the first of
    // them.
    size_t next = values.size();
    values.resize(values.size() + valueCount);
    // Half the field count as the hint gives chains of a few items: 100 fields make a hint of 50
    // and so 32 buckets. The pool has room for all fields and does not grow during the second
    // pass.
    fieldIndex.Allocate(fieldCount / 2, fieldCount);
    entries.clear();
    entries.reserve(fieldCount);
    walk([&](uint32_t type, uint32_t nameId, uint32_t count, const uint8_t* at) {
        entries.push_back({type, static_cast<uint32_t>(next), count, nameId});
        if (type == kBoolean) {
            // Any non-zero word is stored as 1, so a boolean is held as 0 or 1 only.
            for (uint32_t i = 0; i < count; ++i)
                values[next + i] = LoadWordLE(at + 4 * i) != 0 ? 1 : 0;
        } else if (count != 0) {
            // Skipped for a count of 0, where next may equal values.size() and values[next] would
            // be out of range.
            std::memcpy(&values[next], at, static_cast<size_t>(count) * 4);
        }
        next += count;
        // The index holds positions in entries. A repeated name id gets a second item, which Find
        // meets first, so the last occurrence in the record is the one read.
        fieldIndex.Insert(nameId, static_cast<uint32_t>(entries.size() - 1));
    });
    // Uses up the whole rest of the reader, also when the walk stopped early.
    reader.Skip(size);
}

// Writes lines of the form "name,1;2;3," in the index's bucket order, not in that of the record. A
// repeated field gets a line for each occurrence with the latest first, so a text table, which
// keeps the first line of a key, reads back the same one.
void LoadTableBinary::Serialize(std::FILE* file) const
{
    if (file == nullptr)
        return;
    for (const IdHashTable::Item* item = fieldIndex.Next(nullptr); item != nullptr; item = fieldIndex.Next(item)) {
        const Field& field = entries[item->value];
        const char* name = archive != nullptr ? archive->GetString(static_cast<int>(item->key)) : nullptr;
        std::string line = name != nullptr ? name : "";
        line += ',';
        for (uint32_t i = 0; i < field.count; ++i) {
            if (i > 0)
                line += ';';
            const uint32_t word = values[field.first + i];
            switch (field.type) {
            // The stored word is unsigned; the cast brings back the sign, so 0xFFFFFFFF is written
            // as -1.
            case kInteger: line += std::to_string(static_cast<int32_t>(word)); break;
            // A real is stored as its bit pattern, so it is reinterpreted and not converted.
            case kReal: line += FixedToString(std::bit_cast<float>(word)); break;
            case kStringId: {
                const char* text = archive != nullptr ? archive->GetString(static_cast<int>(word)) : nullptr;
                line += text != nullptr ? text : "";
                break;
            }
            default: line += word != 0 ? '1' : '0'; break;
            }
        }
        line += ",\n";
        std::fputs(line.c_str(), file);
    }
}

// Answers -1 when there is no archive or no name to look up.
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

// --- getters by id (the table does not change once read, so they take no lock) ---

const char* LoadTableBinary::GetValue(int id, const char* defaultValue) const
{
    // Asks for a string field, so a number is not turned into text here as it would be in a text
    // record.
    const Field* field = FindField(id, kStringId);
    if (field == nullptr)
        return defaultValue;
    // Only the first element is read. The characters come straight from the archive and are not
    // copied into the table.
    const char* text = archive->GetString(static_cast<int>(values[field->first]));
    return text != nullptr ? text : defaultValue;
}

int LoadTableBinary::GetArrayInt(int id, unsigned index, int defaultValue) const
{
    const Field* field = FindField(id, kInteger);
    // The index is held to the last element: with 3 values, index 7 becomes min(7, 2) = 2. This
    // needs a field with at least one value, as count - 1 would wrap for 0.
    return field != nullptr ? static_cast<int32_t>(values[field->first + std::min(index, field->count - 1)]) : defaultValue;
}

float LoadTableBinary::GetArrayReal(int id, unsigned index, float defaultValue) const
{
    const Field* field = FindField(id, kReal);
    return field != nullptr ? std::bit_cast<float>(values[field->first + std::min(index, field->count - 1)]) : defaultValue;
}

std::string LoadTableBinary::GetArrayValue(int id, unsigned index, const char* defaultValue) const
{
    const Field* field = FindField(id, kStringId);
    const char* text = nullptr;
    if (field != nullptr)
        text = archive->GetString(static_cast<int>(values[field->first + std::min(index, field->count - 1)]));
    // Covers both a field that was not found and an id for which the archive has no text.
    if (text == nullptr)
        text = defaultValue;
    return text != nullptr ? text : "";
}

bool LoadTableBinary::GetBool(int id, unsigned index, bool defaultValue) const
{
    const Field* field = FindField(id, kBoolean);
    return field != nullptr ? values[field->first + std::min(index, field->count - 1)] != 0 : defaultValue;
}

void LoadTableBinary::GetArrayBool(int id, std::vector<bool>& out) const
{
    out.clear();
    const Field* field = FindField(id, kBoolean);
    if (field == nullptr)
        return;
    out.reserve(field->count);
    for (uint32_t i = 0; i < field->count; ++i)
        out.push_back(values[field->first + i] != 0);
}

void LoadTableBinary::GetArrayInt(int id, std::vector<int>& out) const
{
    out.clear();
    const Field* field = FindField(id, kInteger);
    if (field == nullptr)
        return;
    out.resize(field->count);
    // The words already have the bits of an int, so they are copied in one block. A lone 0 stays
    // an element here, whereas the text table reads it as an empty array.
    std::memcpy(out.data(), &values[field->first], static_cast<size_t>(field->count) * 4);
}

void LoadTableBinary::GetArrayReal(int id, std::vector<float>& out) const
{
    out.clear();
    const Field* field = FindField(id, kReal);
    if (field == nullptr)
        return;
    out.resize(field->count);
    // Copying the bytes keeps each float's bit pattern; assigning the words one by one would
    // convert them as integers.
    std::memcpy(out.data(), &values[field->first], static_cast<size_t>(field->count) * 4);
}

void LoadTableBinary::GetArrayValue(int id, std::vector<std::string>& out) const
{
    out.clear();
    const Field* field = FindField(id, kStringId);
    if (field == nullptr)
        return;
    out.reserve(field->count);
    for (uint32_t i = 0; i < field->count; ++i) {
        const char* text = archive->GetString(static_cast<int>(values[field->first + i]));
        // An id without text still adds an element, so the later ones keep their positions.
        out.emplace_back(text != nullptr ? text : "");
    }
}

// The look-up is not tied to a type, so the count is given for a field of any known type.
unsigned LoadTableBinary::GetNumElements(int id) const
{
    const Field* field = FindAnyField(id);
    return field != nullptr ? field->count : 0;
}

std::vector<LoadTable::FieldInfo> LoadTableBinary::GetFields() const
{
    // Indexed by the stored type number, so the order must follow the record's numbering.
    // Deserialize keeps only types below kTypeCount, which keeps the index in range.
    static constexpr FieldType kTypes[kTypeCount] = {FieldType::Integer, FieldType::Real, FieldType::Text,
                                                     FieldType::Boolean};
    std::vector<FieldInfo> list;
    list.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const Field& field = entries[i];
        // A repeated name is listed where its getters find it: its last occurrence.
        const IdHashTable::Item* latest = fieldIndex.Find(field.nameId);
        // With one name id at entries 2 and 5, Find gives 5; entry 2 is passed over and the field
        // is listed once, at 5.
        if (latest == nullptr || latest->value != i)
            continue;
        const char* name = archive != nullptr ? archive->GetString(static_cast<int>(field.nameId)) : nullptr;
        list.push_back({name != nullptr ? name : "", kTypes[field.type], field.count});
    }
    return list;
}

// --- public getters: the const char* forms go through the string table's pointer cache ---

const char* LoadTableBinary::GetValue(const char* name, const char* defaultValue) const
{
    // IdOf returns an int, which selects the overload that takes an id; the forms below work the
    // same way.
    return GetValue(IdOf(name), defaultValue);
}

const char* LoadTableBinary::GetValue(const std::string& name, const char* defaultValue) const
{
    return GetValue(IdOf(name), defaultValue);
}

int LoadTableBinary::GetInt(const char* name, int defaultValue) const
{
    // A single value is element 0 of its field, so the scalar getters share the array path and its
    // default.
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
    return GetBool(IdOf(name), 0, defaultValue);
}

bool LoadTableBinary::GetBool(const std::string& name, bool defaultValue) const
{
    return GetBool(IdOf(name), 0, defaultValue);
}

void LoadTableBinary::GetArrayBool(const char* name, std::vector<bool>& out) const
{
    GetArrayBool(IdOf(name), out);
}

void LoadTableBinary::GetArrayBool(const std::string& name, std::vector<bool>& out) const
{
    GetArrayBool(IdOf(name), out);
}

bool LoadTableBinary::GetArrayBool(const char* name, unsigned index, bool defaultValue) const
{
    // Goes to the id form of GetBool, which takes an index and so serves both single and array
    // reads.
    return GetBool(IdOf(name), index, defaultValue);
}

bool LoadTableBinary::GetArrayBool(const std::string& name, unsigned index, bool defaultValue) const
{
    return GetBool(IdOf(name), index, defaultValue);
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
    // A name that leads to no field gives 0.
    return GetNumElements(IdOf(name));
}

unsigned LoadTableBinary::GetNumElementsForField(const std::string& name) const
{
    return GetNumElements(IdOf(name));
}

} // namespace GAME
