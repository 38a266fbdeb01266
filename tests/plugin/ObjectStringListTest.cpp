/*
 * Checks a list that pairs names with objects. A search ignores letter case and gives the first
 * match or -1, duplicate and empty names are accepted, and the objects stay the property of the
 * caller. The list also carries a lock that its holder may take again, and a bad index must raise
 * EListError without leaving that lock held.
 */
#include "plugin/untObjectStringList.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// Reports its life through a flag outside itself, which can still be read once the object is gone.
struct Probe : TObject {
    explicit Probe(bool* alive) : Alive(alive) { *Alive = true; }
    ~Probe() override { *Alive = false; }
    bool* Alive;
};

class ObjectStringListTest : public ::testing::Test {
protected:
    std::unique_ptr<TObjectStringList, TFree> List{Create<TObjectStringList>()};
    // Members of the fixture, not heap objects, so the list must not free them.
    TObject A, B;
};

TEST_F(ObjectStringListTest, EmptyListFindsNothing)
{
    for (const char* name : {"", "Def", "def"})
        EXPECT_EQ(List->FindIndex(name), -1) << name;
}

TEST_F(ObjectStringListTest, NamesMatchWithoutRegardToCase)
{
    List->AddNamed("Other", &B);
    ASSERT_EQ(List->AddNamed("Def", &A), 1);
    for (const char* name : {"Def", "DEF", "def", "dEf"})
        EXPECT_EQ(List->FindIndex(name), 1) << name;
    EXPECT_EQ(List->FindIndex("De"), -1);
}

TEST_F(ObjectStringListTest, DuplicateAndEmptyNamesAreAccepted)
{
    EXPECT_EQ(List->AddNamed("Def", &A), 0);
    EXPECT_EQ(List->AddNamed("DEF", &B), 1);
    EXPECT_EQ(List->AddNamed("", nullptr), 2);
    EXPECT_EQ(List->FindIndex("def"), 0);
    EXPECT_EQ(List->FindIndex(""), 2);

    // Removing entry 0 moves "DEF" from 1 to 0, so the same search now leads to the second object.
    List->DeleteAt(0);
    EXPECT_EQ(List->FindIndex("def"), 0);
    EXPECT_EQ(List->ObjectAt(0), &B);
}

TEST_F(ObjectStringListTest, NeitherDeletingNorDestroyingFreesObjects)
{
    bool firstAlive = false, secondAlive = false;
    std::unique_ptr<Probe> first(new Probe(&firstAlive)), second(new Probe(&secondAlive));
    List->AddNamed("a", first.get());
    List->AddNamed("b", second.get());
    List->DeleteAt(0);
    EXPECT_TRUE(firstAlive);
    List.reset();
    EXPECT_TRUE(secondAlive);
}

TEST_F(ObjectStringListTest, IndexErrorLeavesListUnchangedAndUnlocked)
{
    List->AddNamed("Def", &A);
    // With one entry only index 0 is valid; 1 is the first index past the end.
    for (int index : {-1, 1, 100}) {
        EXPECT_THROW(List->ObjectAt(index), EListError) << index;
        EXPECT_THROW(List->DeleteAt(index), EListError) << index;
    }
    EXPECT_EQ(List->Count(), 1);

    // Another thread must get the lock right away.
    auto added = std::async(std::launch::async, [this] { return List->AddNamed("Next", &B); });
    ASSERT_EQ(added.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(added.get(), 1);
}

TEST_F(ObjectStringListTest, LockIsReentrantForItsHolder)
{
    List->Lock();
    // Both calls run while this thread holds the lock, so no other thread can add the name between
    // the search and the insert. A lock that is not reentrant would hang here.
    if (List->FindIndex("Def") < 0)
        List->AddNamed("Def", &A);
    List->Unlock();
    EXPECT_EQ(List->ObjectAt(0), &A);
}

} // namespace
