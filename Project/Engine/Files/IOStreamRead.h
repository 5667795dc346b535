#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Files/IOStream.h"

namespace GAME {

class File;

// The reading property stream. The whole source is taken in at construction;
// reading values never touches the disk.
//
// A value whose key is not next keeps its current value, and the first such
// mismatch is recorded (the key asked for and the key found in its place). No
// read goes outside the data: a fixed-size value that does not fit what is
// left keeps its variable as it was and moves the stream to the end of the
// data (a vector is left empty); a string longer than 1 MiB or than what is
// left (a wide one: longer than what is left) keeps its value and only its
// length word is consumed.
class IOStreamRead : public IOStream
{
public:
    // Types 0 and 1: IsValid() tells whether the source was found and holds
    // data. Type 2: path is the caller's buffer of `length` bytes, which must
    // outlive the stream; it is read although IsValid() reports 0.
    IOStreamRead(const char* path, IOStreamType type, int length);
    ~IOStreamRead() override;

    void StreamPropertyEx(const std::string& key, std::vector<unsigned>& value) override;
    void StreamPropertyEx(const std::string& key, UniqueId& value) override;
    void StreamPropertyEx(const std::string& key, WorldCoords& value) override;
    void StreamPropertyEx(const std::string& key, Coords& value) override;
    void StreamPropertyEx(const std::string& key, Name& value) override;
    void StreamPropertyEx(const std::string& key, std::u16string& value) override;
    void StreamPropertyEx(const std::string& key, bool& value) override;
    void StreamPropertyEx(const std::string& key, unsigned& value) override;
    void StreamPropertyEx(const std::string& key, std::string& value) override;
    void StreamPropertyEx(const std::string& key, float& value) override;
    void StreamPropertyEx(const std::string& key, int& value) override;

    bool IsReading() override { return true; }
    // Hands a file-system file back to its source; 1.
    int Shutdown() override;
    int IsValid() const override { return valid ? 1 : 0; }
    // Reads "begin_block" when it is next; otherwise does nothing.
    void BeginBlock() override;
    // Reads the "end_block" that closes the current block, skipping whatever
    // comes before it (nested blocks included).
    void EndBlock() override;
    bool HandlePropertyTag(const std::string& key) override;
    void Rewind() override;

    const uint8_t* GetFileBuffer() const { return buffer; }
    uint32_t GetFileLength() const { return length; }
    uint32_t GetPosition() const { return reader.GetPosition(); }

    bool HasMismatch() const { return hasMismatch; }
    // The first key asked for that was not next, and the key found there
    // (empty when none could be read). Both empty until a mismatch.
    const std::string& GetMismatchExpectedKey() const { return mismatchExpected; }
    const std::string& GetMismatchFoundKey() const { return mismatchFound; }

private:
    void Initialize(const char* path, int memoryLength);
    // The key at the cursor without moving it, a view of the buffer; empty when none fits.
    std::string_view PeekKey() const;
    // The key stored at an offset when it has exactly `key`'s length and text.
    bool IsKeyAt(uint32_t offset, const std::string& key) const;
    // True when n more bytes are there; otherwise the cursor goes to the end.
    bool Fits(uint64_t n);

    FileSystem* fileSystem = nullptr; // type 0: where the file goes back to
    File* file = nullptr;             // type 0, until Shutdown
    std::vector<uint8_t> ownedData;  // type 1
    const uint8_t* buffer = nullptr;
    uint32_t length = 0;
    bool valid = false;
    BinaryReader reader;
    bool hasMismatch = false;
    std::string mismatchExpected;
    std::string mismatchFound;
};

} // namespace GAME
