#pragma once
// Finding a window's components by name and class, and whether a user could
// reach one (shown and enabled, with its parents).

#include "platform/core/Component.h"

#include <string>

class TControl;
class TMenuItem;

// The component of that name owned by root or, depth first, by one of its
// components; nullptr when none.
TComponent* FindNamed(const TComponent* root, const std::string& name);

// The first component of class T owned by root, depth first; nullptr when none.
TComponent* FindFirst(const TComponent* root, bool (*matches)(TComponent*));
template <class T>
T* FindFirstOf(const TComponent* root)
{
    return static_cast<T*>(FindFirst(root, [](TComponent* c) { return As<T>(c) != nullptr; }));
}

// Empty when the control and all its parents are visible and enabled;
// otherwise why a user could not use it.
std::string Unreachable(const TControl* control);
std::string Unreachable(const TMenuItem* item);
