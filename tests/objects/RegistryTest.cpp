// The class registry: growth and shrinking, lookups that always end, creation by class name.
#include "VrClassRecord.h"
#include "VrObject.h"
#include "VrTestWatchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A lookup that never meets an empty slot spins for ever: end the run instead of hanging it.
class RegistryTest : public testing::Test {
protected:
    void TearDown() override { records.clear(); }
    // Members are destroyed in reverse order, so the watchdog, declared first, outlives the
    // registry and the records.
    VrTestWatchdog watchdog{20};

    void add(const std::string& name)
    {
        // The record gets a bare character pointer. A string allocated on its own keeps its
        // address when the vector grows, whereas a short string stored directly in the vector
        // would move its characters.
        names.push_back(std::make_unique<std::string>(name));
        records.push_back(std::make_unique<VrClassRecord>(registry, names.back()->c_str(), nullptr, nullptr,
                                                          nullptr, 0, 0));
    }
    // Destroying the record takes it out of the registry. Its name stays in names, so after a
    // removal the indexes of the two vectors no longer match.
    void removeAt(size_t index) { records.erase(records.begin() + long(index)); }

    // Declared before records, so that it still exists when leftover records are destroyed and
    // take themselves out.
    VrClassRecord::Registry registry;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<std::unique_ptr<VrClassRecord>> records;
};

TEST_F(RegistryTest, EmptyRegistryFindsNothing)
{
    EXPECT_EQ(registry.find("VrObject"), nullptr);
    EXPECT_EQ(registry.find(""), nullptr);
    // With no slots at all, find() has to answer without probing a table.
    EXPECT_EQ(registry.slotCount(), 0u);
}

TEST_F(RegistryTest, UnknownNameEndsAtEverySize)
{
    for (int i = 0; i < 20; i++) {
        add("Class" + std::to_string(i));
        EXPECT_EQ(registry.find("nope"), nullptr) << "with " << i + 1 << " records";
        // "Class" is the beginning of every stored name, so a match on the prefix alone would show
        // here.
        EXPECT_EQ(registry.find("Class"), nullptr);
        // At least half of the slots stay free of records, which leaves a search for an unknown
        // name an empty slot to stop at.
        EXPECT_GE(registry.slotCount(), 2 * registry.count());
    }
}

TEST_F(RegistryTest, TableGrowsAndShrinksByPowersOfTwo)
{
    // Each size is the smallest power of two that is at least twice the count: 3 records need 6
    // and get 8, 5 need 10 and get 16, 9 need 18 and get 32.
    const uint32_t slotsAfterAdding[] = {2, 4, 8, 8, 16, 16, 16, 16, 32};
    for (uint32_t i = 0; i < std::size(slotsAfterAdding); i++) {
        add("Grow" + std::to_string(i));
        EXPECT_EQ(registry.count(), i + 1);
        EXPECT_EQ(registry.slotCount(), slotsAfterAdding[i]) << "after " << i + 1 << " records";
    }
    // The table halves once it has four slots per record, and goes when the last record does.
    const uint32_t slotsAfterRemoving[] = {16, 16, 16, 16, 8, 8, 4, 2, 0};
    // Starting from 9 records in 32 slots, the first removal leaves 8, and 32 is four times 8, so
    // the table halves to 16. It stays there for 7, 6 and 5 records and halves again at 4.
    for (uint32_t i = 0; i < std::size(slotsAfterRemoving); i++) {
        removeAt(0);
        EXPECT_EQ(registry.slotCount(), slotsAfterRemoving[i]) << "with " << registry.count() << " records";
    }
    EXPECT_EQ(registry.count(), 0u);
}

// Removals leave tombstones that insertion does not reuse; churn at a steady count used to fill
// every empty slot of the table.
TEST_F(RegistryTest, ChurnNeverFillsTheTable)
{
    for (int i = 0; i < 4; i++)
        add("Steady" + std::to_string(i));
    for (int round = 0; round < 200; round++) {
        // The oldest record leaves and a new one enters, so the count is back at four after each
        // round while the removals add up.
        removeAt(0);
        add("Churn" + std::to_string(round));
        // An absent name is the hard case: the search can end only at an empty slot, never at a
        // match.
        ASSERT_EQ(registry.find("absent"), nullptr) << "round " << round;
    }
    // Removal takes from the front, so the four records left are the last four added, Churn196 to
    // Churn199.
    for (int round = 196; round < 200; round++) {
        const std::string name = "Churn" + std::to_string(round);
        EXPECT_NE(registry.find(name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(registry.find("Steady0"), nullptr);
}

TEST_F(RegistryTest, ThousandRecordsAllFoundThenAllGone)
{
    for (int i = 0; i < 1000; i++)
        add("Many" + std::to_string(i));
    for (int i = 0; i < 1000; i++) {
        const std::string name = "Many" + std::to_string(i);
        const VrClassRecord* found = registry.find(name.c_str());
        ASSERT_NE(found, nullptr) << name;
        // Nothing has been removed yet, so index i still belongs to the record named with i.
        EXPECT_EQ(found, records[size_t(i)].get());
    }
    EXPECT_EQ(registry.find("Many1000"), nullptr);
    size_t visited = 0;
    registry.forEach([&](const VrClassRecord&) { visited++; });
    EXPECT_EQ(visited, 1000u);

    // Remove every other one first, so lookups walk past tombstones.
    for (size_t i = records.size(); i-- > 0;)
        if (i % 2 == 1)
            removeAt(i);
    // The removal ran from the back, where each erase shifts only indexes already dealt with, so
    // exactly the odd-numbered names are gone.
    for (int i = 0; i < 1000; i++) {
        const std::string name = "Many" + std::to_string(i);
        EXPECT_EQ(registry.find(name.c_str()) != nullptr, i % 2 == 0) << name;
    }
    records.clear();
    EXPECT_EQ(registry.count(), 0u);
    EXPECT_EQ(registry.slotCount(), 0u);
    EXPECT_EQ(registry.find("Many0"), nullptr);
}

TEST_F(RegistryTest, NamesMatchByteForByte)
{
    add("VrWindow");
    EXPECT_NE(registry.find("VrWindow"), nullptr);
    EXPECT_EQ(registry.find("vrwindow"), nullptr);
    EXPECT_EQ(registry.find("VrWindow "), nullptr);
    EXPECT_EQ(registry.find("VrWindo"), nullptr);
    // The escape ends at V, which is not a hex digit. Its byte is negative where char is signed,
    // so hashing must cope with such values too.
    EXPECT_EQ(registry.find("\xE9VrWindow"), nullptr);
}

// Classes of this program and of the library, registered at static construction.
class RegistryAbstract : public VrObject {
    VR_DECLARE(RegistryAbstract)
public:
    // Being pure, this function keeps the class abstract, so its record can be looked up but
    // cannot make an instance.
    virtual int kind() const = 0;
};
VR_IMPLEMENT(RegistryAbstract, VrObject)

class RegistryConcrete : public RegistryAbstract {
    VR_DECLARE(RegistryConcrete)
public:
    int kind() const override { return 1; }

private:
    // Only the factory makes one by default, as for classes that are built with arguments.
    RegistryConcrete() = default;
};
VR_IMPLEMENT(RegistryConcrete, RegistryAbstract)

TEST(ProcessRegistry, FindsTheClassesOfTheProgram)
{
    EXPECT_EQ(VrClassRecord::findClass("VrObject"), &VrObject::metaClass);
    EXPECT_EQ(VrClassRecord::findClass("RegistryConcrete"), &RegistryConcrete::metaClass);
    EXPECT_EQ(VrClassRecord::findClass("RegistryNothing"), nullptr);
    EXPECT_TRUE(RegistryAbstract::metaClass.isAbstract());
    EXPECT_FALSE(RegistryConcrete::metaClass.isAbstract());

    // The default constructor is private, so this also shows that the class's own factory can
    // reach it.
    VrObject* made = VrClassRecord::findClass("RegistryConcrete")->newInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "RegistryConcrete");
    EXPECT_EQ(static_cast<RegistryAbstract*>(made)->kind(), 1);
    // The caller owns what newInstance() returns.
    delete made;
}

TEST(ProcessRegistry, EveryRegisteredClassIsCreatedByName)
{
    std::vector<const VrClassRecord*> all;
    VrClassRecord::registry().forEach([&](const VrClassRecord& record) { all.push_back(&record); });
    // VrObject and the two classes above make three; without this check an empty registry would
    // pass the loop untested.
    ASSERT_GE(all.size(), 3u);

    std::set<std::string> seen;
    for (const VrClassRecord* record : all) {
        EXPECT_TRUE(seen.insert(record->name()).second) << "two classes named " << record->name();
        // If two classes shared a name, find() could answer only one of them, and the other would
        // fail here.
        EXPECT_EQ(VrClassRecord::findClass(record->name()), record) << record->name();
        EXPECT_TRUE(record->derivesFrom(&VrObject::metaClass)) << record->name();
        // Abstract classes have no instance and singletons must not get a second one, so for these
        // only the checks on name and ancestry apply.
        if (record->isAbstract() || record->isSingleton())
            continue;
        // The smart pointer frees the object even when an assertion below leaves the test early.
        std::unique_ptr<VrObject> made(record->newInstance());
        ASSERT_NE(made, nullptr) << record->name();
        EXPECT_EQ(made->classRecord(), record) << record->name();
        EXPECT_STREQ(made->className(), record->name());
        EXPECT_TRUE(made->inheritsFrom(record));
    }
}

TEST(ProcessRegistryDeathTest, AbstractClassHasNoInstance)
{
    // The statement runs in a child process, so its abort does not end the test run; the text is
    // matched against what the child writes to standard error.
    EXPECT_DEATH(RegistryAbstract::metaClass.newInstance(),
                 "VrClassRecord::newInstance: class RegistryAbstract is abstract");
}

} // namespace
