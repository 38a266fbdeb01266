/*
 * Checks the component base classes: the class records behind T_CLASS, creation through Create and
 * CreateComponent, ownership, free notifications and the Format function. TProbe keeps a trace of
 * its own life: its destructor writes to the vector behind gLog, and each removal it is told of
 * goes into its Removed list. The tests then compare these traces for order and count. gLog is
 * null except while the ownership test points it at a local vector.
 */
#include "platform/core/Component.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string>* gLog = nullptr;

class TProbe : public TComponent {
    T_CLASS(TProbe, TComponent)
public:
    using TComponent::TComponent;
    // Name() can still be read here, because the base part of the object is destroyed after this
    // body.
    ~TProbe() override { if (gLog) gLog->push_back("free " + Name()); }
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove)
            Removed.push_back(c);
    }
};
T_CLASS_IMPL(TProbe)

class TFailing : public TComponent {
    T_CLASS(TFailing, TComponent)
public:
    using TComponent::TComponent;
    void AfterConstruction() override { throw Exception("refused"); }
};
T_CLASS_IMPL(TFailing)

TEST(ClassRecord, WalksAncestorsUpToTObject)
{
    TClass c = TProbe::StaticClass();
    std::vector<std::string> names;
    for (; c; c = c->Parent)
        names.push_back(c->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TProbe", "TComponent", "TPersistent", "TObject"}));
    EXPECT_TRUE(TProbe::StaticClass()->InheritsFrom(TPersistent::StaticClass()));
    EXPECT_FALSE(TPersistent::StaticClass()->InheritsFrom(TComponent::StaticClass()));
    // A null Construct entry goes with a class that cannot be made by record; the next test
    // expects CreateComponent to throw for it.
    EXPECT_EQ(TPersistent::StaticClass()->Construct, nullptr);
}

TEST(ClassRecord, VirtualConstructorMakesTheMostDerivedClass)
{
    TProbe owner(nullptr);
    TComponent* made = CreateComponent(TProbe::StaticClass(), &owner);
    EXPECT_EQ(made->ClassName(), "TProbe");
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_THROW(CreateComponent(TPersistent::StaticClass(), &owner), Exception);
}

TEST(Component, OwnerFreesOwnedLastFirst)
{
    std::vector<std::string> log;
    gLog = &log;
    {
        TProbe owner(nullptr);
        owner.SetName("owner");
        for (const char* n : {"a", "b", "c"})
            Create<TProbe>(&owner)->SetName(n);
        EXPECT_EQ(owner.ComponentCount(), 3);
        EXPECT_EQ(owner.FindComponent("B")->Name(), "b");
    }
    // Cleared before log goes out of scope, so that no later TProbe destructor writes to a dead
    // vector.
    gLog = nullptr;
    // The owner's own destructor body runs first, as in any class hierarchy; its
    // base part then frees the owned components, the last one first.
    EXPECT_EQ(log, (std::vector<std::string>{"free owner", "free c", "free b", "free a"}));
}

TEST(Component, FreeNotificationReachesTheTargetOnce)
{
    TProbe watcher(nullptr);
    auto* watched = Create<TProbe>(nullptr);
    watched->FreeNotification(&watcher);
    watched->FreeNotification(&watcher);
    TObject::Free(watched);
    ASSERT_EQ(watcher.Removed.size(), 1u);
    EXPECT_EQ(watcher.Removed[0], watched);
}

TEST(Component, FreeSetsDestroyingBeforeTheDestructors)
{
    struct TSeen : TProbe {
        using TProbe::TProbe;
        bool* seen = nullptr;
        // The most derived destructor body runs before any base destructor, so a true flag here
        // must have been set by Free before destruction began.
        ~TSeen() override { *seen = HasState(csDestroying); }
    };
    bool seen = false;
    auto* c = new TSeen(nullptr);
    c->seen = &seen;
    TObject::Free(c);
    EXPECT_TRUE(seen);
}

TEST(Component, FailedAfterConstructionLeavesNothingOwned)
{
    TProbe owner(nullptr);
    // The owner has already been passed in when AfterConstruction throws, so the count below shows
    // that no half-made component stays in its list.
    EXPECT_THROW(Create<TFailing>(&owner), Exception);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(FormatText, FillsArgumentsInOrder)
{
    EXPECT_EQ(Format("类%s没有进行注册或不存在！", {""}), "类没有进行注册或不存在！");
    EXPECT_EQ(Format("没有指定%S属性值！", {"TreeView"}), "没有指定TreeView属性值！");
    EXPECT_EQ(Format("%d%% of %s", {50, "x"}), "50% of x");
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
}

} // namespace
