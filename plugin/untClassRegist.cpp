/*
 * Keeps classes findable by name, so that a window can be created from a string. Registration
 * walks from a class up through its ancestors and gives each to the group whose root fits it best;
 * lookup scans the enabled groups in order. Register and Lookup hold the lock, while Contains and
 * GroupFor take none themselves.
 */
#include "plugin/untClassRegist.h"

#include "platform/core/Exception.h"

T_CLASS_IMPL(TRegGroup)
T_CLASS_IMPL(TRegGroups)

TRegGroups* ClassRegistry = nullptr;

namespace {

// Same length and the same bytes with the bit of value 32 masked out.
bool SameClassName(const char* a, const std::string& b)
{
    const std::string left(a);
    if (left.size() != b.size())
        return false;
    // 'a' (0x61) and 'A' (0x41) both give 0x41. Other characters that differ only in this bit
    // match too, such as '[' (0x5B) and '{' (0x7B).
    for (size_t i = 0; i < left.size(); ++i)
        if ((left[i] & ~0x20) != (b[i] & ~0x20))
            return false;
    return true;
}

} // namespace

TRegGroup::TRegGroup(TClass rootClass) : RootClasses{rootClass} {}

TClass TRegGroup::MatchRoot(TClass c) const
{
    TClass result = nullptr;
    // A later root replaces the result only when it descends from it, so the order of the roots
    // does not matter: TPersistent and TComponent give TComponent for a form either way.
    for (TClass root : RootClasses)
        if (c->InheritsFrom(root) && (!result || root->InheritsFrom(result)))
            result = root;
    return result;
}

TRegGroup* TRegGroup::PickGroup(TRegGroup* g1, TRegGroup* g2, TClass c)
{
    TClass r1 = g1 ? g1->MatchRoot(c) : nullptr;
    TClass r2 = g2 ? g2->MatchRoot(c) : nullptr;
    if (!r1)
        return r2 ? g2 : nullptr;
    if (!r2)
        return g1;
    // Both roots are ancestors of c and so lie on one inheritance line; a single test tells which
    // is nearer to c.
    return r1->InheritsFrom(r2) ? g1 : g2;
}

TClass TRegGroup::FindByName(const std::string& name) const
{
    for (TClass member : Members)
        if (SameClassName(member->Name, name))
            return member;
    return nullptr;
}

void TRegGroup::AddMember(TClass c)
{
    if (FindByName(c->Name))
        throw EFilerError(Format(SDuplicateClass, {c->Name}));
    Members.push_back(c);
}

bool TRegGroup::Contains(TClass c) const
{
    for (TClass member : Members)
        if (member == c)
            return true;
    return false;
}

TRegGroups::TRegGroups()
{
    GroupList.emplace_back(Create<TRegGroup>(TPersistent::StaticClass()));
}

TRegGroups::~TRegGroups() = default;

void TRegGroups::Register(TClass c)
{
    TLockGuard lock(Guard);
    // Stops at the first registered class, whose ancestors went in with it: once TfrmBase is
    // registered, a direct descendant adds only itself. A class that fits no group is passed over.
    // When AddMember throws because another class has the name, the classes added before it stay
    // registered.
    while (c && !Contains(c)) {
        if (TRegGroup* group = GroupFor(c))
            group->AddMember(c);
        if (c == TPersistent::StaticClass())
            break;
        c = c->Parent;
    }
}

TClass TRegGroups::Lookup(const std::string& name)
{
    TLockGuard lock(Guard);
    for (const auto& group : GroupList)
        if (group->Enabled)
            if (TClass found = group->FindByName(name))
                return found;
    return nullptr;
}

bool TRegGroups::Contains(TClass c) const
{
    for (const auto& group : GroupList)
        if (group->Contains(c))
            return true;
    return false;
}

TRegGroup* TRegGroups::GroupFor(TClass c) const
{
    TRegGroup* best = nullptr;
    for (const auto& group : GroupList)
        best = TRegGroup::PickGroup(group.get(), best, c);
    return best;
}

void InitializeClassRegist()
{
    ClassRegistry = Create<TRegGroups>();
}

void FinalizeClassRegist()
{
    TObject::Free(ClassRegistry);
    ClassRegistry = nullptr;
}

void RegistClass(TClass c)
{
    // Needs InitializeClassRegist to have run, which is why StartModule calls registerWindows
    // after it.
    ClassRegistry->Register(c);
}

TClass LookupClass(const std::string& name)
{
    return ClassRegistry->Lookup(name);
}
