#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The credits file's line markup. A line opening with "<h1>" ... "<h5>" is
// a heading of that level; its tags go when the line is long enough to hold
// them; a line opening with "<img" is an empty line; every other line is body
// text, kept as read (line end included).
struct CreditsLine
{
    enum Style : int
    {
        kHeading1 = 0,
        kHeading2 = 1,
        kHeading3 = 2,
        kHeading4 = 3,
        kHeading5 = 4,
        kBody = 5,
    };

    int style = kBody;
    std::string text;
    int value = 0;
};

class CreditsText
{
public:
    // The longest line one read takes; a longer line goes on in the next.
    static constexpr size_t kMaxReadLength = 1023;

    // One read of the file: up to its line end (kept) or kMaxReadLength
    // characters. A read with nothing left is an empty line.
    static CreditsLine ParseLine(const std::string& read);
    // Every line of a file's bytes, read as text: carriage returns are
    // dropped, reads stop at line ends or the read limit, and they go on
    // until a read finds the end of the bytes (so text that ends with a line
    // end gives one empty line more). Nothing is read past `size`.
    static std::vector<CreditsLine> Parse(const uint8_t* data, size_t size);
    // The lines of a file; none when it cannot be read.
    static std::vector<CreditsLine> Load(const std::string& path);
};

} // namespace GAME
