#pragma once

#include <memory>
#include <vector>

#include "Game/Attributes/Damage/DamageAttribute.h"

namespace GAME {

// The damage attributes of one item with its affixes, one skill or one
// attribute pak: always-on attributes rolling their own chances, and two
// groups sharing one group roll, where every AND member applies and one XOR
// member is picked by the weight of its chance.
class DamageAttributeStore
{
public:
    DamageAttributeStore() = default;
    virtual ~DamageAttributeStore() = default;
    // A store owns its attributes; it is not copied.
    DamageAttributeStore(const DamageAttributeStore&) = delete;
    DamageAttributeStore& operator=(const DamageAttributeStore&) = delete;

    virtual void CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                            unsigned level) const;
    virtual void CreateNextText(DamageAttributeLines& list1, DamageAttributeLines& list2, DamageAttributeLines& list3,
                                unsigned level, unsigned nextLevel) const;
    // Each takes ownership; null is ignored.
    virtual void AddGlobalXorAttribute(DamageAttribute* attribute);
    virtual void AddGlobalAndAttribute(DamageAttribute* attribute);
    virtual void AddAttribute(DamageAttribute* attribute);
    virtual void AddDamageToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const;
    virtual void AddModifierToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level) const;
    virtual void ScaleAttributes(float percent);
    virtual void GetCostInfo(CostInfo_DamageAttributes& info) const;

    // The group chances stay as read.
    void Clear();
    // Used only while loading, for jitter; not owned.
    RandomUniform* GetRandomGen() const { return randomGen; }
    void SetRandomGen(RandomUniform* random) { randomGen = random; }

    const std::vector<std::unique_ptr<DamageAttribute>>& GetXorAttributes() const { return xorAttributes; }
    const std::vector<std::unique_ptr<DamageAttribute>>& GetAndAttributes() const { return andAttributes; }
    const std::vector<std::unique_ptr<DamageAttribute>>& GetAttributes() const { return attributes; }
    // The group chance of a level: the item's own list, overridden at
    // level 1 by a positive prefix chance and then a positive suffix chance.
    float GetGlobalChance(unsigned level) const;

protected:
    void SetGlobalChance(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix);
    // The record's list only while the store has none; an affix's chance
    // whenever the affix is given.
    void LoadGlobalChance(const char* key, const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix);
    // One attribute of the class from the record and one from each affix.
    template <class T>
    void LoadAttribute(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent);
    // The classes in order, each as LoadAttribute.
    template <class... T>
    void LoadAttributes(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent)
    {
        (LoadAttribute<T>(table, prefix, suffix, jitterPercent), ...);
    }

private:
    // Calls add for every attribute that applies in one attack.
    template <class Add>
    void Apply(CombatAttributeAccumulator& accumulator, unsigned level, Add add) const;
    void GroupText(const std::vector<std::unique_ptr<DamageAttribute>>& group, const char* percentTag,
                   const char* wholeTag, float chance, DamageAttributeLines& list2, unsigned level, unsigned nextLevel,
                   bool next) const;

    std::vector<std::unique_ptr<DamageAttribute>> xorAttributes;
    std::vector<std::unique_ptr<DamageAttribute>> andAttributes;
    std::vector<std::unique_ptr<DamageAttribute>> attributes;
    RandomUniform* randomGen = nullptr;
    std::vector<float> globalChances;
    float prefixGlobalChance = 0.0f;
    float suffixGlobalChance = 0.0f;
};

template <class T>
void DamageAttributeStore::LoadAttribute(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
                                         float jitterPercent)
{
    // A loaded attribute already belongs to the store.
    LoadWithAffixes(table, prefix, suffix, jitterPercent, [this](const LoadTable& record, float jitter) {
        auto* attribute = new T();
        if (attribute->LoadFromTable(*this, record))
            attribute->AddJitter(jitter, randomGen);
        else
            delete attribute;
    });
}

class DamageAttributeStore_Equipment : public DamageAttributeStore
{
public:
    // Armour has physical damage only through its attributes, no base damage.
    virtual void Load(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, bool armor);
};

class DamageAttributeStore_Skill : public DamageAttributeStore
{
public:
    virtual void Load(const LoadTable& table);
};

} // namespace GAME
