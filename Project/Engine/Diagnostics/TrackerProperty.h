#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The kinds of value a tracker property holds; stored with the property so
// that a value of one kind is never read or changed as another.
enum TrackerPropertyKind : int
{
    kTrackerInt = 0,
    kTrackerIntList = 1,
    kTrackerReal = 2,
    kTrackerRealList = 3,
    kTrackerString = 4,
    kTrackerStringList = 5,
    kTrackerItemInfoList = 6,
    kTrackerStringCounter = 7
};

// One value of the play statistics store. Its text form is what the store
// shows on screen and lists per heading.
class TrackerProperty
{
public:
    explicit TrackerProperty(int kind) : kind(kind) {}
    virtual ~TrackerProperty() = default;

    TrackerProperty(const TrackerProperty&) = delete;
    TrackerProperty& operator=(const TrackerProperty&) = delete;

    // Number of elements; 0 for single values.
    virtual int Count() const = 0;
    // Writes the text form.
    virtual void Write(std::ostream& stream) const;
    // Single numbers become 0, texts empty, lists and tallies empty.
    virtual void Reset() = 0;
    // The text form. Numbers are printed in the "C" locale whatever the
    // process locale is.
    virtual std::string ToString() const = 0;
    // What a listing puts between the key and the text form.
    virtual const char* GetSeparator() const = 0;

    int GetKind() const { return kind; }

protected:
    // ", " for single values and number lists.
    static const char* GetShortSeparator();
    // ":\n", a line of 55 '-' and "\n" for texts in blocks.
    static const char* GetBlockSeparator();

private:
    int kind;
};

class TrackerInt : public TrackerProperty
{
public:
    explicit TrackerInt(int value = 0) : TrackerProperty(kTrackerInt), value(value) {}

    int Count() const override { return 0; }
    void Reset() override { value = 0; }
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetShortSeparator(); }

    int Get() const { return value; }
    void Set(int newValue) { value = newValue; }

private:
    int value;
};

class TrackerReal : public TrackerProperty
{
public:
    explicit TrackerReal(float value = 0.0f) : TrackerProperty(kTrackerReal), value(value) {}

    int Count() const override { return 0; }
    void Reset() override { value = 0.0f; }
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetShortSeparator(); }

    float Get() const { return value; }
    void Set(float newValue) { value = newValue; }

private:
    float value;
};

class TrackerString : public TrackerProperty
{
public:
    explicit TrackerString(std::string value = std::string())
        : TrackerProperty(kTrackerString), value(std::move(value))
    {
    }

    int Count() const override { return 0; }
    void Reset() override { value.clear(); }
    std::string ToString() const override { return value; }
    const char* GetSeparator() const override { return GetShortSeparator(); }

    const std::string& Get() const { return value; }
    void Set(const std::string& newValue) { value = newValue; }

private:
    std::string value;
};

// A list of values in the order pushed; the element type and the kind tell
// the lists apart.
template <class T, int Kind>
class TrackerList : public TrackerProperty
{
public:
    TrackerList() : TrackerProperty(Kind) {}

    int Count() const override { return static_cast<int>(values.size()); }
    void Reset() override { values.clear(); }

    void Push(const T& value) { values.push_back(value); }
    // Null past the end.
    const T* Get(unsigned index) const { return index < values.size() ? &values[index] : nullptr; }
    const std::vector<T>& GetValues() const { return values; }

private:
    std::vector<T> values;
};

// Elements joined by ", ".
class TrackerIntList : public TrackerList<int, kTrackerIntList>
{
public:
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetShortSeparator(); }
};

// Elements joined by ", ".
class TrackerRealList : public TrackerList<float, kTrackerRealList>
{
public:
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetShortSeparator(); }
};

// Every element followed by a line feed, the last too.
class TrackerStringList : public TrackerList<std::string, kTrackerStringList>
{
public:
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetBlockSeparator(); }
};

// What the statistics keep of one item.
struct TrackerItemInfoS
{
    std::string baseName;
    std::string prefixName;
    std::string suffixName;
    std::string createdBy;
    std::string regionName;
    int level = 0;

    // The item's block of lines: the ones with nothing to say are left out.
    std::string ToString() const;
};

// The items' blocks one after another.
class TrackerItemInfoList : public TrackerList<TrackerItemInfoS, kTrackerItemInfoList>
{
public:
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetBlockSeparator(); }
};

// A tally of texts in the order first seen.
class TrackerStringCounter : public TrackerProperty
{
public:
    using Entry = std::pair<std::string, int>;

    TrackerStringCounter() : TrackerProperty(kTrackerStringCounter) {}

    int Count() const override { return static_cast<int>(entries.size()); }
    void Reset() override { entries.clear(); }
    // Per entry the text, ", ", the count and a line feed.
    std::string ToString() const override;
    const char* GetSeparator() const override { return GetBlockSeparator(); }

    // Counts the text once more, adding it with 1 when new.
    void Add(const std::string& text);
    const std::vector<Entry>& GetEntries() const { return entries; }

private:
    std::vector<Entry> entries;
};

} // namespace GAME
