// The demo's message texts of the menus and of start-up, each read against the place that
// shows it: a text must say what went wrong there (and nothing else), carry the arguments
// its place formats into it, and every message tag the program names must have a text.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Reads the demo's text files and the program's sources as plain files, without starting the
// program. One test holds each text against a table of words it must and must not contain, and
// also demands a table row for every message text found; the other demands a text for every tag
// quoted in the sources. A new message therefore needs both its text and its row. The pattern is
// matched against the whole tag: tagMenuError33 and xtagMenuError01 pass, a tag without digits or
// with anything after them does not.
const std::regex kMessageTag("x?tagMenuError[0-9]+");

std::string Lower(std::string text)
{
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Every "tag=text" line of the demo's English texts whose tag is a message tag.
std::map<std::string, std::string> DemoMessageTexts()
{
    std::map<std::string, std::string> texts;
    const std::filesystem::path folder = std::filesystem::path(SOURCE_ROOT) / "data/demo/Text_EN";
    // Only files directly in the folder are read, not those in subfolders; a missing folder throws
    // and so fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // std::getline removes only the line feed, so a file with Windows line ends would
            // leave a carriage return at the end of each text.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The first equals sign divides the line, so a text may hold more of them:
            // "tagMenuError24=a=b" gives the text "a=b".
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string tag = line.substr(0, equals);
            if (std::regex_match(tag, kMessageTag)) {
                // A repeated tag fails the calling test but does not stop the reading; the text
                // read last replaces the earlier one.
                EXPECT_EQ(texts.count(tag), 0u) << tag << " has two texts";
                texts[tag] = line.substr(equals + 1);
            }
        }
    }
    return texts;
}

// The message tags the program's sources name in quotes.
std::set<std::string> TagsNamedByTheProgram()
{
    std::set<std::string> tags;
    const std::string stem = "tagMenuError";
    // Subfolders are searched as well, but only files ending in exactly .cpp or .h.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(SOURCE_ROOT) / "Project")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The search runs for the stem without the leading x, so one pass finds both kinds of tag.
        for (size_t at = source.find(stem); at != std::string::npos; at = source.find(stem, at + 1)) {
            // Traced on a source that starts with "xtagMenuError01" in its quotes: the stem is
            // found at 2, begin steps back to 1 over the x, and end moves from 14 to 16 over the
            // two digits. Quotes stand at 0 and 16, so the 15 characters between them are kept. A
            // quoted stem with no digits, as code joining a number to it would have, is left out.
            const size_t begin = at > 0 && source[at - 1] == 'x' ? at - 1 : at;
            size_t end = at + stem.size();
            while (end < source.size() && std::isdigit(static_cast<unsigned char>(source[end])))
                ++end;
            // Only whole quoted tags: "tagMenuError33", "xtagMenuError01".
            if (begin > 0 && source[begin - 1] == '"' && end < source.size() && source[end] == '"' &&
                end > at + stem.size())
                tags.insert(source.substr(begin, end - begin));
        }
    }
    return tags;
}

// One message and what its text is held to; the tag is the key into the texts read from the demo's
// files.
struct MessageUse
{
    // Serves only the failure trace; no check reads it.
    const char* tag;
    const char* shownWhen;
    // Each must appear in the text (letter case aside); none of `never` may.
    std::vector<std::string> says;
    // Keeps apart messages that are easily confused: the text for a network problem may not say
    // that the server was lost, which has a tag of its own.
    std::vector<std::string> never;
};

// Words are found as plain substrings, so "mod" is also satisfied by a longer word containing it.
// Entries such as %t0 or %d1 are the places where arguments are formatted in; requiring them
// catches a text that would drop an argument.
const std::vector<MessageUse> kUses = {
    {"tagMenuError33", "the render device cannot be made or the graphics engine cannot start", {"graphics"},
     {"network"}},
    {"tagMenuError37", "another copy of the program holds its lock", {"already running"}, {}},
    {"xtagMenuError01", "the base game's installation cannot be found", {"install"}, {}},
    {"xtagMenuError06", "the page file is not larger than the memory", {"page file", "memory"}, {}},
    {"xtagMenuError02", "the installed base game is older than the one expected", {"newer", "version"}, {}},
    {"tagMenuError06", "a captured key is bound to another action (key name, action text)", {"%t0", "%s1", "key"},
     {}},
    {"tagMenuError24", "changed options need the game started again", {"again"}, {}},
    {"tagMenuError25", "the options screen asks to keep what was changed", {"keep", "settings"}, {}},
    {"tagMenuError07", "a new or imported character is given no name", {"name"}, {}},
    {"tagMenuError38", "the name is taken, in any letter case", {"name", "exists"}, {}},
    {"tagMenuError13", "the online service fails to start, a patch check fails, or an unknown internet error",
     {"online service"}, {}},
    {"tagMenuError11", "the internet is unavailable", {"online service", "unavailable"}, {}},
    {"tagMenuError12", "the internet is unavailable for now", {"online service", "later"}, {}},
    {"tagMenuError14",
     "a network problem: a connect that fails, the hosting player's own link failing, the server list refused",
     {"network"}, {"host was lost", "server was lost"}},
    {"tagMenuError15", "a client lost its server", {"connection", "server", "lost"}, {}},
    {"tagMenuError16", "the server banned this client", {"banned"}, {"character"}},
    {"tagMenuError20", "the host refused the password", {"password"}, {}},
    {"tagMenuError32", "the host runs another version", {"version"}, {}},
    {"xtagMenuError10", "the host's mod or map differs", {"mod", "map"}, {"full"}},
    {"tagMenuError08", "any other connection failure, or a listed server that vanished", {"game", "could not"}, {}},
    {"tagMenuError09", "joining with no game chosen", {"no game"}, {}},
    {"tagMenuError17", "the password prompt of a protected game", {"password"}, {}},
    {"tagMenuError19", "the character has not completed the game's difficulty", {"difficulty"}, {}},
    {"tagMenuError21", "the custom map is not installed (its display name)", {"%t0", "not installed"}, {}},
    {"tagMenuError22", "the game is full", {"full"}, {}},
    {"tagMenuError23", "the character's level is outside the game's range (least, greatest)", {"%d0", "%d1", "level"},
     {}},
    {"tagMenuError27", "the server browser before its first query", {"refresh"}, {}},
    {"tagMenuError31", "the server list is being fetched", {"looking for games"}, {}},
};

TEST(DemoMenuErrorTexts, EachTextSaysWhatWentWrongWhereItIsShown)
{
    const std::map<std::string, std::string> texts = DemoMessageTexts();
    std::set<std::string> listed;
    for (const MessageUse& use : kUses) {
        SCOPED_TRACE(std::string(use.tag) + ", shown when " + use.shownWhen);
        // Remembered for the check in the other direction after the loop.
        listed.insert(use.tag);
        const auto found = texts.find(use.tag);
        // A missing text ends the whole test here, so later rows and the check for unlisted texts
        // are not reached; a wrong word below only records a failure and goes on.
        ASSERT_NE(found, texts.end()) << "no text";
        const std::string text = Lower(found->second);
        // Both sides are lowered, so the table's words and the text may differ in letter case.
        for (const std::string& word : use.says)
            EXPECT_NE(text.find(Lower(word)), std::string::npos) << '"' << found->second << "\" lacks \"" << word << '"';
        for (const std::string& word : use.never)
            EXPECT_EQ(text.find(Lower(word)), std::string::npos) << '"' << found->second << "\" says \"" << word << '"';
    }
    // The reverse direction: a text in the demo's files that has no row in the table fails, so no
    // message goes unread.
    for (const auto& [tag, text] : texts)
        EXPECT_EQ(listed.count(tag), 1u) << tag << " (\"" << text << "\") is not read against its place here";
}

TEST(DemoMenuErrorTexts, EveryMessageTheProgramNamesHasADemoText)
{
    const std::map<std::string, std::string> texts = DemoMessageTexts();
    const std::set<std::string> named = TagsNamedByTheProgram();
    // Guards against a scan that finds next to nothing, for which the loop below would pass
    // without checking much.
    EXPECT_GT(named.size(), 20u);
    // Uses EXPECT, so one run reports every tag that lacks a text.
    for (const std::string& tag : named)
        EXPECT_EQ(texts.count(tag), 1u) << tag;
}

} // namespace
} // namespace GAME
