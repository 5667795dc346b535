/*
 * Keeps the game's settings in two stores, the current values and the defaults, and moves them
 * between memory and a text file. One key table gives each setting's file name, kind, index and
 * group, and it drives reading, writing and resetting alike. LoadDefaults fills both stores and
 * then applies the user's language and the device's choices; Load changes the current values and
 * so belongs after it, or its values would be overwritten. The getters, the setters and Save work
 * on the current store, and SetToDefaults copies one group back from the defaults.
 */
#include "Engine/Framework/Options.h"

#include <atomic>
#include <climits>
#include <cstdio>

#include "Engine/Core/Utility.h"
#include "Engine/Files/FileAtomic.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Text/ConfigFile.h"

namespace GAME {

namespace {

// File order: game, graphics, sound, then system keys. Save writes them in this order.
const Options::KeyEntry kKeys[Options::NumKeys] = {
    {"networkSpeed", Options::networkSpeed, Options::KindQuality, Options::GroupGame},
    {"networkMTU", Options::networkMTU, Options::KindInt, Options::GroupGame},
    {"networkKey", Options::networkKey, Options::KindString, Options::GroupGame},
    {"networkListeningPort", Options::networkListeningPort, Options::KindInt, Options::GroupGame},
    {"networkFirstLinkPort", Options::networkFirstLinkPort, Options::KindInt, Options::GroupGame},
    {"networkHandshakeSeconds", Options::networkHandshakeSeconds, Options::KindInt, Options::GroupGame},
    {"networkClientPacketsPerSecond", Options::networkClientPacketsPerSecond, Options::KindInt, Options::GroupGame},
    {"networkLocalAddress", Options::networkLocalAddress, Options::KindString, Options::GroupGame},
    {"networkQueryAddress", Options::networkQueryAddress, Options::KindString, Options::GroupGame},
    {"networkMatchmakingKey", Options::networkMatchmakingKey, Options::KindString, Options::GroupGame},
    {"displayDamage", Options::displayDamage, Options::KindBool, Options::GroupGame},
    {"quickBuy", Options::quickBuy, Options::KindBool, Options::GroupGame},
    {"itemComparison", Options::itemComparison, Options::KindBool, Options::GroupGame},
    {"extraRollovers", Options::extraRollovers, Options::KindBool, Options::GroupGame},
    {"lockItemPickup", Options::lockItemPickup, Options::KindBool, Options::GroupGame},
    {"showMonsterLevelOnRollover", Options::showMonsterLevelOnRollover, Options::KindBool,
     Options::GroupGame},
    {"displayHealthManaNumbers", Options::displayHealthManaNumbers, Options::KindBool,
     Options::GroupGame},
    {"mapZoom", Options::mapZoom, Options::KindFloat, Options::GroupGame},
    {"importedCharacters", Options::importedCharacters, Options::KindBool, Options::GroupGame},
    {"textureQuality", Options::textureQuality, Options::KindQuality, Options::GroupGraphics},
    {"shadowQuality", Options::shadowQuality, Options::KindQuality, Options::GroupGraphics},
    {"shadows", Options::shadows, Options::KindBool, Options::GroupGraphics},
    {"reflectionQuality", Options::reflectionQuality, Options::KindQuality, Options::GroupGraphics},
    {"detailLevel", Options::detailLevel, Options::KindQuality, Options::GroupGraphics},
    {"resolution", Options::resolution, Options::KindInt2, Options::GroupGraphics},
    {"antiAliasing", Options::antiAliasing, Options::KindBool, Options::GroupGraphics},
    {"fullscreen", Options::fullscreen, Options::KindBool, Options::GroupGraphics},
    {"syncToRefresh", Options::syncToRefresh, Options::KindBool, Options::GroupGraphics},
    {"tripleBuffer", Options::tripleBuffer, Options::KindBool, Options::GroupGraphics},
    {"cameraShake", Options::cameraShake, Options::KindBool, Options::GroupGraphics},
    {"detailObjects", Options::detailObjects, Options::KindBool, Options::GroupGraphics},
    {"advancedEffects", Options::advancedEffects, Options::KindBool, Options::GroupGraphics},
    {"brightness", Options::brightness, Options::KindFloat, Options::GroupGraphics},
    {"contrast", Options::contrast, Options::KindFloat, Options::GroupGraphics},
    {"gamma", Options::gamma, Options::KindFloat, Options::GroupGraphics},
    {"masterVolume", Options::masterVolume, Options::KindFloat, Options::GroupSound},
    {"musicVolume", Options::musicVolume, Options::KindFloat, Options::GroupSound},
    {"effectsVolume", Options::effectsVolume, Options::KindFloat, Options::GroupSound},
    {"dialogVolume", Options::dialogVolume, Options::KindFloat, Options::GroupSound},
    {"ambientFrequency", Options::ambientFrequency, Options::KindQuality, Options::GroupSound},
    {"rockOn", Options::rockOn, Options::KindBool, Options::GroupSound},
    {"speakerType", Options::speakerType, Options::KindQuality, Options::GroupSound},
    {"device", 0, Options::KindDevice, Options::GroupSystem},
    {"language", Options::language, Options::KindString, Options::GroupSystem},
    {"datapath", Options::datapath, Options::KindString, Options::GroupSystem},
    {"developer", Options::developer, Options::KindBool, Options::GroupSystem},
    {"forceSingleProcessorMode", Options::forceSingleProcessorMode, Options::KindBool,
     Options::GroupSystem},
    {"skipCompatibilityChecks", Options::skipCompatibilityChecks, Options::KindBool,
     Options::GroupSystem},
    {"useArchives", Options::useArchives, Options::KindBool, Options::GroupSystem},
};

// One hook for the whole process, shared by the Options objects. It is atomic so that it can be
// set on one thread while another reads it; null means that no device defaults are applied.
std::atomic<Options::DeviceDefaultsFunction> gDeviceDefaultsFunction{nullptr};

// Guards the array accesses below: a name cast from a stray number, negative or too large, is
// refused instead of indexing outside its array.
template <typename Name>
bool IsValid(Name name, int count)
{
    return static_cast<int>(name) >= 0 && static_cast<int>(name) < count;
}

// Ints are held as floats; a float beyond the int range (a huge value in the file) must not be
// converted unchecked.
int TruncateToInt(float value)
{
    // Only NaN differs from itself; it has no integer value and becomes 0.
    if (value != value)
        return 0;
    // 2147483648 is a power of two and exact as a float, while INT_MAX is not, so the comparison
    // is made with the former and includes equality. The lower bound is itself a valid int and
    // passes on to the cast, which drops the fraction: 1.9 gives 1 and -1.9 gives -1.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// The counterpart of the quality case in ReadKey: the words must be the ones compared there, and
// whatever is neither low nor high is written as medium.
const char* QualityText(Options::Quality quality)
{
    if (quality == Options::QualityLow)
        return "low";
    if (quality == Options::QualityHigh)
        return "high";
    return "medium";
}

} // namespace

void Options::SetDeviceDefaultsFunction(DeviceDefaultsFunction function)
{
    gDeviceDefaultsFunction.store(function);
}

Options::DeviceDefaultsFunction Options::GetDeviceDefaultsFunction()
{
    return gDeviceDefaultsFunction.load();
}

// The table has NumKeys rows. That count must equal the rows written out, because a row left
// without an initialiser would have a null key, which the loops over the table would use.
const Options::KeyEntry* Options::GetKeyTable()
{
    return kKeys;
}

Options::Options()
{
    // Gives both stores a common starting point: floats at one half, switches on, qualities
    // medium. It has to come first, since the lines after it override single entries.
    for (Store* store : {&current, &defaults}) {
        for (float& value : store->floats)
            value = 0.5f;
        store->bools.set();
        for (Quality& value : store->qualities)
            value = QualityMedium;
    }
    current.ints[networkMTU] = 1400.0f;
    current.strings[networkKey] = defaults.strings[networkKey] = kDefaultNetworkKey;
    defaults.ints[networkMTU] = 1.0f;
    current.ints[networkListeningPort] = defaults.ints[networkListeningPort] = kDefaultListeningPort;
    current.ints[networkFirstLinkPort] = defaults.ints[networkFirstLinkPort] = kDefaultFirstLinkPort;
    current.ints[networkHandshakeSeconds] = defaults.ints[networkHandshakeSeconds] = kDefaultHandshakeSeconds;
    current.ints[networkClientPacketsPerSecond] = defaults.ints[networkClientPacketsPerSecond] =
        kDefaultClientPacketsPerSecond;
    current.strings[networkQueryAddress] = defaults.strings[networkQueryAddress] = kDefaultQueryAddress;
    current.strings[networkMatchmakingKey] = defaults.strings[networkMatchmakingKey] = kDefaultMatchmakingKey;
    current.bools.reset(rockOn);
    current.bools.reset(skipCompatibilityChecks);
    current.bools.reset(importedCharacters);
}

float Options::GetFloat(FloatName name) const
{
    return IsValid(name, NumFloats) ? current.floats[name] : 0.0f;
}

void Options::SetFloat(FloatName name, float value)
{
    if (IsValid(name, NumFloats))
        current.floats[name] = value;
}

// Converts through TruncateToInt, so a value beyond the int range comes back as the nearest limit;
// an invalid name gives 0.
int Options::GetInt(IntName name) const
{
    return IsValid(name, NumInts) ? TruncateToInt(current.ints[name]) : 0;
}

void Options::SetInt(IntName name, int value)
{
    // A float holds whole numbers exactly only up to 16777216; beyond that the stored value may be
    // rounded, so 16777217 reads back as 16777216.
    if (IsValid(name, NumInts))
        current.ints[name] = static_cast<float>(value);
}

Options::Int2 Options::GetInt2(Int2Name name) const
{
    return IsValid(name, NumInt2s) ? current.int2s[name] : Int2();
}

void Options::SetInt2(Int2Name name, const Int2& value)
{
    if (IsValid(name, NumInt2s))
        current.int2s[name] = value;
}

bool Options::GetBool(BoolName name) const
{
    // The name is checked first, so an invalid one gives false without reaching the bit test.
    return IsValid(name, NumBools) && current.bools.test(name);
}

void Options::SetBool(BoolName name, bool value)
{
    if (IsValid(name, NumBools))
        current.bools.set(name, value);
}

// An invalid name gives low here, although settings start at medium and unknown text is read as
// medium.
Options::Quality Options::GetQuality(QualityName name) const
{
    return IsValid(name, NumQualities) ? current.qualities[name] : QualityLow;
}

void Options::SetQuality(QualityName name, Quality value)
{
    if (IsValid(name, NumQualities))
        current.qualities[name] = value;
}

// Returns a copy, so the caller's text does not change with a later SetString or Load.
std::string Options::GetString(StringName name) const
{
    return IsValid(name, NumStrings) ? current.strings[name] : std::string();
}

void Options::SetString(StringName name, const std::string& value)
{
    if (IsValid(name, NumStrings))
        current.strings[name] = value;
}

void Options::LoadDefaults(const std::string& path)
{
    // Parsed once for both: whether the data set names a display mode, and its values.
    ConfigFile file;
    bool named = false;
    const bool read = file.Initialize(ToSystemPath(path).c_str());
    // Only the return value counts here: it tells whether the file gives a display mode, and the
    // mode itself is read with the other values below. The answer is kept in a member because
    // SetToDefaults runs ApplyDeviceDefaults again later.
    dataSetDisplayMode = read && file.GetValueAsBool("fullscreen", named);
    if (read)
        ReadValues(file, {&defaults, &current});
    // Both steps run even when the file could not be read. They come after the values so that the
    // user's language replaces a language from the file in the current store, and the device's
    // choices replace the file's.
    ApplyUserLanguage();
    ApplyDeviceDefaults();
}

void Options::Load(const std::string& path)
{
    // A save cut short by a crash is completed before the file is read.
    FileAtomic(ToSystemPath(path), 0).Recover();
    // Only the current store is filled, so the defaults keep the data set's values for a later
    // SetToDefaults, apart from the developer switch, which ReadKey may clear in both.
    ReadFile(path, {&current});
}

void Options::ReadFile(const std::string& path, std::initializer_list<Store*> stores)
{
    // Parsed once, whichever stores take its values.
    ConfigFile file;
    // A file that cannot be read leaves the stores as they were.
    if (file.Initialize(ToSystemPath(path).c_str()))
        ReadValues(file, stores);
}

// Each store gets a full pass over the table from the same parsed file.
void Options::ReadValues(const ConfigFile& file, std::initializer_list<Store*> stores)
{
    for (Store* store : stores)
        for (const KeyEntry& entry : kKeys)
            ReadKey(file, entry, *store);
}

// Reads one key into the array that its kind selects; entry.index counts within that kind only, so
// the same number means different settings in different arrays.
void Options::ReadKey(const ConfigFile& file, const KeyEntry& entry, Store& store)
{
    switch (entry.kind) {
    case KindFloat:
        file.GetValueAsReal(entry.key, store.floats[entry.index]);
        break;
    case KindInt: {
        // Read through a local int because the store holds floats; without a readable value the
        // stored one stays.
        int value = 0;
        if (file.GetValueAsInt(entry.key, value))
            store.ints[entry.index] = static_cast<float>(value);
        break;
    }
    case KindInt2: {
        Int2& pair = store.int2s[entry.index];
        file.GetValueAsInt2(entry.key, pair.first, pair.second);
        break;
    }
    case KindBool: {
        bool value = false;
        // A missing switch keeps its stored value, except developer, which is cleared in both
        // stores whichever one is being read. So a data set that turns it on is overruled by a
        // user file that does not mention it.
        if (file.GetValueAsBool(entry.key, value)) {
            store.bools.set(entry.index, value);
        } else if (entry.index == developer) {
            // Developer mode is only ever switched on by a file that asks for it.
            defaults.bools.reset(developer);
            current.bools.reset(developer);
        }
        break;
    }
    case KindQuality: {
        std::string text;
        // A missing key keeps the stored quality, but a present one always sets it: the comparison
        // is exact, so "High" or any other unknown word gives medium.
        if (file.GetValueAsStr(entry.key, text)) {
            Quality quality = QualityMedium;
            if (text == "high")
                quality = QualityHigh;
            else if (text == "low")
                quality = QualityLow;
            store.qualities[entry.index] = quality;
        }
        break;
    }
    case KindDevice: {
        // The device is a single member outside the stores, so when LoadDefaults reads into two
        // stores it is set twice from the same text.
        device = DeviceDirect3D;
        std::string text;
        if (file.GetValueAsStr(entry.key, text))
            SetDeviceName(text);
        break;
    }
    case KindString:
        file.GetValueAsStr(entry.key, store.strings[entry.index]);
        break;
    }
}

void Options::SetDeviceName(const std::string& name)
{
    // Module names stay plain file names beside the program.
    const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    // An empty name stands for the default device. "direct3d" in any letter case, a name with a
    // slash, "." and ".." all end up empty, while a name such as "Custom" is kept as written.
    deviceName = plain && !EqualsNoCaseAscii(name, "Direct3D") ? name : std::string();
}

// Overwrites the current language only; the defaults keep what the file gave. A name without " ("
// is kept whole.
void Options::ApplyUserLanguage()
{
    // "English (United States)" is kept as "English".
    std::string name = GetUserLanguageName();
    const size_t region = name.find(" (");
    if (region != std::string::npos)
        name.erase(region);
    current.strings[language] = name;
}

void Options::ApplyDeviceDefaults()
{
    // Taken into a local once, so the pointer tested is the one called even if another thread
    // replaces the hook in between.
    DeviceDefaultsFunction function = GetDeviceDefaultsFunction();
    if (function == nullptr)
        return;
    // The device's defaults choose qualities for the card; whether the game
    // runs in a window is the data set's to say when it says so.
    const bool fullScreen = defaults.bools.test(fullscreen);
    // The hook receives the whole object and may change any setting through it, which is why the
    // display mode was taken beforehand. If the data set says windowed and the hook picks full
    // screen, the next lines restore windowed; if the data set is silent, the hook's choice
    // stands.
    function(this);
    if (dataSetDisplayMode)
        current.bools.set(fullscreen, fullScreen);
}

std::string Options::FormatText() const
{
    std::string text;
    for (const KeyEntry& entry : kKeys) {
        // Developer mode is left out when off, which ReadKey takes as off again. The kind is
        // tested too because another kind may use the same index number.
        if (entry.kind == KindBool && entry.index == developer && !current.bools.test(developer))
            continue;
        // "%-25s = "
        text += entry.key;
        const size_t keyLength = std::char_traits<char>::length(entry.key);
        // Pads short keys so that the equals signs line up: "gamma" gets 20 spaces. Without the
        // test the unsigned subtraction would wrap for a longer key such as
        // "showMonsterLevelOnRollover" with its 26 characters, which is written unpadded.
        if (keyLength < 25)
            text.append(25 - keyLength, ' ');
        text += " = ";
        switch (entry.kind) {
        case KindFloat:
            text += FloatToString(current.floats[entry.index]);
            break;
        case KindInt:
            // The same conversion as in GetInt, so the file holds the number that callers see.
            text += IntToString(TruncateToInt(current.ints[entry.index]));
            break;
        case KindInt2:
            text += IntToString(current.int2s[entry.index].first) + ' '
                + IntToString(current.int2s[entry.index].second);
            break;
        case KindBool:
            text += current.bools.test(entry.index) ? "true" : "false";
            break;
        case KindQuality:
            text += QualityText(current.qualities[entry.index]);
            break;
        case KindDevice:
            // The empty name that SetDeviceName stores for the default device is written out as
            // the default's name.
            text += deviceName.empty() ? kDefaultDeviceName : deviceName;
            break;
        case KindString:
            text += '"' + current.strings[entry.index] + '"';
            break;
        }
        text += '\n';
    }
    return text;
}

void Options::Save(const std::string& path) const
{
    const std::string systemPath = ToSystemPath(path);
    CreateDirectoryPath(systemPath);
    // The read-only mark is cleared before the write, since it could keep the file from being
    // replaced.
    SetFileReadOnly(systemPath, false);

    // Replaced whole: a crash during the write leaves the old settings or the new ones.
    const std::string text = FormatText();
    IOAtomicWrite::WriteWhole(systemPath, text.data(), static_cast<unsigned>(text.size()));
}

// Resets one group of the current store. For the system group that means its switches only, since
// its other keys are strings and the device.
void Options::SetToDefaults(GroupName group)
{
    for (const KeyEntry& entry : kKeys) {
        if (entry.group != group)
            continue;
        switch (entry.kind) {
        case KindFloat:
            current.floats[entry.index] = defaults.floats[entry.index];
            break;
        case KindInt2:
            current.int2s[entry.index] = defaults.int2s[entry.index];
            break;
        case KindBool:
            current.bools.set(entry.index, defaults.bools.test(entry.index));
            break;
        case KindQuality:
            current.qualities[entry.index] = defaults.qualities[entry.index];
            break;
        // Numbers, strings and the device survive a reset, so ports, keys, addresses and the data
        // path stay as configured.
        case KindInt:
        case KindDevice:
        case KindString:
            break;
        }
    }
    // Runs after the copy, so that the hook's choices for graphics win over the copied defaults
    // instead of being overwritten. The language belongs to the system group in the table but is
    // taken anew from the system with the game group.
    if (group == GroupGame)
        ApplyUserLanguage();
    else if (group == GroupGraphics)
        ApplyDeviceDefaults();
}

} // namespace GAME
