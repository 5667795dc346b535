#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// One line of a text source, split into words at blanks, with where it came
// from for messages.
struct SourceLine
{
    int number = 0;
    std::vector<std::string> words;
};

// Reads whole files and splits description texts: one statement a line,
// words separated by blanks, '#' to the end of the line a comment.
class SourceText
{
public:
    static bool ReadFile(const std::string& path, std::string& text);
    static bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);
    // Creates the folders the path needs; false when the file is not written whole.
    static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    static bool WriteText(const std::string& path, const std::string& text);

    // Non-empty lines without comments, in file order.
    static std::vector<SourceLine> SplitLines(const std::string& text);
    // The text's lines as they are (no comment removal), without line ends.
    static std::vector<std::string> RawLines(const std::string& text);

    // Whole-word numbers in the "C" locale; false for anything else,
    // infinities and NaN included.
    static bool ToInt(const std::string& word, int64_t& value);
    static bool ToFloat(const std::string& word, float& value);
    // `count` finite numbers from words[from] on into `out`; false when a word
    // is missing or is not one.
    static bool ToFloats(const std::vector<std::string>& words, std::size_t from, std::size_t count, float* out);
    // "RRGGBBAA" or "RRGGBB" (opaque) in hexadecimal.
    static bool ToColor(const std::string& word, uint8_t rgba[4]);

    // UTF-8 to UTF-16; false for a malformed sequence.
    static bool Utf8ToUtf16(const std::string& text, std::u16string& out);
};

} // namespace GAME
