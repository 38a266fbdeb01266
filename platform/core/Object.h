#pragma once
// Root of the component model: class records with name, parent and virtual
// constructor, so that a class can be named, walked up to its ancestors and
// instantiated from its record alone.

#include "platform/core/Api.h"

#include <string>
#include <type_traits>

class TObject;
class TComponent;

struct PLATFORM_API TClassRecord {
    const char* Name;
    const TClassRecord* Parent;               // nullptr for TObject
    TComponent* (*Construct)(TComponent* owner); // nullptr unless a constructible component

    bool InheritsFrom(const TClassRecord* ancestor) const; // true for itself too
};
using TClass = const TClassRecord*;

template <class T>
TComponent* ConstructComponent(TComponent* owner); // defined in Component.h

template <class T>
constexpr auto ComponentConstructorOf()
{
    if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
        return &ConstructComponent<T>;
    else
        return static_cast<TComponent* (*)(TComponent*)>(nullptr);
}

// In the class body: declares the class record and ClassType.
#define T_CLASS(Self, Parent)                                  \
public:                                                        \
    using inherited = Parent;                                  \
    static TClass StaticClass();                               \
    TClass ClassType() const override { return StaticClass(); } \
                                                               \
private:

// In exactly one source file: defines the class record.
#define T_CLASS_IMPL(Self)                                                                 \
    TClass Self::StaticClass()                                                             \
    {                                                                                      \
        static const TClassRecord record{#Self, Self::inherited::StaticClass(),            \
                                         ComponentConstructorOf<Self>()};                  \
        return &record;                                                                    \
    }

class PLATFORM_API TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    std::string ClassName() const { return ClassType()->Name; }
    TClass ClassParent() const { return ClassType()->Parent; }
    bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }

    // Second phase of construction, run by Create<T>() once the constructors are done.
    virtual void AfterConstruction() {}
    // First phase of destruction, run by Free() before the destructors.
    virtual void BeforeDestruction() {}

    // Runs BeforeDestruction, then deletes the object. Safe on nullptr.
    static void Free(TObject* object);
};

class PLATFORM_API TPersistent : public TObject {
    T_CLASS(TPersistent, TObject)
};

// Two-phase construction: the constructor, then AfterConstruction. An exception
// from AfterConstruction frees the half-built object and propagates.
template <class T, class... Args>
T* Create(Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        TObject::Free(object);
        throw;
    }
    return object;
}

// Deleter for owning smart pointers to model objects.
struct TFree {
    void operator()(TObject* object) const { TObject::Free(object); }
};

template <class T>
T* As(TObject* object) { return dynamic_cast<T*>(object); }
