#pragma once
// The module's registry of window classes, looked up by name. Registering a
// class also registers its ancestors up to TPersistent.

#include "platform/core/CriticalSection.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

// The classes that descend from one of the group's root classes.
class TRegGroup : public TObject {
    T_CLASS(TRegGroup, TObject)
public:
    explicit TRegGroup(TClass rootClass);

    // The most derived root class that c descends from, or nullptr.
    TClass MatchRoot(TClass c) const;
    // The better of two groups (either may be nullptr) for c, or nullptr.
    static TRegGroup* PickGroup(TRegGroup* g1, TRegGroup* g2, TClass c);
    // The first member with that name, ASCII letter case ignored; nullptr when none.
    TClass FindByName(const std::string& name) const;
    // Appends c; EFilerError when another member has its name.
    void AddMember(TClass c);
    bool Contains(TClass c) const;
    const std::vector<TClass>& MemberList() const { return Members; }

    bool Enabled = true;

private:
    std::vector<TClass> Members;       // in registration order
    std::vector<TClass> RootClasses;
};

class TRegGroups : public TObject {
    T_CLASS(TRegGroups, TObject)
public:
    // Starts with one enabled group rooted at TPersistent.
    TRegGroups();
    ~TRegGroups() override;

    // Registers c and its ancestors, nearest first, up to the first one already
    // registered or TPersistent.
    void Register(TClass c);
    // The class of that name from the first enabled group that has one, or nullptr.
    TClass Lookup(const std::string& name);

    bool Contains(TClass c) const;
    TRegGroup* GroupFor(TClass c) const;
    int GroupCount() const { return static_cast<int>(GroupList.size()); }
    TRegGroup* Groups(int index) const { return GroupList.at(index).get(); }

private:
    std::vector<std::unique_ptr<TRegGroup, TFree>> GroupList;
    TCriticalSection Guard;
};

// The module's registry; exists between the unit's initialisation and finalisation.
extern TRegGroups* ClassRegistry;

void InitializeClassRegist();
void FinalizeClassRegist();

void RegistClass(TClass c);
TClass LookupClass(const std::string& name);
