/*
 * Keeps the ownership tree of components and the links through which one component learns that
 * another is going away. An owner frees its components last first, while free notification links
 * are stored on both ends so that either side may be destroyed first. News of insertion and
 * removal travels through the virtual Notification, which passes it down the tree so that
 * descendants can drop their pointers.
 */
#include "platform/core/Component.h"

#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

#include <algorithm>

T_CLASS_IMPL(TComponent)

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FState |= csDestroying;
    // Tell everyone who asked; each of them drops its link back to us.
    while (!FFreeNotifies.empty()) {
        // The link is taken off both ends before the call, so the RemoveFreeNotification inside
        // Notification finds nothing left to erase.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& back = other->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // Null when the owner is freeing this component, because DestroyComponents detaches it first;
    // otherwise the owner must forget it here.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction()
{
    // Marks this component and those it owns directly; deeper levels are marked when their own
    // destruction begins.
    FState |= csDestroying;
    for (TComponent* c : FComponents)
        c->FState |= csDestroying;
}

void TComponent::SetName(const std::string& name) { FName = name; }

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        FState |= csDesigning;
    else
        FState &= ~csDesigning;
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    // Unnamed components hold an empty FName, so an empty search would otherwise return the first
    // of them.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (AnsiCompareText(c->FName, name) == 0)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* target)
{
    if (!target || target == this)
        return;
    // Asking twice still makes one link, so a single RemoveFreeNotification undoes it.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), target) == FFreeNotifies.end())
        FFreeNotifies.push_back(target);
    if (std::find(target->FFreeNotifies.begin(), target->FFreeNotifies.end(), this) ==
        target->FFreeNotifies.end())
        target->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* target)
{
    if (!target)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), target),
                        FFreeNotifies.end());
    target->FFreeNotifies.erase(
        std::remove(target->FFreeNotifies.begin(), target->FFreeNotifies.end(), this),
        target->FFreeNotifies.end());
}

// The constructor calls this, so opInsert can arrive before the derived parts of component exist.
// Notification overrides must treat it as a bare TComponent then.
void TComponent::InsertComponent(TComponent* component)
{
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    // Sent while component is still in the list, so it hears of its own removal too.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component)
{
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::Remove(TComponent* component)
{
    component->FOwner = nullptr;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component),
                      FComponents.end());
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        // The last entry is read afresh on each pass, since freeing one component may also remove
        // others from the list.
        TComponent* c = FComponents.back();
        Remove(c);
        TObject::Free(c);
    }
}

// An override may shrink the list during the walk, so the index is checked again before each call.
void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Every owned component hears of it too, the last one first.
    for (size_t i = FComponents.size(); i-- > 0;)
        if (i < FComponents.size())
            FComponents[i]->Notification(component, operation);
}

TComponent* CreateComponent(TClass cls, TComponent* owner)
{
    if (!cls || !cls->Construct)
        throw Exception(std::string("Class ") + (cls ? cls->Name : "(nil)") +
                        " has no component constructor");
    return cls->Construct(owner);
}
