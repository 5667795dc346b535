#pragma once

#include <bitset>
#include <initializer_list>
#include <string>

namespace GAME {

class ConfigFile;

// The user's settings: game, graphics, sound and system choices, each addressed by an enumerated
// name of its kind. They come from the shipped defaults file, then the user's own file, and are
// written back to the user's file as "key = value" lines.
class Options
{
public:
    // Each enumerator is named after its key in the settings files.
    enum FloatName : int
    {
        masterVolume,
        musicVolume,
        effectsVolume,
        dialogVolume,
        mapZoom,
        brightness,
        contrast,
        gamma,
        NumFloats
    };

    enum IntName : int
    {
        networkMTU,
        // The port of every role's control socket, and the first port its links bind.
        networkListeningPort,
        networkFirstLinkPort,
        // What a host allows each client: seconds for its connect handshake to finish, and
        // packets a second (more are dropped; a client that keeps sending more is disconnected).
        networkHandshakeSeconds,
        networkClientPacketsPerSecond,
        NumInts
    };

    enum Int2Name : int
    {
        resolution,
        NumInt2s
    };

    enum BoolName : int
    {
        quickBuy,
        itemComparison,
        displayDamage,
        extraRollovers,
        showMonsterLevelOnRollover,
        antiAliasing,
        fullscreen,
        syncToRefresh,
        tripleBuffer,
        cameraShake,
        detailObjects,
        advancedEffects,
        forceSingleProcessorMode,
        developer,
        rockOn,
        skipCompatibilityChecks,
        useArchives,
        displayHealthManaNumbers,
        shadows,
        lockItemPickup,
        importedCharacters,
        NumBools
    };

    enum QualityName : int
    {
        textureQuality,
        shadowQuality,
        detailLevel,
        reflectionQuality,
        ambientFrequency,
        networkSpeed,
        speakerType,
        NumQualities
    };

    enum StringName : int
    {
        language,
        datapath,
        // The text whose digest is the first key of every network link; hosts that play
        // together must agree on it.
        networkKey,
        // This machine's address as the network roles announce it (dotted); empty for the
        // first address of the host name.
        networkLocalAddress,
        // Where a search for servers on the local network is sent (dotted).
        networkQueryAddress,
        // The key the matchmaking service knows this game by (six characters).
        networkMatchmakingKey,
        NumStrings
    };

    enum Quality : int
    {
        QualityLow = 0,
        QualityMedium = 1,
        QualityHigh = 2
    };

    enum Device : int
    {
        DeviceDirect3D = 0
    };

    // Which part of the settings a key belongs to; the value 1 (key bindings) holds no option.
    enum GroupName : int
    {
        GroupGame = 0,
        GroupKeyBindings = 1,
        GroupGraphics = 2,
        GroupSound = 3,
        GroupSystem = 4
    };

    enum Kind : int
    {
        KindFloat = 0,
        KindInt = 1,
        KindInt2 = 2,
        KindBool = 3,
        KindQuality = 4,
        KindDevice = 5,
        KindString = 6
    };

    struct Int2
    {
        int first = 0;
        int second = 0;

        bool operator==(const Int2&) const = default;
    };

    // One settings-file key: its position within its kind's store, its kind and its group.
    struct KeyEntry
    {
        const char* key;
        int index;
        Kind kind;
        GroupName group;
    };

    static constexpr int NumKeys = 49;

    // The graphics engine's choice of graphics settings for the installed device. Options do not
    // know the graphics engine; the engine object installs this while it has one and removes it
    // (null) when the graphics engine goes away.
    using DeviceDefaultsFunction = void (*)(Options* options);
    static void SetDeviceDefaultsFunction(DeviceDefaultsFunction function);
    static DeviceDefaultsFunction GetDeviceDefaultsFunction();

    // The keys in file order.
    static const KeyEntry* GetKeyTable();

    Options();

    // Current values. A name outside its enumeration reads as 0 (false, empty) and is not stored.
    float GetFloat(FloatName name) const;
    void SetFloat(FloatName name, float value);
    // Held as a float; read back truncated toward zero (clamped to the int range).
    int GetInt(IntName name) const;
    void SetInt(IntName name, int value);
    Int2 GetInt2(Int2Name name) const;
    void SetInt2(Int2Name name, const Int2& value);
    bool GetBool(BoolName name) const;
    void SetBool(BoolName name, bool value);
    Quality GetQuality(QualityName name) const;
    void SetQuality(QualityName name, Quality value);
    std::string GetString(StringName name) const;
    void SetString(StringName name, const std::string& value);
    Device GetDevice() const { return device; }
    void SetDevice(Device value) { device = value; }
    // The render device the "device" key names; empty for the platform's
    // default device (kDefaultDeviceName, also read from the files'
    // "Direct3D", and written as kDefaultDeviceName).
    static constexpr const char* kDefaultDeviceName = "OpenGL";
    static constexpr const char* kDefaultNetworkKey = "KvNetLink1";
    static constexpr int kDefaultListeningPort = 42801;
    static constexpr int kDefaultFirstLinkPort = 49152;
    static constexpr int kDefaultHandshakeSeconds = 10;
    static constexpr int kDefaultClientPacketsPerSecond = 300;
    static constexpr const char* kDefaultQueryAddress = "255.255.255.255";
    static constexpr const char* kDefaultMatchmakingKey = "Kv5rQw";
    const std::string& GetDeviceName() const { return deviceName; }
    void SetDeviceName(const std::string& name);

    // Reads the file into the defaults and into the current values, then takes the user's
    // language and the device's graphics defaults; a file that names "fullscreen" keeps its
    // display mode over the device's.
    void LoadDefaults(const std::string& path);
    // Reads the file into the current values. A file that cannot be opened changes nothing.
    void Load(const std::string& path);
    // Writes the current values, creating the file's folders; a file that cannot be written is
    // not saved.
    void Save(const std::string& path) const;

    // Restores the group's float, pair, bool and quality values to their defaults (ints, the
    // device and strings keep theirs). The game group also takes the user's language again, the
    // graphics group the device's graphics defaults.
    void SetToDefaults(GroupName group);

private:
    // One kind's values: the current ones, or the defaults.
    struct Store
    {
        float floats[NumFloats];
        float ints[NumInts];
        Int2 int2s[NumInt2s];
        std::bitset<NumBools> bools;
        Quality qualities[NumQualities];
        std::string strings[NumStrings];
    };

    std::string FormatText() const;
    // Reads the file's keys into each store in turn; nothing when it cannot be opened.
    void ReadFile(const std::string& path, std::initializer_list<Store*> stores);
    void ReadValues(const ConfigFile& file, std::initializer_list<Store*> stores);
    void ReadKey(const ConfigFile& file, const KeyEntry& entry, Store& store);
    void ApplyUserLanguage();
    void ApplyDeviceDefaults();

    Store current;
    Store defaults;
    Device device = DeviceDirect3D;
    std::string deviceName;
    // The defaults file named the display mode.
    bool dataSetDisplayMode = false;
};

} // namespace GAME
