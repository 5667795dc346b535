#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Object.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

class BinaryReader;
class GraphicsAnim;
class GraphicsMesh;
class GraphicsShader2;
class GraphicsTexture;
class Resource;

// A record: named fields read through getters that never fail. A missing field, a value of
// the wrong type or one that does not convert answers the caller's default.
//
// This class holds a text record (".dbr": entries "key,value," with ';' between array
// elements), keeping every value as text and converting it on each read. Numbers are read as
// a scan with " %d " or " %f " reads them in the "C" locale, whatever the process locale:
// blanks, a sign, then the number, any text after it ignored; reals also in hexadecimal and
// as "inf" or "nan". An integer beyond the int range reads as the nearest limit.
// LoadTableBinary holds the binary records of the record database behind the same getters.
//
// A table is filled once and then only read; every getter takes the table's lock, so one
// table may be read from several threads.
class LoadTable
{
public:
    LoadTable();
    virtual ~LoadTable();

    LoadTable(const LoadTable&) = delete;
    LoadTable& operator=(const LoadTable&) = delete;

    // Reads a binary record; a text table has none and reads nothing.
    virtual void Deserialize(BinaryReader& reader);
    // Reads a text record: key tokens each followed by the text between the next two commas.
    // The first occurrence of a key wins.
    virtual void Deserialize(BasicTextParser<char>& parser);
    // Writes the text form, one "key,value," line per field in key order.
    virtual void Serialize(std::FILE* file) const;

    // The value's characters; an empty value answers the default. Valid while the table lives.
    virtual const char* GetValue(const char* name, const char* defaultValue) const;
    virtual const char* GetValue(const std::string& name, const char* defaultValue) const;
    virtual int GetInt(const char* name, int defaultValue) const;
    virtual int GetInt(const std::string& name, int defaultValue) const;
    virtual float GetFloat(const char* name, float defaultValue) const;
    virtual float GetFloat(const std::string& name, float defaultValue) const;
    // A text value is read as an integer: non-zero is true.
    virtual bool GetBool(const char* name, bool defaultValue) const;
    virtual bool GetBool(const std::string& name, bool defaultValue) const;

    // Array forms. The vector forms empty the output first. By index, an index past the end
    // reads the last element.
    virtual void GetArrayInt(const char* name, std::vector<int>& values) const;
    virtual void GetArrayInt(const std::string& name, std::vector<int>& values) const;
    virtual int GetArrayInt(const char* name, unsigned index, int defaultValue) const;
    virtual int GetArrayInt(const std::string& name, unsigned index, int defaultValue) const;
    virtual void GetArrayReal(const char* name, std::vector<float>& values) const;
    virtual void GetArrayReal(const std::string& name, std::vector<float>& values) const;
    virtual float GetArrayReal(const char* name, unsigned index, float defaultValue) const;
    virtual float GetArrayReal(const std::string& name, unsigned index, float defaultValue) const;
    virtual void GetArrayValue(const char* name, std::vector<std::string>& values) const;
    virtual void GetArrayValue(const std::string& name, std::vector<std::string>& values) const;
    virtual std::string GetArrayValue(const char* name, unsigned index, const char* defaultValue) const;
    virtual std::string GetArrayValue(const std::string& name, unsigned index, const char* defaultValue) const;

    // The number of elements of a field; 0 when it is missing.
    virtual unsigned GetNumElementsForField(const char* name) const;
    virtual unsigned GetNumElementsForField(const std::string& name) const;

    // Booleans: in a text record each element read as an integer, non-zero true (with the
    // integer forms' rules: elements that do not convert are skipped, a lone 0 reads as no
    // array); in a binary record the values of a boolean field.
    virtual void GetArrayBool(const char* name, std::vector<bool>& values) const;
    virtual void GetArrayBool(const std::string& name, std::vector<bool>& values) const;
    virtual bool GetArrayBool(const char* name, unsigned index, bool defaultValue) const;
    virtual bool GetArrayBool(const std::string& name, unsigned index, bool defaultValue) const;

    // What a record holds: each field once, with the type its getters accept and its number
    // of elements. Text records hold text only; a binary field of an unknown type is left
    // out.
    enum class FieldType { Integer, Real, Text, Boolean };
    struct FieldInfo
    {
        std::string name;
        FieldType type = FieldType::Text;
        unsigned count = 0;

        bool operator==(const FieldInfo&) const = default;
    };
    // Text records in key order; binary records in the order of their bytes, a repeated
    // field once, as its getters read it (the last occurrence).
    virtual std::vector<FieldInfo> GetFields() const;

    // The Name of the field's text value.
    Name CreateName(const char* name) const;

    // A new object made from the record at the path through the object manager, which owns
    // it; null when it cannot be made.
    static Object* CreateObjectFromFile(const std::string& path);
    // The same for the record named by the field's value; null for an empty value.
    Object* CreateObjectFromProperty(const char* name) const;

    // The effect resource named by element `index` of the field, referenced through the
    // engine's effect resource manager; null for an empty value or without that manager.
    const Resource* LoadResourceEffect(const char* name, unsigned index) const;
    // The shader named by element `index` of the field, referenced through the graphics
    // engine; null for an empty value or without a graphics engine.
    GraphicsShader2* LoadShader2(const char* name, unsigned index = 0) const;

    // The texture named by element `index` of the field, referenced through
    // the engine's graphics engine (release it there); null for an empty
    // value or without a graphics engine.
    const GraphicsTexture* LoadTexture(const char* name, unsigned index = 0) const;
    // The same for a mesh and for an animation.
    const GraphicsMesh* LoadMesh(const char* name, unsigned index = 0) const;
    const GraphicsAnim* LoadAnimation(const char* name, unsigned index = 0) const;
    // The animation file itself; null for a null or empty name.
    static const GraphicsAnim* LoadAnimationFromFile(const char* fileName);

    // Typed forms: an object of another class is destroyed and null answered.
    template <class T>
    static T* CreateObjectFromFile(const std::string& path)
    {
        return KeepIf<T>(CreateObjectFromFile(path));
    }
    template <class T>
    T* CreateObjectFromProperty(const char* name) const
    {
        return KeepIf<T>(CreateObjectFromProperty(name));
    }

    // Appends the ';'-separated elements of a value. Each ';' ends an element, even an empty
    // one; the last element is appended only when it is not empty.
    static void MakeTokens(const std::string& value, std::vector<std::string>& tokens);

protected:
    mutable CriticalSection lock;

private:
    template <class T>
    static T* KeepIf(Object* object)
    {
        T* typed = DynamicCast<T>(object);
        if (object != nullptr && typed == nullptr)
            DestroyCreatedObject(object);
        return typed;
    }
    // Hands an unwanted new object back to the object manager for deferred deletion.
    static void DestroyCreatedObject(Object* object);

    // The value text of a field, or null.
    const std::string* Find(const char* name) const;

    std::map<std::string, std::string, std::less<>> fields;
};

} // namespace GAME
