/*
 * Checks Options, the store of typed settings, together with the text files it reads and writes.
 * Most tests write a small file into a temporary folder, load it and compare the typed getters;
 * others save and compare the text. Values come in layers: built-in values, a defaults file, a
 * device function that adjusts the graphics, and last the user's file. A table of all keys drives
 * the broad tests, so key names, kinds, groups and file order are checked against one list. The
 * device function is static state of Options, so the fixture clears it after each test.
 */
#include "Engine/Framework/Options.h"
#include "Engine/Core/Utility.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Counts the calls of the device-defaults function and gives the graphics a mark of its own.
int gDeviceDefaultsCalls = 0;
Options* gDeviceDefaultsTarget = nullptr;

// Sets a value that differs from the built-in medium and from the low used in the test files, so a
// getter that returns high proves the function ran, and ran after the file was read.
void FakeDeviceDefaults(Options* options)
{
    ++gDeviceDefaultsCalls;
    gDeviceDefaultsTarget = options;
    options->SetQuality(Options::shadowQuality, Options::QualityHigh);
}

// The counters are globals because the device function is a plain function pointer and can carry
// no state of its own. They are reset before each test, so a test may expect exact call counts.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDeviceDefaultsCalls = 0;
        gDeviceDefaultsTarget = nullptr;
    }

    void TearDown() override
    {
        // Without this the function would stay registered and change the graphics values that
        // later tests expect.
        Options::SetDeviceDefaultsFunction(nullptr);
    }

    // Replaces a file of the same name, so a test can write options.txt several times. The stream
    // is a temporary that closes at the end of its statement, so the text is complete on disk
    // before the path is returned. Binary mode keeps the line ends as given.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Returns the bytes unchanged, and an empty string when the file is missing or empty.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
    // A user whose environment names a comma-decimal language.
    ScopedEnvironment language{"LC_ALL", "de_DE.UTF-8"};
};

TEST_F(OptionsTest, BuiltInValuesHoldUntilAFileIsRead)
{
    Options options;
    // Loading a missing file must change nothing, so the checks below see the values of a fresh
    // object.
    options.Load(folder.Path("missing.txt"));

    EXPECT_EQ(options.GetInt(Options::networkMTU), 1400);
    for (int name = 0; name < Options::NumFloats; ++name)
        EXPECT_EQ(options.GetFloat(static_cast<Options::FloatName>(name)), 0.5f) << name;
    for (int name = 0; name < Options::NumQualities; ++name)
        EXPECT_EQ(options.GetQuality(static_cast<Options::QualityName>(name)), Options::QualityMedium);
    for (int name = 0; name < Options::NumBools; ++name) {
        // These three switches start off and all the others start on, developer mode included.
        const bool off = name == Options::rockOn || name == Options::skipCompatibilityChecks
            || name == Options::importedCharacters;
        EXPECT_EQ(options.GetBool(static_cast<Options::BoolName>(name)), !off) << name;
    }
    EXPECT_EQ(options.GetInt2(Options::resolution), (Options::Int2{0, 0}));
    EXPECT_EQ(options.GetString(Options::language), "");
    EXPECT_EQ(options.GetString(Options::datapath), "");
    EXPECT_EQ(options.GetDevice(), Options::DeviceDirect3D);

    // Any successful read of a file without "developer" switches developer mode off.
    options.Load(Write("options.txt", "quickBuy = false\n"));
    EXPECT_FALSE(options.GetBool(Options::developer));
    EXPECT_FALSE(options.GetBool(Options::quickBuy));
    // The reset does not bring developer mode back once a file without the key has been read. On
    // an object that has read no file, the same reset gives true, as the group test further down
    // expects.
    options.SetToDefaults(Options::GroupSystem);
    EXPECT_FALSE(options.GetBool(Options::developer));
    options.Load(Write("options.txt", "developer = true\n"));
    EXPECT_TRUE(options.GetBool(Options::developer));
}

TEST_F(OptionsTest, ReadsValuesWithTheFileConversions)
{
    Options options;
    // Gives the pair a value other than the built-in 0 and 0, so that the incomplete resolution
    // line can be seen to leave it alone.
    options.SetInt2(Options::resolution, {640, 480});
    options.Load(Write("options.txt",
                       "networkSpeed = high\n"
                       "textureQuality = low\n"
                       "shadowQuality = High\n"
                       "detailLevel = ultra\n"
                       "reflectionQuality = low\n"
                       "networkMTU = 576\n"
                       "mapZoom = 0.25\n"
                       "gamma = bright\n"
                       "quickBuy = false\n"
                       "fullscreen = yes\n"
                       "rockOn = true\n"
                       "resolution = 800\n"
                       "language = \"Deutsch\"\n"
                       "datapath = \"/home/a user/My Games\"\n"
                       "device = OpenGL\n"));

    EXPECT_EQ(options.GetQuality(Options::networkSpeed), Options::QualityHigh);
    EXPECT_EQ(options.GetQuality(Options::textureQuality), Options::QualityLow);
    // Quality names are case-sensitive; anything else is medium.
    EXPECT_EQ(options.GetQuality(Options::shadowQuality), Options::QualityMedium);
    EXPECT_EQ(options.GetQuality(Options::detailLevel), Options::QualityMedium);
    EXPECT_EQ(options.GetQuality(Options::reflectionQuality), Options::QualityLow);
    EXPECT_EQ(options.GetInt(Options::networkMTU), 576);
    EXPECT_EQ(options.GetFloat(Options::mapZoom), 0.25f);
    // Text that is not a number reads as zero and does not keep the earlier 0.5. This differs from
    // the incomplete pair below, which is ignored.
    EXPECT_EQ(options.GetFloat(Options::gamma), 0.0f);
    EXPECT_FALSE(options.GetBool(Options::quickBuy));
    // The word yes does not count as true, so the switch goes from its built-in on to off.
    EXPECT_FALSE(options.GetBool(Options::fullscreen));
    EXPECT_TRUE(options.GetBool(Options::rockOn));
    // A pair without its second number does not count.
    EXPECT_EQ(options.GetInt2(Options::resolution), (Options::Int2{640, 480}));
    // The surrounding quotes are removed, and spaces inside them stay, as the path below shows.
    EXPECT_EQ(options.GetString(Options::language), "Deutsch");
    EXPECT_EQ(options.GetString(Options::datapath), "/home/a user/My Games");
    EXPECT_EQ(options.GetDevice(), Options::DeviceDirect3D);
    // Keys the file does not name keep their values.
    EXPECT_EQ(options.GetFloat(Options::masterVolume), 0.5f);
    EXPECT_TRUE(options.GetBool(Options::useArchives));
}

// A number too large for an int is held at the nearest limit instead of wrapping: 99999999999
// reads as INT_MAX and its negative as INT_MIN. Text without a number gives 0, not the built-in
// 1400.
TEST_F(OptionsTest, IntsOutsideTheFloatRangeStayInTheIntRange)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"networkMTU = 99999999999\n", INT_MAX},
        {"networkMTU = -99999999999\n", INT_MIN},
        {"networkMTU = none\n", 0},
        {"networkMTU = -7\n", -7},
    };
    for (const auto& c : cases) {
        Options options;
        options.Load(Write("options.txt", c.text));
        EXPECT_EQ(options.GetInt(Options::networkMTU), c.expected) << c.text;
    }
}

// Pins the whole file, byte for byte. Keys are padded to 25 columns before the equals sign, and
// longer ones such as networkClientPacketsPerSecond are written in full without padding. Strings
// are quoted, and the backslashes of a path are written as they are, without escapes. A change to
// key order, padding or number format shows up here.
TEST_F(OptionsTest, SaveWritesEveryKeyInFileOrder)
{
    Options options;
    options.SetQuality(Options::networkSpeed, Options::QualityHigh);
    options.SetQuality(Options::textureQuality, Options::QualityLow);
    // A quality outside the enumeration is saved as medium, as the speakerType line of the
    // expected text shows.
    options.SetQuality(Options::speakerType, static_cast<Options::Quality>(7));
    options.SetInt(Options::networkMTU, 576);
    // The nearest float to 0.3 is not exactly 0.3, but six significant digits print it as 0.3.
    options.SetFloat(Options::mapZoom, 0.3f);
    options.SetFloat(Options::gamma, 1.0f);
    options.SetFloat(Options::masterVolume, 0.125f);
    options.SetBool(Options::quickBuy, false);
    options.SetInt2(Options::resolution, {1024, 768});
    options.SetString(Options::language, "English");
    options.SetString(Options::datapath, "C:\\Games\\Data");
    options.SetBool(Options::developer, false);

    // The test does not create the user and Settings folders itself; the save has to work with
    // this nested path.
    const std::string path = folder.Path("user/Settings/options.txt");
    options.Save(path);
    const std::string expected =
        "networkSpeed              = high\n"
        "networkMTU                = 576\n"
        "networkKey                = \"KvNetLink1\"\n"
        "networkListeningPort      = 42801\n"
        "networkFirstLinkPort      = 49152\n"
        "networkHandshakeSeconds   = 10\n"
        "networkClientPacketsPerSecond = 300\n"
        "networkLocalAddress       = \"\"\n"
        "networkQueryAddress       = \"255.255.255.255\"\n"
        "networkMatchmakingKey     = \"Kv5rQw\"\n"
        "displayDamage             = true\n"
        "quickBuy                  = false\n"
        "itemComparison            = true\n"
        "extraRollovers            = true\n"
        "lockItemPickup            = true\n"
        "showMonsterLevelOnRollover = true\n"
        "displayHealthManaNumbers  = true\n"
        "mapZoom                   = 0.3\n"
        "importedCharacters        = false\n"
        "textureQuality            = low\n"
        "shadowQuality             = medium\n"
        "shadows                   = true\n"
        "reflectionQuality         = medium\n"
        "detailLevel               = medium\n"
        "resolution                = 1024 768\n"
        "antiAliasing              = true\n"
        "fullscreen                = true\n"
        "syncToRefresh             = true\n"
        "tripleBuffer              = true\n"
        "cameraShake               = true\n"
        "detailObjects             = true\n"
        "advancedEffects           = true\n"
        "brightness                = 0.5\n"
        "contrast                  = 0.5\n"
        "gamma                     = 1\n"
        "masterVolume              = 0.125\n"
        "musicVolume               = 0.5\n"
        "effectsVolume             = 0.5\n"
        "dialogVolume              = 0.5\n"
        "ambientFrequency          = medium\n"
        "rockOn                    = false\n"
        "speakerType               = medium\n"
        "device                    = OpenGL\n"
        "language                  = \"English\"\n"
        "datapath                  = \"C:\\Games\\Data\"\n"
        "forceSingleProcessorMode  = true\n"
        "skipCompatibilityChecks   = false\n"
        "useArchives               = true\n";
    EXPECT_EQ(Read(path), expected);

    // The developer line appears only while developer mode is on.
    options.SetBool(Options::developer, true);
    options.Save(path);
    std::string withDeveloper = expected;
    const std::string before = "forceSingleProcessorMode";
    // The key looked for occurs once in the text, so the new line lands directly before it,
    // between datapath and forceSingleProcessorMode.
    withDeveloper.insert(withDeveloper.find(before), "developer                 = true\n");
    EXPECT_EQ(Read(path), withDeveloper);
}

// The values are picked to survive the text form: 0.8125 is exact in binary and needs only four
// digits. The negative width, the path with a space and the empty string try the less common forms
// of pairs and strings. Developer mode is still on in the saved object, so its line is written;
// without that line the load would switch it off and the loop over the switches would fail.
TEST_F(OptionsTest, SavedFileLoadsBackTheSameValues)
{
    Options saved;
    saved.SetQuality(Options::ambientFrequency, Options::QualityLow);
    saved.SetQuality(Options::detailLevel, Options::QualityHigh);
    saved.SetInt(Options::networkMTU, 1200);
    saved.SetInt2(Options::resolution, {-1, 1080});
    saved.SetFloat(Options::contrast, 0.8125f);
    saved.SetFloat(Options::dialogVolume, 0.0f);
    saved.SetBool(Options::lockItemPickup, false);
    saved.SetBool(Options::importedCharacters, true);
    saved.SetString(Options::datapath, "/srv/game data/");
    saved.SetString(Options::language, "");
    const std::string path = folder.Path("options.txt");
    saved.Save(path);

    Options loaded;
    loaded.Load(path);
    for (int name = 0; name < Options::NumFloats; ++name) {
        const auto floatName = static_cast<Options::FloatName>(name);
        EXPECT_EQ(loaded.GetFloat(floatName), saved.GetFloat(floatName)) << name;
    }
    for (int name = 0; name < Options::NumBools; ++name) {
        const auto boolName = static_cast<Options::BoolName>(name);
        EXPECT_EQ(loaded.GetBool(boolName), saved.GetBool(boolName)) << name;
    }
    for (int name = 0; name < Options::NumQualities; ++name) {
        const auto qualityName = static_cast<Options::QualityName>(name);
        EXPECT_EQ(loaded.GetQuality(qualityName), saved.GetQuality(qualityName)) << name;
    }
    EXPECT_EQ(loaded.GetInt(Options::networkMTU), 1200);
    EXPECT_EQ(loaded.GetInt2(Options::resolution), (Options::Int2{-1, 1080}));
    EXPECT_EQ(loaded.GetString(Options::datapath), "/srv/game data/");
    EXPECT_EQ(loaded.GetString(Options::language), "");
}

// For 1e6 the file holds 1e+06, so the reader must accept exponents and not stop at the letter.
// 1111111 has seven digits, is written as 1.11111e+06 and comes back as 1111110, so the loss is
// expected. The infinite values must also return unchanged.
TEST_F(OptionsTest, RealsWrittenWithAnExponentLoadBack)
{
    // Save writes reals with "%g": six significant digits, an exponent for
    // large and small values.
    const struct
    {
        float saved;
        float loaded;
    } cases[] = {
        {1e6f, 1e6f},
        {1e-6f, 1e-6f},
        {-1e7f, -1e7f},
        {1111111.0f, 1111110.0f},
        {HUGE_VALF, HUGE_VALF},
        {-HUGE_VALF, -HUGE_VALF},
    };
    const std::string path = folder.Path("options.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        Options saved;
        saved.SetFloat(Options::gamma, c.saved);
        saved.SetFloat(Options::mapZoom, c.saved);
        saved.Save(path);

        Options loaded;
        loaded.Load(path);
        EXPECT_EQ(loaded.GetFloat(Options::gamma), c.loaded);
        EXPECT_EQ(loaded.GetFloat(Options::mapZoom), c.loaded);
        // A setting that was not touched shows that the unusual texts do not disturb the reading
        // of other keys.
        EXPECT_EQ(loaded.GetFloat(Options::contrast), 0.5f);
    }
}

// Saving must get past a missing write permission, and the resulting file must be writable by its
// owner again. The first content is a plain word, so finding the networkMTU line proves that the
// file was replaced.
TEST_F(OptionsTest, SaveReplacesAReadOnlyFileAndSkipsAnUnwritablePath)
{
    Options options;
    options.SetInt(Options::networkMTU, 999);
    const std::string path = Write("options.txt", "old\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    options.Save(path);
    EXPECT_NE(Read(path).find("networkMTU                = 999\n"), std::string::npos);
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);

    // A folder in the path is a file: nothing is written and nothing fails loudly.
    const std::string blocker = Write("blocker", "x");
    // No folder can be made under a regular file, so this save cannot succeed. It has to return
    // normally and leave the blocking file as it was.
    options.Save(blocker + "/options.txt");
    EXPECT_EQ(Read(blocker), "x");
}

// The layers are told apart by giving them different values. The file says French, but the
// environment names de_DE.UTF-8, which is cut to de and gives German. The file says low for the
// shadows, and the device function then makes them high. The datapath and brightness, which
// neither of the two touches, come straight from the file.
TEST_F(OptionsTest, LoadDefaultsThenUserFile)
{
    Options::SetDeviceDefaultsFunction(&FakeDeviceDefaults);
    const std::string defaultsPath = Write("defaults.txt",
                                           "language = \"French\"\n"
                                           "datapath = \"/data\"\n"
                                           "shadowQuality = low\n"
                                           "brightness = 0.25\n");
    Options options;
    options.LoadDefaults(defaultsPath);
    // The user's own language wins over the shipped one, cut before its region.
    EXPECT_EQ(options.GetString(Options::language), "German");
    EXPECT_EQ(options.GetString(Options::datapath), "/data");
    EXPECT_EQ(options.GetFloat(Options::brightness), 0.25f);
    // The device's graphics defaults come last.
    EXPECT_EQ(options.GetQuality(Options::shadowQuality), Options::QualityHigh);
    EXPECT_EQ(gDeviceDefaultsCalls, 1);
    EXPECT_EQ(gDeviceDefaultsTarget, &options);

    // The user's file wins over the language taken from the environment, and an ordinary load does
    // not call the device function, so the count stays at 1.
    options.Load(Write("options.txt", "language = \"Spanish\"\n"));
    EXPECT_EQ(options.GetString(Options::language), "Spanish");
    EXPECT_EQ(gDeviceDefaultsCalls, 1);
}

// A device that defaults to full screen does not take a data set's window
// away; a data set that does not say keeps the device's choice.
TEST_F(OptionsTest, TheDataSetsDisplayModeWinsOverTheDevicesDefault)
{
    // A lambda without captures converts to the plain function pointer that is needed here. It
    // sets full screen and the shadow quality, and the two are treated differently: the file's
    // fullscreen = false survives, while its shadowQuality = low is replaced by high.
    Options::SetDeviceDefaultsFunction([](Options* options) {
        options->SetBool(Options::fullscreen, true);
        options->SetQuality(Options::shadowQuality, Options::QualityHigh);
    });
    Options windowed;
    windowed.LoadDefaults(Write("defaults.txt", "fullscreen = false\nshadowQuality = low\n"));
    EXPECT_FALSE(windowed.GetBool(Options::fullscreen));
    EXPECT_EQ(windowed.GetQuality(Options::shadowQuality), Options::QualityHigh);
    // Changes the switch by hand first, so the reset has something to undo. The file's choice must
    // win again here, not only during the first load.
    windowed.SetBool(Options::fullscreen, true);
    windowed.SetToDefaults(Options::GroupGraphics);
    EXPECT_FALSE(windowed.GetBool(Options::fullscreen));

    Options unsaid;
    unsaid.LoadDefaults(Write("defaults.txt", "shadowQuality = low\n"));
    EXPECT_TRUE(unsaid.GetBool(Options::fullscreen));
}

// The two files give nearly every setting a different value, so each check tells which layer a
// value came from. After the graphics reset the resolution is 1024 by 768 from the defaults file,
// while antiAliasing, which that file does not name, returns to its built-in true.
TEST_F(OptionsTest, SetToDefaultsResetsOneGroup)
{
    Options::SetDeviceDefaultsFunction(&FakeDeviceDefaults);
    Options options;
    options.LoadDefaults(Write("defaults.txt",
                               "resolution = 1024 768\n"
                               "brightness = 0.25\n"
                               "detailLevel = low\n"
                               "shadowQuality = low\n"
                               "mapZoom = 0.75\n"
                               "networkSpeed = high\n"
                               "networkMTU = 1000\n"));
    options.Load(Write("options.txt",
                       "resolution = 1920 1080\n"
                       "brightness = 0.9\n"
                       "detailLevel = high\n"
                       "antiAliasing = false\n"
                       "mapZoom = 0.1\n"
                       "networkSpeed = low\n"
                       "quickBuy = false\n"
                       "networkMTU = 576\n"
                       "masterVolume = 0.2\n"
                       "language = \"Spanish\"\n"
                       "datapath = \"/user\"\n"));
    // Loading the defaults has already called the function once, so counting starts again at zero
    // for the resets.
    gDeviceDefaultsCalls = 0;
    // Low is also what the defaults file says. A high value after the reset can therefore come
    // only from the device function, called once the file's values are back.
    options.SetQuality(Options::shadowQuality, Options::QualityLow);

    options.SetToDefaults(Options::GroupGraphics);
    EXPECT_EQ(options.GetInt2(Options::resolution), (Options::Int2{1024, 768}));
    EXPECT_EQ(options.GetFloat(Options::brightness), 0.25f);
    EXPECT_EQ(options.GetQuality(Options::detailLevel), Options::QualityLow);
    EXPECT_TRUE(options.GetBool(Options::antiAliasing));
    // Restored first, then the device defaults.
    EXPECT_EQ(options.GetQuality(Options::shadowQuality), Options::QualityHigh);
    EXPECT_EQ(gDeviceDefaultsCalls, 1);
    // Other groups, ints and strings keep their values.
    EXPECT_EQ(options.GetFloat(Options::mapZoom), 0.1f);
    EXPECT_EQ(options.GetFloat(Options::masterVolume), 0.2f);
    EXPECT_EQ(options.GetInt(Options::networkMTU), 576);
    EXPECT_EQ(options.GetString(Options::language), "Spanish");
    EXPECT_EQ(options.GetString(Options::datapath), "/user");

    // The game group brings back its floats, qualities and switches. The int networkMTU stays at
    // the user's 576 although the defaults file says 1000. The language is worked out from the
    // environment again and replaces Spanish with German. The device function is not called, as
    // the count still being 1 shows.
    options.SetToDefaults(Options::GroupGame);
    EXPECT_EQ(options.GetFloat(Options::mapZoom), 0.75f);
    EXPECT_EQ(options.GetQuality(Options::networkSpeed), Options::QualityHigh);
    EXPECT_TRUE(options.GetBool(Options::quickBuy));
    EXPECT_EQ(options.GetInt(Options::networkMTU), 576);
    EXPECT_EQ(options.GetString(Options::language), "German");
    EXPECT_EQ(gDeviceDefaultsCalls, 1);

    // The defaults file does not name masterVolume, so the reset goes back to the built-in 0.5 and
    // drops the user's 0.2.
    options.SetToDefaults(Options::GroupSound);
    EXPECT_EQ(options.GetFloat(Options::masterVolume), 0.5f);
}

// Every key of the settings files with the value it reads into and the group it belongs to.
struct KeyCase
{
    const char* key;
    Options::Kind kind;
    // Numbers repeat between kinds, so this value has a meaning only together with the kind. The 0
    // in the device row is not used, because both tests that walk the table skip that row.
    int name; // the enumerator of its kind
    Options::GroupName group;
};

// The rows stand in the order in which the keys are saved, and the key test compares them line by
// line. A new key needs a row at its place in the file, not simply at the end, and the number of
// rows must match NumKeys.
const KeyCase kKeyCases[] = {
    {"networkSpeed", Options::KindQuality, Options::networkSpeed, Options::GroupGame},
    {"networkMTU", Options::KindInt, Options::networkMTU, Options::GroupGame},
    {"networkKey", Options::KindString, Options::networkKey, Options::GroupGame},
    {"networkListeningPort", Options::KindInt, Options::networkListeningPort, Options::GroupGame},
    {"networkFirstLinkPort", Options::KindInt, Options::networkFirstLinkPort, Options::GroupGame},
    {"networkHandshakeSeconds", Options::KindInt, Options::networkHandshakeSeconds, Options::GroupGame},
    {"networkClientPacketsPerSecond", Options::KindInt, Options::networkClientPacketsPerSecond, Options::GroupGame},
    {"networkLocalAddress", Options::KindString, Options::networkLocalAddress, Options::GroupGame},
    {"networkQueryAddress", Options::KindString, Options::networkQueryAddress, Options::GroupGame},
    {"networkMatchmakingKey", Options::KindString, Options::networkMatchmakingKey, Options::GroupGame},
    {"displayDamage", Options::KindBool, Options::displayDamage, Options::GroupGame},
    {"quickBuy", Options::KindBool, Options::quickBuy, Options::GroupGame},
    {"itemComparison", Options::KindBool, Options::itemComparison, Options::GroupGame},
    {"extraRollovers", Options::KindBool, Options::extraRollovers, Options::GroupGame},
    {"lockItemPickup", Options::KindBool, Options::lockItemPickup, Options::GroupGame},
    {"showMonsterLevelOnRollover", Options::KindBool, Options::showMonsterLevelOnRollover, Options::GroupGame},
    {"displayHealthManaNumbers", Options::KindBool, Options::displayHealthManaNumbers, Options::GroupGame},
    {"mapZoom", Options::KindFloat, Options::mapZoom, Options::GroupGame},
    {"importedCharacters", Options::KindBool, Options::importedCharacters, Options::GroupGame},
    {"textureQuality", Options::KindQuality, Options::textureQuality, Options::GroupGraphics},
    {"shadowQuality", Options::KindQuality, Options::shadowQuality, Options::GroupGraphics},
    {"shadows", Options::KindBool, Options::shadows, Options::GroupGraphics},
    {"reflectionQuality", Options::KindQuality, Options::reflectionQuality, Options::GroupGraphics},
    {"detailLevel", Options::KindQuality, Options::detailLevel, Options::GroupGraphics},
    {"resolution", Options::KindInt2, Options::resolution, Options::GroupGraphics},
    {"antiAliasing", Options::KindBool, Options::antiAliasing, Options::GroupGraphics},
    {"fullscreen", Options::KindBool, Options::fullscreen, Options::GroupGraphics},
    {"syncToRefresh", Options::KindBool, Options::syncToRefresh, Options::GroupGraphics},
    {"tripleBuffer", Options::KindBool, Options::tripleBuffer, Options::GroupGraphics},
    {"cameraShake", Options::KindBool, Options::cameraShake, Options::GroupGraphics},
    {"detailObjects", Options::KindBool, Options::detailObjects, Options::GroupGraphics},
    {"advancedEffects", Options::KindBool, Options::advancedEffects, Options::GroupGraphics},
    {"brightness", Options::KindFloat, Options::brightness, Options::GroupGraphics},
    {"contrast", Options::KindFloat, Options::contrast, Options::GroupGraphics},
    {"gamma", Options::KindFloat, Options::gamma, Options::GroupGraphics},
    {"masterVolume", Options::KindFloat, Options::masterVolume, Options::GroupSound},
    {"musicVolume", Options::KindFloat, Options::musicVolume, Options::GroupSound},
    {"effectsVolume", Options::KindFloat, Options::effectsVolume, Options::GroupSound},
    {"dialogVolume", Options::KindFloat, Options::dialogVolume, Options::GroupSound},
    {"ambientFrequency", Options::KindQuality, Options::ambientFrequency, Options::GroupSound},
    {"rockOn", Options::KindBool, Options::rockOn, Options::GroupSound},
    {"speakerType", Options::KindQuality, Options::speakerType, Options::GroupSound},
    {"device", Options::KindDevice, 0, Options::GroupSystem},
    {"language", Options::KindString, Options::language, Options::GroupSystem},
    {"datapath", Options::KindString, Options::datapath, Options::GroupSystem},
    {"developer", Options::KindBool, Options::developer, Options::GroupSystem},
    {"forceSingleProcessorMode", Options::KindBool, Options::forceSingleProcessorMode, Options::GroupSystem},
    {"skipCompatibilityChecks", Options::KindBool, Options::skipCompatibilityChecks, Options::GroupSystem},
    {"useArchives", Options::KindBool, Options::useArchives, Options::GroupSystem},
};

// Every current value, read through the typed accessors, one entry per enumerator.
std::vector<std::string> Snapshot(const Options& options)
{
    // The order and number of entries are the same for every object, so two snapshots can be
    // compared index by index. The label carries the kind and the enumerator, which lets a changed
    // entry be matched to its key: networkMTU at 77 reads as int, its number, an equals sign and
    // 77. The device has no entry here.
    std::vector<std::string> values;
    for (int name = 0; name < Options::NumFloats; ++name)
        values.push_back("float" + std::to_string(name) + "=" + FloatToString(options.GetFloat(static_cast<Options::FloatName>(name))));
    for (int name = 0; name < Options::NumInts; ++name)
        values.push_back("int" + std::to_string(name) + "=" + std::to_string(options.GetInt(static_cast<Options::IntName>(name))));
    for (int name = 0; name < Options::NumInt2s; ++name) {
        const Options::Int2 pair = options.GetInt2(static_cast<Options::Int2Name>(name));
        values.push_back("int2" + std::to_string(name) + "=" + std::to_string(pair.first) + " " + std::to_string(pair.second));
    }
    for (int name = 0; name < Options::NumBools; ++name)
        values.push_back("bool" + std::to_string(name) + "=" + (options.GetBool(static_cast<Options::BoolName>(name)) ? "1" : "0"));
    for (int name = 0; name < Options::NumQualities; ++name)
        values.push_back("quality" + std::to_string(name) + "=" + std::to_string(options.GetQuality(static_cast<Options::QualityName>(name))));
    for (int name = 0; name < Options::NumStrings; ++name)
        values.push_back("string" + std::to_string(name) + "=" + options.GetString(static_cast<Options::StringName>(name)));
    return values;
}

// For each key a file is loaded that changes that one value, and the result is compared with a
// snapshot of an object without the change. Exactly one entry may differ. A key that reads into
// the wrong enumerator fails because the label differs, and one that writes two values fails
// because there are two entries.
TEST_F(OptionsTest, EachKeyReadsIntoItsOwnValueAndIsSavedInFileOrder)
{
    ASSERT_EQ(std::size(kKeyCases), static_cast<size_t>(Options::NumKeys));
    // The base object reads a file too, since any read without the developer key switches that
    // mode off. Both sides of the comparison then start from the same state.
    Options base;
    base.Load(Write("base.txt", "developer = true\n"));
    const std::vector<std::string> before = Snapshot(base);

    for (const KeyCase& c : kKeyCases) {
        // A snapshot does not include the device, so a change to it could not be seen here. It has
        // its own test at the end.
        if (c.kind == Options::KindDevice)
            continue;
        // The cast is made for every row, but the result is used only when the row is a switch.
        const auto boolName = static_cast<Options::BoolName>(c.name);
        std::string value;
        switch (c.kind) {
        case Options::KindFloat: value = "0.125"; break;
        case Options::KindInt: value = "77"; break;
        case Options::KindInt2: value = "3 4"; break;
        // Each value has to differ from the base, or no change would show. For switches the
        // opposite of the base value is taken, as some start on and others off.
        case Options::KindBool: value = base.GetBool(boolName) ? "false" : "true"; break;
        case Options::KindQuality: value = "high"; break;
        case Options::KindString: value = "\"v\""; break;
        case Options::KindDevice: break;
        }
        std::string text = std::string(c.key) + " = " + value + "\n";
        // Keeps developer mode on, so that it does not appear as a second change. The developer
        // row is left out because its own line, developer = false, is the change under test.
        if (c.kind != Options::KindBool || c.name != Options::developer)
            text += "developer = true\n";

        Options options;
        options.Load(Write("options.txt", text));
        const std::vector<std::string> after = Snapshot(options);
        // Exactly one value changed, and it is the one of the key's enumerator.
        std::vector<std::string> changed;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i])
                changed.push_back(after[i]);
        }
        std::string expected;
        switch (c.kind) {
        case Options::KindFloat: expected = "float" + std::to_string(c.name) + "=0.125"; break;
        case Options::KindInt: expected = "int" + std::to_string(c.name) + "=77"; break;
        case Options::KindInt2: expected = "int2" + std::to_string(c.name) + "=3 4"; break;
        case Options::KindBool:
            expected = "bool" + std::to_string(c.name) + "=" + (base.GetBool(boolName) ? "0" : "1");
            break;
        // The snapshot prints a quality as its number, and high is 2.
        case Options::KindQuality: expected = "quality" + std::to_string(c.name) + "=2"; break;
        case Options::KindString: expected = "string" + std::to_string(c.name) + "=v"; break;
        case Options::KindDevice: break;
        }
        // Comparing whole lists makes both an unchanged object and an extra change fail, and the
        // output names the entries involved.
        EXPECT_EQ(changed, std::vector<std::string>{expected}) << c.key;
    }

    // Save writes the keys in the same order, one line each (developer on).
    const std::string path = folder.Path("saved.txt");
    // The base has developer mode on, so its optional line is written and the file has one line
    // for every row of the table.
    base.Save(path);
    std::istringstream saved(Read(path));
    std::string line;
    size_t row = 0;
    while (std::getline(saved, line)) {
        // Stops before the table is read past its end if the file has more lines than there are
        // rows. The check after the loop catches a file with fewer.
        ASSERT_LT(row, std::size(kKeyCases));
        std::string key = kKeyCases[row].key;
        // Builds the left side as it is saved: device is filled up to 25 characters, and with the
        // three characters of the equals sign 28 are compared. A key of 29 characters is not cut,
        // so 32 are compared.
        if (key.size() < 25)
            key.resize(25, ' ');
        EXPECT_EQ(line.substr(0, key.size() + 3), key + " = ") << row;
        ++row;
    }
    EXPECT_EQ(row, std::size(kKeyCases));
}

// Each key is set to a value that the reset should undo, then all the groups it does not belong to
// are reset, and last its own. The value must survive the first part and return in the second. No
// key of the table belongs to GroupKeyBindings, so resetting that group must leave every one of
// them alone.
TEST_F(OptionsTest, SetToDefaultsRestoresExactlyTheKeysOfTheGroup)
{
    const Options::GroupName groups[] = {Options::GroupGame, Options::GroupKeyBindings, Options::GroupGraphics,
                                         Options::GroupSound, Options::GroupSystem};
    for (const KeyCase& c : kKeyCases) {
        // Ints, strings and the device are left out: a group reset keeps ints such as networkMTU,
        // and strings do not simply follow their group, as the language does in the test above.
        if (c.kind != Options::KindFloat && c.kind != Options::KindInt2 && c.kind != Options::KindBool
            && c.kind != Options::KindQuality)
            continue;
        Options options;
        // A value other than the built-in default of every kind.
        const auto set = [&]() {
            switch (c.kind) {
            case Options::KindFloat: options.SetFloat(static_cast<Options::FloatName>(c.name), 0.125f); break;
            case Options::KindInt2: options.SetInt2(static_cast<Options::Int2Name>(c.name), {3, 4}); break;
            case Options::KindBool: options.SetBool(static_cast<Options::BoolName>(c.name), false); break;
            case Options::KindQuality:
                options.SetQuality(static_cast<Options::QualityName>(c.name), Options::QualityHigh);
                break;
            default: break;
            }
        };
        // No file has been loaded, so these are the values a reset gives on its own. For switches
        // that is true in every row, also for rockOn, skipCompatibilityChecks and
        // importedCharacters, which are off in a fresh object.
        const auto isDefault = [&]() {
            switch (c.kind) {
            case Options::KindFloat: return options.GetFloat(static_cast<Options::FloatName>(c.name)) == 0.5f;
            case Options::KindInt2: return options.GetInt2(static_cast<Options::Int2Name>(c.name)) == Options::Int2{};
            case Options::KindBool: return options.GetBool(static_cast<Options::BoolName>(c.name));
            case Options::KindQuality:
                return options.GetQuality(static_cast<Options::QualityName>(c.name)) == Options::QualityMedium;
            default: return false;
            }
        };
        set();
        // The value is set once, before this loop, and not again between the groups. A group that
        // restored it by mistake is named in the message.
        for (Options::GroupName group : groups) {
            if (group == c.group)
                continue;
            options.SetToDefaults(group);
            EXPECT_FALSE(isDefault()) << c.key << " restored by group " << group;
        }
        options.SetToDefaults(c.group);
        EXPECT_TRUE(isDefault()) << c.key << " not restored by its group";
    }
}

// The count of each enumeration is the first number past its end, and -1 lies before its start.
// Setting through such a name must do nothing, and getting through it gives zero, false or an
// empty string. These results differ from the built-in 0.5 and from most switches, so they are not
// taken from a neighbouring setting. The last two checks confirm that real settings kept their
// values.
TEST_F(OptionsTest, NamesOutsideTheirEnumerationAreIgnored)
{
    Options options;
    options.SetFloat(static_cast<Options::FloatName>(Options::NumFloats), 9.0f);
    options.SetBool(static_cast<Options::BoolName>(-1), false);
    options.SetString(static_cast<Options::StringName>(Options::NumStrings), "x");
    EXPECT_EQ(options.GetFloat(static_cast<Options::FloatName>(Options::NumFloats)), 0.0f);
    EXPECT_FALSE(options.GetBool(static_cast<Options::BoolName>(Options::NumBools)));
    EXPECT_EQ(options.GetString(static_cast<Options::StringName>(Options::NumStrings)), "");
    EXPECT_EQ(options.GetInt(static_cast<Options::IntName>(Options::NumInts)), 0);
    EXPECT_EQ(options.GetFloat(Options::gamma), 0.5f);
    EXPECT_TRUE(options.GetBool(Options::quickBuy));
}

// An empty name stands for the default device. Direct3D reads as empty in both spellings, so case
// does not matter for it. Names with a slash or a backslash are refused and also read as empty,
// and so does a file that does not mention the device at all.
TEST_F(OptionsTest, DeviceNamesAPlainModuleOtherThanTheDefault)
{
    struct Case
    {
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"device = Null\n", "Null"},
        {"device = OpenGL\n", "OpenGL"},
        {"device = Direct3D\n", ""},
        {"device = direct3d\n", ""},
        {"device = ../evil\n", ""},
        {"device = a\\b\n", ""},
        {"quickBuy = true\n", ""},
    };
    for (const Case& c : cases) {
        Options options;
        options.Load(Write("options.txt", c.line));
        EXPECT_EQ(options.GetDeviceName(), c.name) << c.line;
    }

    Options saved;
    // The name is saved without quotes, unlike the string settings, and loads back the same.
    saved.SetDeviceName("Null");
    const std::string path = folder.Path("saved.txt");
    saved.Save(path);
    EXPECT_NE(Read(path).find("device                    = Null\n"), std::string::npos);
    Options loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.GetDeviceName(), "Null");
    // An empty name is saved as OpenGL. Loading such a file gives the name OpenGL, as the table
    // above shows, so an empty name does not survive a save and a load.
    saved.SetDeviceName("");
    saved.Save(path);
    EXPECT_NE(Read(path).find("device                    = OpenGL\n"), std::string::npos);
}

} // namespace
} // namespace GAME
