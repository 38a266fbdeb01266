#pragma once
// Components: owners and owned components, names, state flags and free notification.

#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csDesigning = 1u << 1,
    csDestroying = 1u << 2,
};
using TComponentState = uint32_t;

class PLATFORM_API TComponent : public TPersistent {
    T_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& name);

    TComponentState ComponentState() const { return FState; }
    bool HasState(TComponentStateFlag flag) const { return (FState & flag) != 0; }
    void SetDesigning(bool designing);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }
    // The first owned component with this name, letter case ignored; nullptr when none.
    TComponent* FindComponent(const std::string& name) const;

    // Ask this component to call target->Notification(this, opRemove) when it is destroyed.
    void FreeNotification(TComponent* target);
    void RemoveFreeNotification(TComponent* target);

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees the owned components, the last one first.
    void DestroyComponents();

    void BeforeDestruction() override; // sets csDestroying

protected:
    virtual void Notification(TComponent* component, TOperation operation);

    // Points field at value and moves the free notification from the old
    // component to the new one; false when field already held value.
    template <class T>
    bool ReplaceReference(T*& field, T* value)
    {
        if (field == value)
            return false;
        if (field)
            field->RemoveFreeNotification(this);
        field = value;
        if (value)
            value->FreeNotification(this);
        return true;
    }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* FOwner = nullptr;
    std::string FName;
    TComponentState FState = 0;
    std::vector<TComponent*> FComponents;     // owned, in insertion order
    std::vector<TComponent*> FFreeNotifies;   // told of our destruction (both directions)
};

template <class T>
TComponent* ConstructComponent(TComponent* owner)
{
    return Create<T>(owner);
}

// Creates a component of the class from its record (the virtual constructor).
// Throws Exception when the class has no component constructor.
PLATFORM_API TComponent* CreateComponent(TClass cls, TComponent* owner);
