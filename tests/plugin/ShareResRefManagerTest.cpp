/*
 * Checks the manager that keeps opened windows by class name. GetResRef returns the listed object
 * or creates one through the class registry, owned by the application, and runs the callbacks only
 * when asked to show. A listed component holds one reference on the manager, and OnReleased fires
 * when the count falls back to zero. The callbacks write to the shared Log, which the fixture
 * clears before each test. Failures are not thrown to the caller: they end up as messages in the
 * recording presenter.
 */
#include "plugin/untShareResRefManager.h"

#include "TestApplication.h"

#include "plugin/untClassRegist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TManagedA : public TComponent {
    T_CLASS(TManagedA, TComponent)
public:
    using TComponent::TComponent;
};

class TManagedB : public TComponent {
    T_CLASS(TManagedB, TComponent)
public:
    using TComponent::TComponent;
};

} // namespace

T_CLASS_IMPL(TManagedA)
T_CLASS_IMPL(TManagedB)

namespace {

// What the callbacks saw; they are plain procedure pointers.
struct CallLog {
    std::vector<std::string> Calls;
    // Handed to the manager through BeforeCreate's reference parameter; false calls the creation
    // off.
    bool Allow = true;
    bool ThrowAfterCreate = false;
    bool ListedWhenReleased = false;
    // The name that Released looks up; a test sets it before it frees the last window.
    std::string ReleasedClass;
};
CallLog Log;

void Released(TResRefManager* manager)
{
    Log.Calls.push_back("released");
    // Looks the class up from inside the callback, which shows whether the entry still stands at
    // the moment the count reaches zero.
    Log.ListedWhenReleased = manager->FindResRef(Log.ReleasedClass) != nullptr;
}
void BeforeCreate(TResRefManager*, const std::string& className, bool& allow)
{
    Log.Calls.push_back("before " + className);
    allow = Log.Allow;
}
void AfterCreate(TResRefManager*, TObject* object)
{
    Log.Calls.push_back("after " + object->ClassName());
    // The call is logged before the throw, so the log shows that the callback ran even when it
    // fails.
    if (Log.ThrowAfterCreate)
        throw Exception("show failed");
}
void ShowExisting(TResRefManager*, TObject* object)
{
    Log.Calls.push_back("existing " + object->ClassName());
}

class ShareResRefManagerTest : public TestApplication {
protected:
    ShareResRefManagerTest()
    {
        Log = {};
        // The registry has to exist before the classes can be registered in it.
        InitializeClassRegist();
        RegistClass(TManagedA::StaticClass());
        RegistClass(TManagedB::StaticClass());
        Manager->OnReleased = Released;
        Manager->OnBeforeCreate = BeforeCreate;
        Manager->OnAfterCreate = AfterCreate;
        Manager->OnShowExisting = ShowExisting;
    }
    // Members of a derived fixture are destroyed before those of its base, so left alone the
    // manager would go before the application. The resets force the opposite order.
    ~ShareResRefManagerTest() override
    {
        App.reset(); // frees the windows while the manager still listens
        Manager.reset();
        FinalizeClassRegist();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : Shown->History)
            texts.push_back(shown.Text);
        return texts;
    }

    std::unique_ptr<TResRefManager, TFree> Manager{Create<TResRefManager>(nullptr)};
};

TEST_F(ShareResRefManagerTest, OpenWindowIsShownAgainNotCreatedAgain)
{
    TObject* window = Manager->GetResRef("TManagedA", true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(As<TComponent>(window)->Owner(), App.get());
    // The request differs in letter case but reaches the same entry. With show it runs
    // OnShowExisting; the next request, without show, runs nothing, so the log holds a single
    // "existing" line.
    EXPECT_EQ(Manager->GetResRef("tmanageda", true), window);
    EXPECT_EQ(Manager->GetResRef("TMANAGEDA", false), window);
    EXPECT_EQ(App->ComponentCount(), 1);
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"before TManagedA", "after TManagedA",
                                                   "existing TManagedA"}));
    // Three requests leave one reference, since it is taken when the window is registered and not
    // per request.
    EXPECT_EQ(Manager->RefCount(), 1);
}

TEST_F(ShareResRefManagerTest, WithoutShowNoCallbackRuns)
{
    TObject* window = Manager->GetResRef("TManagedA", false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Manager->FindResRef("TManagedA"), window);
    EXPECT_TRUE(Log.Calls.empty());
}

TEST_F(ShareResRefManagerTest, UnknownNamesAreReportedAndOpenNothing)
{
    // "TManagedA2" extends a registered name and must not match it. The history is cleared on each
    // pass, so a size of 1 means one message per name.
    for (const char* name : {"", "TNoSuchWindow", "TManagedA2"}) {
        Shown->History.clear();
        EXPECT_EQ(Manager->GetResRef(name, true), nullptr);
        ASSERT_EQ(Shown->History.size(), 1u) << name;
        EXPECT_EQ(Shown->History[0].Text, std::string("类") + name + "没有进行注册或不存在！");
        EXPECT_EQ(Shown->History[0].Flags, -1);
    }
    EXPECT_EQ(App->ComponentCount(), 0);
    EXPECT_TRUE(Log.Calls.empty());
}

TEST_F(ShareResRefManagerTest, RefusedCreationReturnsNilSilently)
{
    Log.Allow = false;
    EXPECT_EQ(Manager->GetResRef("TManagedA", true), nullptr);
    EXPECT_EQ(App->ComponentCount(), 0);
    // A refusal by the callback is no error: nothing is shown, nothing is created and no reference
    // is taken.
    EXPECT_TRUE(Shown->History.empty());
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"before TManagedA"});
    EXPECT_EQ(Manager->RefCount(), 0);
}

TEST_F(ShareResRefManagerTest, RegisteredAncestorThatIsNoComponentShowsFactoryMessage)
{
    // TPersistent entered the registry as an ancestor of the test classes, so the lookup succeeds.
    // The failure comes one step later, from the factory, which is why the message differs from
    // that for an unknown name.
    EXPECT_EQ(Manager->GetResRef("TPersistent", true), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"创建对象失败！"});
    EXPECT_EQ(Manager->FindResRef("TPersistent"), nullptr);
}

TEST_F(ShareResRefManagerTest, FailingCallbackIsShownAndWindowStaysRegistered)
{
    // The callback fails when the window already exists and is listed, so the manager shows the
    // error and still returns the window.
    Log.ThrowAfterCreate = true;
    TObject* window = Manager->GetResRef("TManagedA", true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"show failed"});
    EXPECT_EQ(Manager->FindResRef("TManagedA"), window);
}

TEST_F(ShareResRefManagerTest, WindowBeingDestroyedIsNotReturned)
{
    auto* dying = As<TComponent>(Manager->GetResRef("TManagedA", false));
    ASSERT_NE(dying, nullptr);
    // The object is still in memory but already on its way out, so the next request has to create
    // another window instead of handing this one back.
    dying->BeforeDestruction(); // the first phase of its destruction
    TObject* fresh = Manager->GetResRef("TManagedA", false);
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(fresh, dying);
    // The dying window has not given up its reference yet, so it counts along with the fresh one.
    EXPECT_EQ(Manager->RefCount(), 2);
}

TEST_F(ShareResRefManagerTest, ReleasedOnceWhenTheLastWindowGoes)
{
    TObject* a = Manager->GetResRef("TManagedA", false);
    TObject* b = Manager->GetResRef("TManagedB", false);
    EXPECT_EQ(Manager->RefCount(), 2);

    TObject::Free(a);
    // One window is still open, so the count drops from 2 to 1 and OnReleased stays quiet.
    EXPECT_EQ(Manager->RefCount(), 1);
    EXPECT_EQ(Manager->FindResRef("TManagedA"), nullptr);
    EXPECT_TRUE(Log.Calls.empty());

    // Has to be set before the free, because OnReleased reads it while the free is running.
    Log.ReleasedClass = "TManagedB";
    TObject::Free(b);
    EXPECT_EQ(Manager->RefCount(), 0);
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"released"});
    EXPECT_TRUE(Log.ListedWhenReleased); // the reference goes before the entry
    EXPECT_EQ(Manager->FindResRef("TManagedB"), nullptr);

    // A fresh window counts from zero again.
    ASSERT_NE(Manager->GetResRef("TManagedB", false), nullptr);
    EXPECT_EQ(Manager->RefCount(), 1);
}

TEST_F(ShareResRefManagerTest, UnregisterReleasesTheReference)
{
    TObject* a = Manager->GetResRef("TManagedA", false);
    // An unknown name is ignored: no error, and the count stays at 1.
    Manager->UnregisterResRef("TNoSuchWindow");
    EXPECT_EQ(Manager->RefCount(), 1);
    // Drops the entry and its reference but does not free the window, which the test still has to
    // do itself.
    Manager->UnregisterResRef("tmanageda");
    EXPECT_EQ(Manager->RefCount(), 0);
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"released"});
    TObject::Free(a); // no longer watched: nothing more happens
    EXPECT_EQ(Log.Calls.size(), 1u);
}

TEST_F(ShareResRefManagerTest, NonComponentHoldsNoReferenceAndStaysUntilUnregistered)
{
    // Lives on the stack, so the manager must not free it.
    TObject plain;
    Manager->RegisterResRef(&plain);
    // A plain TObject cannot announce its own destruction the way a component can, so it holds no
    // reference and has to be unregistered before it dies.
    EXPECT_EQ(Manager->RefCount(), 0);
    EXPECT_EQ(Manager->FindResRef("TObject"), &plain);
    EXPECT_EQ(Manager->GetResRef("TObject", true), &plain);
    Manager->UnregisterResRef("TObject");
    EXPECT_EQ(Manager->FindResRef("TObject"), nullptr);
    // No "released" here: the count never rose above zero, so it could not fall back to it.
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"existing TObject"});
}

TEST_F(ShareResRefManagerTest, QueryInterface)
{
    void* obj = nullptr;
    ASSERT_EQ(Manager->QueryInterface(IResRefManager::IID, &obj), S_OK);
    EXPECT_EQ(obj, static_cast<IResRefManager*>(Manager.get()));
    // Interface references share the counter with the windows. Releasing this one takes it from 1
    // to 0 and fires OnReleased although no window was ever opened.
    EXPECT_EQ(Manager->RefCount(), 1);
    static_cast<IResRefManager*>(obj)->_Release();
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"released"});

    // Starts non-null to show that a failed query clears the pointer; it must not take a reference
    // either.
    obj = &obj;
    EXPECT_EQ(Manager->QueryInterface(TGUID::Parse("{D9B7D17E-F1AD-4740-B4D6-33089BA3462E}"), &obj),
              E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(Manager->RefCount(), 0);
}

} // namespace
