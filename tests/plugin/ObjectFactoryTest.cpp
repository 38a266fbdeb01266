/*
 * Checks both halves of the object factory. The static CreateInstance builds a component from a
 * class reference, with the given owner and, where that owner is a windowed control, the same
 * object as parent. A factory instance collects objects and variables, then frees the objects and
 * resets the variables when its last reference goes. Trouble in either half surfaces as
 * TObjectFactionError with a fixed message. The creation tests need the application fixture; the
 * tracking tests run without it.
 */
#include "plugin/untObjectFactory.h"

#include "TestApplication.h"

#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TFactoryTestForm : public TForm {
    T_CLASS(TFactoryTestForm, TForm)
public:
    // Starts at poScreenCenter because the test expects poDesigned afterwards, which proves that
    // the factory sets the position after the constructor has run.
    explicit TFactoryTestForm(TComponent* owner) : TForm(owner) { SetPosition(poScreenCenter); }
};

class TThrowingControl : public TControl {
    T_CLASS(TThrowingControl, TControl)
public:
    // Throws when the TControl part already knows its owner, and throws a standard exception
    // instead of a platform one, so the factory has to translate it and the owner must not keep
    // the half-built control.
    explicit TThrowingControl(TComponent* owner) : TControl(owner) { throw std::runtime_error("boom"); }
};

class TFailingCreateForm : public TForm {
    T_CLASS(TFailingCreateForm, TForm)
public:
    explicit TFailingCreateForm(TComponent* owner) : TForm(owner)
    {
        // Fails later than TThrowingControl: the handler can fire only once this line has set it,
        // when the form is already built and has to be freed again.
        OnCreate = [](TObject*) { throw Exception("OnCreate failed"); };
    }
};

// Writes its name into a shared log when freed; optionally refuses.
class TLogged : public TObject {
public:
    TLogged(std::vector<std::string>& log, std::string name, bool fail = false)
        : Log(log), Name(std::move(name)), Fail(fail) {}
    // Runs ahead of the destructor, so a throw here stops the free while the object is still whole
    // and can be freed later.
    void BeforeDestruction() override
    {
        if (Fail)
            throw Exception("cannot free");
        Log.push_back(Name);
    }
    // Held by reference, so the log has to outlive every object that writes to it.
    std::vector<std::string>& Log;
    std::string Name;
    bool Fail;
};

class TCountedInterface : public TInterfacedObject {};

} // namespace

T_CLASS_IMPL(TFactoryTestForm)
T_CLASS_IMPL(TThrowingControl)
T_CLASS_IMPL(TFailingCreateForm)

namespace {

using ObjectFactoryTest = TestApplication;

TEST_F(ObjectFactoryTest, FormIsOwnedByTheApplicationAtItsDesignedPosition)
{
    TComponent* created = TObjectFactory::CreateInstance(App.get(), TFactoryTestForm::StaticClass());
    auto* form = As<TFactoryTestForm>(created);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Owner(), App.get());
    EXPECT_EQ(form->Position(), poDesigned);
    EXPECT_EQ(form->Parent(), nullptr);
}

TEST_F(ObjectFactoryTest, ControlGetsAWindowedOwnerAsParent)
{
    std::unique_ptr<TWinControl, TFree> owner{Create<TWinControl>(nullptr)};
    auto* control = As<TControl>(TObjectFactory::CreateInstance(owner.get(), TWinControl::StaticClass()));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Owner(), owner.get());
    EXPECT_EQ(control->Parent(), owner.get());

    // A plain component owner gives no parent.
    auto* loose = As<TControl>(TObjectFactory::CreateInstance(App.get(), TWinControl::StaticClass()));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
}

TEST_F(ObjectFactoryTest, EveryFailureIsReportedAsCreationFailedAndLeavesNothing)
{
    const TClass classes[] = {TPersistent::StaticClass(), TObject::StaticClass(), nullptr,
                              TThrowingControl::StaticClass(), TFailingCreateForm::StaticClass()};
    // The cases fail at different stages: two classes that are no components, a null class, a
    // throwing constructor and a failing OnCreate handler. The caller sees the same error for all
    // of them.
    for (TClass cls : classes) {
        try {
            TObjectFactory::CreateInstance(App.get(), cls);
            ADD_FAILURE() << "no error for " << (cls ? cls->Name : "nullptr");
        } catch (const TObjectFactionError& error) {
            EXPECT_EQ(error.Message(), "创建对象失败！");
        }
        // Counted after each case, so a leftover component is blamed on the class that left it.
        EXPECT_EQ(App->ComponentCount(), 0) << (cls ? cls->Name : "nullptr");
    }
}

TEST(ObjectFactoryTrackingTest, FreesObjectsAndResetsVariablesLastFirst)
{
    std::vector<std::string> log;
    // Both start with a non-null address, so that a variable set to nullptr can be told from one
    // left alone.
    void* first = &log;
    void* second = &log;
    IInterface* counted = new TCountedInterface;
    // This reference belongs to the variable `counted`, and the watcher holds a second one.
    // Resetting the variable must release the first, which takes the count from 2 to 1.
    counted->_AddRef();
    IPtr<IInterface> watcher(counted); // keeps the object alive to read its count

    IPtr<IObjectFactory> factory(new TObjectFactory);
    factory->TrackObject(new TLogged(log, "A"));
    factory->TrackObject(new TLogged(log, "B"));
    factory->TrackVariable(&first, tvPointer);
    factory->TrackVariable(&counted, tvInterface);
    factory->TrackVariable(&second, 7); // unknown kind: left alone
    // This drops the only reference and so starts the cleanup; the checks have to come after it.
    factory.reset();

    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(counted, nullptr);
    EXPECT_EQ(second, &log);
    EXPECT_EQ(static_cast<TCountedInterface*>(watcher.get())->RefCount(), 1);
}

TEST(ObjectFactoryTrackingTest, FailedFreeIsReportedAndSkipsTheVariables)
{
    std::vector<std::string> log;
    void* variable = &log;
    // The raw pointers are kept because the cleanup stops early and the test has to free both
    // objects itself.
    auto* untouched = new TLogged(log, "A");
    auto* refusing = new TLogged(log, "B", true);
    std::string reported;
    try {
        // Declared inside the try block so that its release at the closing brace happens where the
        // handler can catch the error.
        IPtr<IObjectFactory> factory(new TObjectFactory);
        factory->TrackObject(untouched);
        factory->TrackObject(refusing);
        factory->TrackVariable(&variable, tvPointer);
    } catch (const TObjectFactionError& error) { // raised as the last reference goes
        reported = error.Message();
    }
    EXPECT_EQ(reported, "释放资源失败！");
    // Objects go last first, so the refusing "B" is tried before "A". Its error ends the cleanup:
    // "A" is not freed, the log stays empty and the variable keeps its address.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(variable, &log);
    refusing->Fail = false;
    TObject::Free(refusing);
    TObject::Free(untouched);
}

TEST(ObjectFactoryTrackingTest, QueryInterface)
{
    IPtr<IObjectFactory> factory(new TObjectFactory);
    EXPECT_TRUE(factory.Query<IObjectFactory>());
    EXPECT_TRUE(factory.Query<IInterface>());
    // Starts non-null, so the last check shows that a failed query clears the output pointer.
    void* obj = &obj;
    EXPECT_EQ(factory->QueryInterface(TGUID::Parse("{11111111-2222-3333-4444-555555555555}"), &obj),
              E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
}

} // namespace
