#pragma once
// Bases of the module's record objects and table objects.

#include "platform/core/Component.h"

class TUserRecord : public TComponent {
    T_CLASS(TUserRecord, TComponent)
public:
    using TComponent::TComponent;
};

class TUserTable : public TComponent {
    T_CLASS(TUserTable, TComponent)
public:
    using TComponent::TComponent;
};
