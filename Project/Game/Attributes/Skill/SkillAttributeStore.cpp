/*
 * Owns a list of polymorphic skill attributes and passes each request on to them in list order.
 * LoadAll is the way in for records: it empties the list, builds the five kinds through LoadOne
 * and stores those that found something. The borrowed generator has to be set before loading if
 * affix values are to be jittered, since LoadOne hands it to the affix loads.
 */
#include "Game/Attributes/Skill/SkillAttributeStore.h"

#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"

namespace GAME {

// Clone keeps the concrete class of each attribute. Both stores then draw from the same generator,
// so a draw through one moves the sequence for the other.
SkillAttributeStore::SkillAttributeStore(const SkillAttributeStore& other) : randomGen(other.randomGen)
{
    for (const auto& attribute : other.attributes)
        attributes.push_back(attribute->Clone());
}

SkillAttributeStore& SkillAttributeStore::operator=(const SkillAttributeStore& other)
{
    if (this == &other)
        return *this;
    // The clones are finished before the old list is replaced, so an exception while copying
    // leaves this store as it was.
    std::vector<std::unique_ptr<SkillAttribute>> copies;
    for (const auto& attribute : other.attributes)
        copies.push_back(attribute->Clone());
    attributes = std::move(copies);
    randomGen = other.randomGen;
    return *this;
}

void SkillAttributeStore::CreateText(std::vector<std::u16string>& lines, unsigned level) const
{
    for (const auto& attribute : attributes)
        attribute->CreateText(level, lines);
}

void SkillAttributeStore::CreateNextText(std::vector<std::u16string>& lines, unsigned level,
                                         unsigned nextLevel) const
{
    for (const auto& attribute : attributes)
        attribute->CreateNextText(level, nextLevel, lines);
}

void SkillAttributeStore::AddToStore(SkillAttribute* attribute)
{
    if (attribute != nullptr)
        attributes.emplace_back(attribute);
}

void SkillAttributeStore::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const
{
    for (const auto& attribute : attributes)
        attribute->AddToAccumulator(accumulator, level);
}

void SkillAttributeStore::AddJitter(float percent)
{
    if (percent <= 0.0f || randomGen == nullptr)
        return;
    for (const auto& attribute : attributes)
        attribute->AddJitter(percent, randomGen);
}

void SkillAttributeStore::ScaleAttributes(float percent)
{
    for (const auto& attribute : attributes)
        attribute->ScaleAttribute(percent);
}

void SkillAttributeStore::GetCostInfo(CostInfo_SkillAttributes& info) const
{
    for (const auto& attribute : attributes)
        attribute->GetCostInfo(info);
}

std::size_t SkillAttributeStore::CalculateAllocatedMemory() const
{
    // Capacity, not size, is counted because reserved slots take memory too. The sizeof below
    // measures the base class, which fits as the derived attributes add no fields.
    std::size_t total = attributes.capacity() * sizeof(attributes[0]);
    for (const auto& attribute : attributes)
        total += sizeof(*attribute) + attribute->CalculateAllocatedMemory();
    return total;
}

namespace {

template <class T>
std::unique_ptr<SkillAttribute> LoadOne(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                                        RandomUniform* generator)
{
    auto attribute = std::make_unique<T>();
    attribute->LoadBaseTable(base);
    if (prefix != nullptr)
        attribute->LoadPrefixTable(*prefix, generator);
    if (suffix != nullptr)
        attribute->LoadSuffixTable(*suffix, generator);
    // Tested after the affixes, so an attribute absent from the base record still survives when a
    // prefix or suffix supplies it.
    if (!attribute->IsNotEmpty())
        return nullptr;
    return attribute;
}

} // namespace

void SkillAttributeStore::LoadAll(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix)
{
    Clear();
    // A braced list is evaluated left to right, so the generator's draws happen in this order.
    // Reordering the entries would change the jitter a given seed produces, as well as the order
    // of the text lines.
    std::unique_ptr<SkillAttribute> loaded[] = {
        LoadOne<SkillAttributeVal_CooldownReduction>(base, prefix, suffix, randomGen),
        LoadOne<SkillAttributeVal_ManaCostReduction>(base, prefix, suffix, randomGen),
        LoadOne<SkillAttributeVal_ProjectileSpeedModifier>(base, prefix, suffix, randomGen),
        LoadOne<SkillAttributeMod_CooldownReduction>(base, prefix, suffix, randomGen),
        LoadOne<SkillAttributeMod_ManaCostReduction>(base, prefix, suffix, randomGen),
    };
    // An attribute that came back empty is a null pointer here, which AddToStore drops.
    for (auto& attribute : loaded)
        AddToStore(attribute.release());
}

} // namespace GAME
