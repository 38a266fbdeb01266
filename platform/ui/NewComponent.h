#pragma once
// Building a form in code: a component made with its owner and named, a
// control also put on its parent and, where given, at its place.

#include "platform/ui/Control.h"

#include <string>

template <class T>
T* NewComponent(TComponent* owner, const std::string& name)
{
    T* component = Create<T>(owner);
    component->SetName(name);
    return component;
}

template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name)
{
    T* control = NewComponent<T>(owner, name);
    control->SetParent(parent);
    return control;
}

template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width,
              int height)
{
    T* control = NewControl<T>(owner, parent, name);
    control->SetBounds(left, top, width, height);
    return control;
}
