#pragma once

#include <string>
#include <vector>

namespace GAME {

class FileSystem;
class Name;
class UniqueId;
class WorldCoords;
struct Coords;

// A property stream: a flat sequence of named values (key, then value) in which
// saved state is written and read back. A class names its values once, in a
// StreamProperties(IOStream*) operation; the same code writes through an
// IOStreamWrite and reads through an IOStreamRead, because every
// StreamPropertyEx(key, value) either appends the pair or reads it back into the
// same variable.
//
// Byte format (little-endian, no header, no count): a key is a u32 byte count
// and the bytes; int, unsigned, float and bool take 4 bytes (bool 0 or 1);
// strings a u32 byte count and the bytes; wide strings a u32 count of UTF-16
// units and the units; a vector of unsigned a u32 count and the words; a
// UniqueId its words 3, 2, 1, 0; Coords 12 floats (axes x, y, z, origin);
// WorldCoords 12 floats and its region's id; a Name the nested properties
// "md5ChunkCount" (int, 4) and four "md5Chunk" (unsigned). Blocks are the int
// properties "begin_block" = 0xB01DFACE and "end_block" = 0xDEADC0DE.
//
// Reading is tolerant: a key that is not where it was expected leaves the
// variable as it was, and EndBlock skips what a newer writer added before the
// block's end.
class IOStream
{
public:
    enum IOStreamType : int {
        // A path through the engine's file system (reading); the current folder
        // plus the path (writing).
        IOStreamTypeFileSystem = 0,
        // A path on disk.
        IOStreamTypeDiskPath = 1,
        // The "path" is the address of the caller's buffer; the third
        // constructor argument is its length (reading) or capacity (writing).
        IOStreamTypeMemory = 2,
    };

    static constexpr int kBeginBlockValue = static_cast<int>(0xB01DFACEu);
    static constexpr int kEndBlockValue = static_cast<int>(0xDEADC0DEu);

    explicit IOStream(IOStreamType type) : type(type) {}
    virtual ~IOStream();

    IOStream(const IOStream&) = delete;
    IOStream& operator=(const IOStream&) = delete;

    virtual void StreamPropertyEx(const std::string& key, std::vector<unsigned>& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, UniqueId& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, WorldCoords& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, Coords& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, Name& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, std::u16string& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, bool& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, unsigned& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, std::string& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, float& value) = 0;
    virtual void StreamPropertyEx(const std::string& key, int& value) = 0;

    virtual bool IsReading() = 0;
    // Readers: releases a file-system file; 1. Writers: puts the bytes where
    // the stream's type says; 1 on success, 0 otherwise.
    virtual int Shutdown() = 0;
    virtual int IsValid() const = 0;
    virtual void BeginBlock() = 0;
    virtual void EndBlock() = 0;
    // Writing: writes the key, true. Reading: true (and the key consumed) when
    // the next key is this one.
    virtual bool HandlePropertyTag(const std::string& key) = 0;
    virtual void Rewind() = 0;

    IOStreamType GetType() const { return type; }

    // The file system that streams of type IOStreamTypeFileSystem read
    // through; the engine sets it when it creates its file system. Not owned.
    static void SetFileSystem(FileSystem* fileSystem);
    static FileSystem* GetFileSystem();

protected:
    // '\' turned into '/', so saved paths written either way name the same file.
    static std::string ToDiskPath(const char* path);

private:
    IOStreamType type;
};

} // namespace GAME
