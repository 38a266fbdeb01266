/*
 * Checks a registry that files classes by name in groups. Registering a class also files its
 * ancestors, nearest first, up to TPersistent; lookup ignores letter case and passes over a
 * disabled group; a different class under a taken name raises EFilerError. The fixture gives each
 * test a fresh registry, and Names() lists the first group so that tests can compare content and
 * order. The last test works on groups without a registry and checks which of two group roots wins
 * for a class.
 */
#include "plugin/untClassRegist.h"

#include "platform/core/Exception.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TRegTestForm : public TForm {
    T_CLASS(TRegTestForm, TForm)
public:
    using TForm::TForm;
};

// One step below TRegTestForm, so a test can register the parent first and then watch a walk with
// a single new class to add.
class TRegTestChild : public TRegTestForm {
    T_CLASS(TRegTestChild, TRegTestForm)
public:
    using TRegTestForm::TRegTestForm;
};

} // namespace

T_CLASS_IMPL(TRegTestForm)
T_CLASS_IMPL(TRegTestChild)

namespace {

// Reads group 0 only and keeps the order of its member list, which the comparisons in the tests
// depend on.
std::vector<std::string> Names(const TRegGroups& registry)
{
    std::vector<std::string> names;
    for (TClass c : registry.Groups(0)->MemberList())
        names.push_back(c->Name);
    return names;
}

class ClassRegistTest : public ::testing::Test {
protected:
    std::unique_ptr<TRegGroups, TFree> Registry{Create<TRegGroups>()};
};

TEST_F(ClassRegistTest, RegistersTheClassThenItsAncestorsNearestFirst)
{
    Registry->Register(TRegTestChild::StaticClass());
    const std::vector<std::string> expected{"TRegTestChild", "TRegTestForm", "TForm", "TCustomForm",
        "TScrollingWinControl", "TWinControl", "TControl", "TComponent", "TPersistent"};
    EXPECT_EQ(Names(*Registry), expected);
    EXPECT_EQ(Registry->GroupCount(), 1);
}

TEST_F(ClassRegistTest, WalkStopsAtTheFirstRegisteredAncestor)
{
    Registry->Register(TRegTestForm::StaticClass());
    auto before = Names(*Registry);
    // The same class record again is no error and adds no second entry; only a different record
    // under the name is refused.
    Registry->Register(TRegTestForm::StaticClass());
    EXPECT_EQ(Names(*Registry), before);

    Registry->Register(TRegTestChild::StaticClass());
    // The parent is already listed, so the walk adds one name at the end and the earlier entries
    // keep their places.
    before.push_back("TRegTestChild");
    EXPECT_EQ(Names(*Registry), before);
}

TEST_F(ClassRegistTest, LookupIgnoresLetterCaseAndFindsAncestors)
{
    Registry->Register(TRegTestChild::StaticClass());
    const struct {
        const char* Name;
        TClass Expected;
    } cases[] = {
        {"TRegTestChild", TRegTestChild::StaticClass()},
        {"tregtestchild", TRegTestChild::StaticClass()},
        {"TREGTESTCHILD", TRegTestChild::StaticClass()},
        {"TForm", TForm::StaticClass()},
        {"tpersistent", TPersistent::StaticClass()},
        {"TObject", nullptr},     // above the root of the walk
        {"TRegTestChil", nullptr},
        {"TRegTestChild ", nullptr},
        {"", nullptr},
    };
    // The whole name has to match: one letter short, a trailing blank or an empty string gives
    // nullptr, not an error.
    for (const auto& c : cases)
        EXPECT_EQ(Registry->Lookup(c.Name), c.Expected) << '"' << c.Name << '"';
}

TEST_F(ClassRegistTest, DisabledGroupIsNotSearched)
{
    Registry->Register(TRegTestForm::StaticClass());
    // The class is registered before the group is switched off, so the nullptr below can come only
    // from the flag.
    Registry->Groups(0)->Enabled = false;
    EXPECT_EQ(Registry->Lookup("TRegTestForm"), nullptr);
}

TEST_F(ClassRegistTest, SecondClassOfARegisteredNameIsRefused)
{
    Registry->Register(TRegTestForm::StaticClass());
    const auto before = Names(*Registry);
    // Another class record under the same name, in other letter case.
    const TClassRecord impostor{"TREGTESTFORM", TForm::StaticClass(), nullptr};
    try {
        Registry->Register(&impostor);
        FAIL() << "no error";
    } catch (const EFilerError& error) {
        // The clash is found without regard to case, but the message quotes the name as the
        // newcomer spells it.
        EXPECT_EQ(error.Message(), "A class named TREGTESTFORM already exists");
    }
    EXPECT_EQ(Names(*Registry), before);
    EXPECT_EQ(Registry->Lookup("TRegTestForm"), TRegTestForm::StaticClass());
    // The guard was released: the registry still works.
    Registry->Register(TRegTestChild::StaticClass());
    EXPECT_EQ(Registry->Lookup("TRegTestChild"), TRegTestChild::StaticClass());
}

TEST(RegGroupTest, PickGroupPrefersTheMoreDerivedRoot)
{
    std::unique_ptr<TRegGroup, TFree> persistent{Create<TRegGroup>(TPersistent::StaticClass())};
    std::unique_ptr<TRegGroup, TFree> forms{Create<TRegGroup>(TForm::StaticClass())};
    TClass form = TRegTestForm::StaticClass();
    TClass component = TComponent::StaticClass();
    // Both roots are ancestors of the form class; TForm is the nearer one and wins in either
    // argument order.
    EXPECT_EQ(TRegGroup::PickGroup(persistent.get(), forms.get(), form), forms.get());
    EXPECT_EQ(TRegGroup::PickGroup(forms.get(), persistent.get(), form), forms.get());
    // TComponent descends from TPersistent but not from TForm, so just one group fits; without
    // that group the result is nullptr.
    EXPECT_EQ(TRegGroup::PickGroup(forms.get(), persistent.get(), component), persistent.get());
    EXPECT_EQ(TRegGroup::PickGroup(forms.get(), nullptr, component), nullptr);
    EXPECT_EQ(TRegGroup::PickGroup(nullptr, nullptr, form), nullptr);
}

} // namespace
