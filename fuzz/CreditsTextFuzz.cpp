// The credits file's line reader and markup: whatever the bytes, every line
// is one read of at most 1023 characters with no carriage return or zero
// byte left in it, its style is one of the six, the lines hold no more text
// than the bytes did, and nothing is read past the data.
#include <vector>

#include "FuzzSupport.h"
#include "Main/Menus/CreditsText.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the bytes: a read past them is a fault the sanitizer sees.
    const std::vector<uint8_t> bytes(data, data + size);
    const std::vector<CreditsLine> lines = CreditsText::Parse(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    FUZZ_CHECK(!lines.empty());
    FUZZ_CHECK(lines.size() <= size + 1);
    size_t total = 0;
    for (const CreditsLine& line : lines) {
        FUZZ_CHECK(line.style >= CreditsLine::kHeading1 && line.style <= CreditsLine::kBody);
        FUZZ_CHECK(line.value == 0);
        FUZZ_CHECK(line.text.size() <= CreditsText::kMaxReadLength);
        FUZZ_CHECK(line.text.find('\r') == std::string::npos);
        FUZZ_CHECK(line.text.find('\0') == std::string::npos);
        // A line end can only close a line.
        const size_t end = line.text.find('\n');
        FUZZ_CHECK(end == std::string::npos || end == line.text.size() - 1);
        total += line.text.size();
    }
    FUZZ_CHECK(total <= size);
    return 0;
}
