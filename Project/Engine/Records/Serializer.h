#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class LoadTable;

// Writes a set of registered variables as their difference from a record:
// only the variables whose values differ from the record's field of the same
// name are written, and reading assigns the stored values while leaving every
// other variable as it was (so a reader first loads the defaults from the same
// record).
//
// Two encodings share one layout, in registration order:
// - fast: per variable its registration index as a u16, then its value; at
//   the end the u16 0xDEAD. Only a serializer with the same registrations in
//   the same order can read it;
// - verbose: per variable its name as a string, the u32 size of its value,
//   then the value; at the end the string "XXDoneXX". A reader skips names it
//   does not know.
// Values: strings a u32 byte count then the bytes; int, unsigned, float and
// bool 4 bytes each (bool 1 or 0, nonzero read as true).
//
// A string longer than BinaryReader::kMaxStringLength bytes is written but not
// read back (the variable keeps its value).
class Serializer {
public:
    // A registered variable; the variable must outlive the serializer.
    class Property {
    public:
        explicit Property(const std::string& name) : name(name) {}
        virtual ~Property() = default;

        Property(const Property&) = delete;
        Property& operator=(const Property&) = delete;

        virtual void Write(BinaryWriter& writer) const = 0;
        // Assigns the value read; on a value that is not there the variable
        // keeps its value and the reader fails.
        virtual void Read(BinaryReader& reader) = 0;
        // The bytes Write writes.
        virtual unsigned GetSize() const = 0;
        // True when the variable equals the record's field of its name.
        virtual bool MatchesDefault(const LoadTable& record) const = 0;

        const std::string& GetName() const { return name; }

    private:
        std::string name;
    };

    // The fast terminator; indexes from here on cannot be written.
    static constexpr uint16_t kFastTerminator = 0xDEAD;
    // The verbose terminator; a variable of this name cannot be written.
    static const char* const kVerboseTerminator;

    Serializer();
    ~Serializer();

    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    // Appends a property (its index is the number registered before it). A
    // later registration of a name replaces the earlier one in name look-ups;
    // both stay registered.
    void Register(const std::string& name, std::string& variable);
    void Register(const std::string& name, int& variable);
    void Register(const std::string& name, unsigned& variable);
    void Register(const std::string& name, float& variable);
    void Register(const std::string& name, bool& variable);

    // Writes every variable that differs from the record, then the
    // terminator. A variable the encoding cannot name (fast: index 0xDEAD or
    // above; verbose: the name "XXDoneXX") is left out. False when something
    // was left out, the writer is null or the writer failed. The writer stays
    // set for operator<< until the next Serialize or Deserialize.
    bool Serialize(const LoadTable& record, BinaryWriter* writer, bool fast) const;
    // Reads ids and values up to the terminator. Ends early, false, at a fast
    // index that is not registered, or where the data is cut short or broken
    // (values read before stay assigned). The reader stays set for operator<<
    // until the next Serialize or Deserialize.
    bool Deserialize(BinaryReader* reader, bool fast);

    // One bare value: read into the variable while a reader is set, else
    // written from it to the writer (nothing without either).
    Serializer& operator<<(int& value);
    Serializer& operator<<(unsigned& value);
    Serializer& operator<<(float& value);
    Serializer& operator<<(bool& value);
    Serializer& operator<<(std::string& value);

    bool IsReading() const { return reader != nullptr; }

    size_t GetPropertyCount() const { return properties.size(); }

private:
    template <class PropertyType, class T>
    void Add(const std::string& name, T& variable);
    template <class T>
    Serializer& Stream(T& value);

    // False when the encoding cannot name the property.
    bool WritePropertyID(BinaryWriter& writer, uint32_t index, bool fast) const;
    bool FastWritePropertyID(BinaryWriter& writer, uint32_t index) const;
    bool VerboseWritePropertyID(BinaryWriter& writer, uint32_t index) const;
    void WriteTerminator(BinaryWriter& writer, bool fast) const;
    void FastWriteTerminator(BinaryWriter& writer) const;
    void VerboseWriteTerminator(BinaryWriter& writer) const;

    enum class Next { Property, End, Broken };
    // Reads the next id; sets property (null for a name not registered,
    // whose value is then skipped) and, verbose, the size of the value.
    Next GetProperty(BinaryReader& reader, bool fast, Property*& property, uint32_t& size) const;
    Next FastGetProperty(BinaryReader& reader, Property*& property) const;
    Next VerboseGetProperty(BinaryReader& reader, Property*& property, uint32_t& size) const;

    std::vector<std::unique_ptr<Property>> properties;
    std::map<std::string, Property*> propertyMap;
    // The stream of the last operation; at most one is set.
    mutable BinaryWriter* writer = nullptr;
    mutable BinaryReader* reader = nullptr;
};

} // namespace GAME
