/*
 * Saves and restores a set of registered variables, writing just those that differ from a record.
 * Register binds a name to the caller's variable by reference; Serialize walks the variables in
 * registration order and writes an id and a value for each that differs, then a terminator, and
 * Deserialize reads until that terminator. The fast encoding identifies a variable by its
 * registration index, so both sides must register alike; the verbose one sends name and byte size,
 * so unknown entries can be skipped. Both calls also leave their stream set for the << operators,
 * which carry bare values without ids.
 */
#include "Engine/Records/Serializer.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

const char* const Serializer::kVerboseTerminator = "XXDoneXX";

namespace {

// Skipped leaves the reader just behind the string, ready for the next field; Missing means that
// the reader has failed.
enum class StringRead { Read, Skipped, Missing };

// A u32 byte count and the bytes. A count above the longest accepted string
// whose bytes are all there is skipped whole, so what follows stays readable;
// bytes cut short by the end fail the reader.
StringRead ReadBoundedString(BinaryReader& reader, std::string& out)
{
    const uint32_t length = reader.ReadUInt32();
    if (!reader.CanRead(length)) {
        reader.SetFailed();
        return StringRead::Missing;
    }
    if (length > BinaryReader::kMaxStringLength) {
        reader.Skip(length);
        return StringRead::Skipped;
    }
    out.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
    reader.Skip(length);
    return StringRead::Read;
}

// True when a 4-byte value is there; otherwise the reader fails.
bool HasWord(BinaryReader& reader)
{
    if (reader.CanRead(4))
        return true;
    reader.SetFailed();
    return false;
}

// The encoding and record comparison of each registered type. Read assigns
// only a value that is there; a missing one fails the reader.
template <class T>
struct Codec;

template <>
struct Codec<int> {
    static void Write(BinaryWriter& writer, int value) { writer.WriteInt32(value); }
    static void Read(BinaryReader& reader, int& value)
    {
        if (HasWord(reader))
            value = reader.ReadInt32();
    }
    static unsigned Size(int) { return 4; }
    static bool Matches(const LoadTable& record, const std::string& name, int value)
    {
        // The 0 passed here is the fallback for a record without the field, so an int of 0 then
        // counts as matching and is not written.
        return record.GetInt(name, 0) == value;
    }
};

// Stored and compared as the int kind.
template <>
struct Codec<unsigned> {
    static void Write(BinaryWriter& writer, unsigned value) { writer.WriteUInt32(value); }
    static void Read(BinaryReader& reader, unsigned& value)
    {
        if (HasWord(reader))
            value = reader.ReadUInt32();
    }
    static unsigned Size(unsigned) { return 4; }
    static bool Matches(const LoadTable& record, const std::string& name, unsigned value)
    {
        // The cast wraps large values: 4294967295 becomes -1 and matches a record value of -1.
        return record.GetInt(name, 0) == static_cast<int>(value);
    }
};

template <>
struct Codec<float> {
    static void Write(BinaryWriter& writer, float value) { writer.WriteFloat(value); }
    static void Read(BinaryReader& reader, float& value)
    {
        if (HasWord(reader))
            value = reader.ReadFloat();
    }
    static unsigned Size(float) { return 4; }
    static bool Matches(const LoadTable& record, const std::string& name, float value)
    {
        // Compared exactly: a value one rounding step away is written, and a NaN, equal to
        // nothing, is written every time.
        return record.GetFloat(name, 0.0f) == value;
    }
};

template <>
struct Codec<bool> {
    static void Write(BinaryWriter& writer, bool value) { writer.WriteBool(value); }
    static void Read(BinaryReader& reader, bool& value)
    {
        // A bool travels as a full four-byte word, and any nonzero word reads as true.
        if (HasWord(reader))
            value = reader.ReadUInt32() != 0;
    }
    static unsigned Size(bool) { return 4; }
    static bool Matches(const LoadTable& record, const std::string& name, bool value)
    {
        return record.GetBool(name, false) == value;
    }
};

template <>
struct Codec<std::string> {
    static void Write(BinaryWriter& writer, const std::string& value) { writer.WriteString(value); }
    static void Read(BinaryReader& reader, std::string& value)
    {
        std::string text;
        // A skipped string is no failure: the variable keeps its old value and the fields behind
        // it are still read.
        if (ReadBoundedString(reader, text) == StringRead::Read)
            value = std::move(text);
    }
    // Includes the four bytes of the length in front of the characters, so "abc" takes 3 + 4 = 7.
    static unsigned Size(const std::string& value) { return static_cast<unsigned>(value.size()) + 4u; }
    static bool Matches(const LoadTable& record, const std::string& name, const std::string& value)
    {
        return value == record.GetValue(name, "");
    }
};

// Joins one variable to the Codec of its type, so that Serializer handles every kind through
// Property. It holds a reference: the variable must stay alive and in place for as long as the
// serializer may read or write it.
template <class T>
class ValueProperty : public Serializer::Property {
public:
    ValueProperty(const std::string& name, T& variable) : Property(name), variable(variable) {}

    void Write(BinaryWriter& writer) const override { Codec<T>::Write(writer, variable); }
    void Read(BinaryReader& reader) override { Codec<T>::Read(reader, variable); }
    unsigned GetSize() const override { return Codec<T>::Size(variable); }
    bool MatchesDefault(const LoadTable& record) const override
    {
        return Codec<T>::Matches(record, GetName(), variable);
    }

private:
    T& variable;
};

} // namespace

Serializer::Serializer() = default;

Serializer::~Serializer() = default;

template <class PropertyType, class T>
void Serializer::Add(const std::string& name, T& variable)
{
    // The vector owns the properties, and its growth moves the owning pointers but not the
    // properties, so the map's raw pointers stay valid. A name registered again gets a further
    // index, while the map then finds the later variable.
    properties.push_back(std::make_unique<PropertyType>(name, variable));
    propertyMap[name] = properties.back().get();
}

void Serializer::Register(const std::string& name, std::string& variable) { Add<ValueProperty<std::string>>(name, variable); }
void Serializer::Register(const std::string& name, int& variable) { Add<ValueProperty<int>>(name, variable); }
void Serializer::Register(const std::string& name, unsigned& variable) { Add<ValueProperty<unsigned>>(name, variable); }
void Serializer::Register(const std::string& name, float& variable) { Add<ValueProperty<float>>(name, variable); }
void Serializer::Register(const std::string& name, bool& variable) { Add<ValueProperty<bool>>(name, variable); }

bool Serializer::Serialize(const LoadTable& record, BinaryWriter* target, bool fast) const
{
    // One stream pointer is set and the other cleared, which decides the direction of the <<
    // operators until the next Serialize or Deserialize. The stream must therefore outlive any
    // such use.
    writer = target;
    reader = nullptr;
    if (target == nullptr)
        return false;

    bool complete = true;
    for (uint32_t index = 0; index < properties.size(); ++index) {
        const Property& property = *properties[index];
        // Nothing in the stream tells of a variable left out here, so the reading side must
        // already hold the record's values before it calls Deserialize.
        if (property.MatchesDefault(record))
            continue;
        // A variable the encoding cannot name is left out rather than written
        // under an id that would end the read or reach another variable.
        if (!WritePropertyID(*target, index, fast)) {
            complete = false;
            continue;
        }
        property.Write(*target);
    }
    WriteTerminator(*target, fast);
    // False after a left-out variable too, although the stream is then terminated as usual and the
    // rest of it can be read.
    return complete && target->IsValid();
}

// Values are assigned as they arrive, so a false result can leave the earlier variables already
// changed.
bool Serializer::Deserialize(BinaryReader* source, bool fast)
{
    reader = source;
    writer = nullptr;
    if (source == nullptr)
        return false;

    for (;;) {
        Property* property = nullptr;
        uint32_t size = 0;
        const Next next = GetProperty(*source, fast, property, size);
        if (next == Next::End)
            return true;
        if (next == Next::Broken)
            return false;

        if (fast) {
            property->Read(*source);
        } else {
            // The value is read within its stated size and the stream moves on
            // by exactly that size, whatever the property makes of it.
            BinaryReader value = source->ReadSubReader(size);
            // A read that fails inside the value's own reader does not fail the source. An int
            // sent with size 2 keeps its old value, one sent with size 8 takes the first four
            // bytes, and both times the next entry is read from the right place.
            if (property != nullptr && source->IsValid())
                property->Read(value);
        }
        if (!source->IsValid())
            return false;
    }
}

bool Serializer::WritePropertyID(BinaryWriter& target, uint32_t index, bool fast) const
{
    return fast ? FastWritePropertyID(target, index) : VerboseWritePropertyID(target, index);
}

bool Serializer::FastWritePropertyID(BinaryWriter& target, uint32_t index) const
{
    // Checked before the narrowing cast, which would turn index 65536 into 0 and reach the first
    // variable.
    if (index >= kFastTerminator)
        return false;
    target.WriteUInt16(static_cast<uint16_t>(index));
    return true;
}

bool Serializer::VerboseWritePropertyID(BinaryWriter& target, uint32_t index) const
{
    const Property& property = *properties[index];
    if (property.GetName() == kVerboseTerminator)
        return false;
    target.WriteString(property.GetName());
    target.WriteUInt32(property.GetSize());
    return true;
}

void Serializer::WriteTerminator(BinaryWriter& target, bool fast) const
{
    if (fast)
        FastWriteTerminator(target);
    else
        VerboseWriteTerminator(target);
}

void Serializer::FastWriteTerminator(BinaryWriter& target) const { target.WriteUInt16(kFastTerminator); }

void Serializer::VerboseWriteTerminator(BinaryWriter& target) const { target.WriteString(kVerboseTerminator); }

Serializer::Next Serializer::GetProperty(BinaryReader& source, bool fast, Property*& property, uint32_t& size) const
{
    return fast ? FastGetProperty(source, property) : VerboseGetProperty(source, property, size);
}

Serializer::Next Serializer::FastGetProperty(BinaryReader& source, Property*& property) const
{
    // A stream that ends without its terminator is broken, not complete.
    if (!source.CanRead(2)) {
        source.SetFailed();
        return Next::Broken;
    }
    const uint16_t index = source.ReadUInt16();
    if (index == kFastTerminator)
        return Next::End;
    // The fast encoding carries no size, so the value of an unknown index cannot be stepped over
    // and the read has to stop. With three variables registered, index 3 ends it.
    if (index >= properties.size())
        return Next::Broken;
    property = properties[index].get();
    return Next::Property;
}

Serializer::Next Serializer::VerboseGetProperty(BinaryReader& source, Property*& property, uint32_t& size) const
{
    std::string name;
    const StringRead nameRead = ReadBoundedString(source, name);
    if (nameRead == StringRead::Missing)
        return Next::Broken;
    if (nameRead == StringRead::Read && name == kVerboseTerminator)
        return Next::End;
    if (!source.CanRead(4)) {
        source.SetFailed();
        return Next::Broken;
    }
    size = source.ReadUInt32();
    // Stays null for an unknown or overlong name; the entry still counts as a property, and
    // Deserialize uses its size to pass over the value.
    property = nullptr;
    if (nameRead == StringRead::Read) {
        auto found = propertyMap.find(name);
        if (found != propertyMap.end())
            property = found->second;
    }
    return Next::Property;
}

// Moves one value in the direction last set, and does nothing while neither stream is set. No id
// or size goes with it, so the reading side must stream the same types in the same order as the
// writing side.
template <class T>
Serializer& Serializer::Stream(T& value)
{
    if (reader != nullptr)
        Codec<T>::Read(*reader, value);
    else if (writer != nullptr)
        Codec<T>::Write(*writer, value);
    return *this;
}

// The operators take non-const references because the same expression assigns the variable when
// reading.
Serializer& Serializer::operator<<(int& value) { return Stream(value); }
Serializer& Serializer::operator<<(unsigned& value) { return Stream(value); }
Serializer& Serializer::operator<<(float& value) { return Stream(value); }
Serializer& Serializer::operator<<(bool& value) { return Stream(value); }
Serializer& Serializer::operator<<(std::string& value) { return Stream(value); }

} // namespace GAME
