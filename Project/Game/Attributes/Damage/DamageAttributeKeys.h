/*
 * Builds each family member's record keys at compile time by joining adjacent string literals, so
 * Stem and X must be literals themselves. The key macros expand to a flat list that
 * GAME_DAMAGE_ATTRIBUTE takes through its variadic part to initialise a static
 * DamageAttributeKeys, whose address goes to the kind's constructor. Initialisation is by
 * position, so each list must keep the field order of that struct: four names, then four value
 * slots, with null in the unused ones.
 */
#pragma once

// The record-key patterns of the damage and retaliation families: chance,
// XOR, global, display tag, then the value keys of the kind. Stem is the
// family's key prefix ("offensive", "offensiveBase", "offensiveSlow",
// "retaliation", "retaliationSlow"), X the member's key stem.
#define GAME_ATTRIBUTE_ABS_KEYS(Stem, X, Display)                                                              \
    Stem X "Chance", Stem X "XOR", Stem X "Global", Display,                                                  \
    {                                                                                                          \
        Stem X "Min", Stem X "Max", nullptr, nullptr                                                          \
    }
// Only the chance key gets the "Modifier" infix. With "offensive" and "Fire" it is
// "offensiveFireModifierChance", while the flag key stays "offensiveFireXOR", so an amount and a
// modifier with the same stems read the same group flags.
#define GAME_ATTRIBUTE_MOD_KEYS(Stem, X, Display)                                                              \
    Stem X "ModifierChance", Stem X "XOR", Stem X "Global", Display,                                          \
    {                                                                                                          \
        Stem X "Modifier", nullptr, nullptr, nullptr                                                          \
    }
// Fills all four value slots; the duration pair must sit in slots 2 and 3, where
// DamageAttributeDur looks for it.
#define GAME_ATTRIBUTE_DUR_KEYS(Stem, X, Display)                                                              \
    Stem X "Chance", Stem X "XOR", Stem X "Global", Display,                                                  \
    {                                                                                                          \
        Stem X "Min", Stem X "Max", Stem X "DurationMin", Stem X "DurationMax"                               \
    }
// Slot 1 holds the duration modifier here, not a maximum, so this list suits DamageAttributeDurMod
// and not the amount kinds. One chance key covers both modifiers.
#define GAME_ATTRIBUTE_DURMOD_KEYS(Stem, X, Display)                                                           \
    Stem X "ModifierChance", Stem X "XOR", Stem X "Global", Display,                                          \
    {                                                                                                          \
        Stem X "Modifier", Stem X "DurationModifier", nullptr, nullptr                                        \
    }

// One member: a class of the kind with its type and keys.
#define GAME_DAMAGE_ATTRIBUTE(Class, Kind, Type, ...)                                                          \
    class Class : public Kind                                                                                 \
    {                                                                                                         \
    public:                                                                                                   \
        Class() : Kind(CombatAttributeType_##Type, kKeys) {}                                                \
                                                                                                              \
    private:                                                                                                  \
        static constexpr DamageAttributeKeys kKeys{__VA_ARGS__};                                              \
    };
