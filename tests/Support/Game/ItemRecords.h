#pragma once

#include <set>
#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// Item records with the keys the item classes read, written through the
// test's record writer (mounted by the next Mount). Each kind has a path of
// its own; extra fields replace the standard ones of the same key. The first
// record written for a path is the one kept: write a changed record before
// All().
class ItemRecords
{
public:
    using Fields = std::vector<GameRecordWriter::Field>;

    static constexpr const char* kSword = "Records/Items/Sword.dbr";
    static constexpr const char* kShield = "Records/Items/Shield.dbr";
    static constexpr const char* kHelm = "Records/Items/Helm.dbr";
    static constexpr const char* kBodyArmor = "Records/Items/BodyArmor.dbr";
    static constexpr const char* kRing = "Records/Items/Ring.dbr";
    static constexpr const char* kAmulet = "Records/Items/Amulet.dbr";
    static constexpr const char* kVestment = "Records/Items/Vestment.dbr";
    static constexpr const char* kPrefix = "Records/Items/Prefix_Strong.dbr";
    static constexpr const char* kSuffix = "Records/Items/Suffix_OfTheBear.dbr";
    static constexpr const char* kItemCost = "Records/Game/ItemCost.dbr";
    static constexpr const char* kSet = "Records/Items/Set_Twins.dbr";
    static constexpr const char* kSetMemberA = "Records/Items/TwinRingA.dbr";
    static constexpr const char* kSetMemberB = "Records/Items/TwinRingB.dbr";

    explicit ItemRecords(GameRecordWriter& writer) : writer(writer) {}

    // Any item record: "Class" and then the fields.
    void Item(const std::string& path, const std::string& className, const Fields& fields = {});

    // A one-handed sword: damage 10-20, +5 strength, level 3 by its record.
    void Sword(const Fields& extra = {}, const std::string& path = kSword);
    // A shield blocking 30 % of 50 damage for 1.5 s.
    void Shield(const Fields& extra = {}, const std::string& path = kShield);
    void Helm(const Fields& extra = {}, const std::string& path = kHelm);
    // Body armour with a mesh triple for every body type.
    void BodyArmor(const Fields& extra = {}, const std::string& path = kBodyArmor);
    // A ring giving +10 life.
    void Ring(const Fields& extra = {}, const std::string& path = kRing);
    void Amulet(const Fields& extra = {}, const std::string& path = kAmulet);
    // A vestment with male, female and native mesh triples.
    void Vestment(const Fields& extra = {}, const std::string& path = kVestment);

    // A prefix adding 8 strength (jitter 0) at cost 100, scale 10 %, level 6.
    void Prefix(const Fields& extra = {}, const std::string& path = kPrefix);
    // A suffix adding 20 life at cost 50, scale 5 %, level 4.
    void Suffix(const Fields& extra = {}, const std::string& path = kSuffix);

    // The item-cost record; equations not given are empty. Default equations
    // for the sword are written by DefaultEquations.
    void ItemCost(const Fields& equations = {}, const std::string& path = kItemCost);
    static Fields DefaultEquations();

    // A two-member set of rings with a strength bonus at two members.
    void TwoMemberSet();

    // Every record above with its defaults.
    void All();

private:
    void Write(const std::string& path, const Fields& fields);

    GameRecordWriter& writer;
    std::set<std::string> written;
};

} // namespace GAME
