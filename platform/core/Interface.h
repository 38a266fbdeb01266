#pragma once
// Reference-counted interfaces with 128-bit identifiers, and an owning pointer
// that takes and drops references the way the original language did by itself.

#include "platform/core/Object.h"

#include <atomic>
#include <cstdint>
#include <string>

struct PLATFORM_API TGUID {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; throws Exception on bad text.
    static TGUID Parse(const char* text);
    std::string ToString() const;
    bool operator==(const TGUID& other) const;
};

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

class PLATFORM_API IInterface {
public:
    static const TGUID IID;
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

// Declares the identifier of an interface: in the interface body.
#define T_INTERFACE_ID static const TGUID IID

// Holds one reference to an interface; copying takes another, reset drops it.
template <class I>
class IPtr {
public:
    IPtr() = default;
    IPtr(std::nullptr_t) {}
    explicit IPtr(I* raw) : FRaw(raw) { if (FRaw) FRaw->_AddRef(); }
    IPtr(const IPtr& other) : IPtr(other.FRaw) {}
    IPtr(IPtr&& other) noexcept : FRaw(other.FRaw) { other.FRaw = nullptr; }
    // The last release may raise (an object whose clean-up fails): the error
    // reaches the code whose scope ends.
    ~IPtr() noexcept(false) { reset(); }

    IPtr& operator=(const IPtr& other)
    {
        if (other.FRaw) other.FRaw->_AddRef();
        I* old = FRaw;
        FRaw = other.FRaw;
        if (old) old->_Release();
        return *this;
    }
    IPtr& operator=(IPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            FRaw = other.FRaw;
            other.FRaw = nullptr;
        }
        return *this;
    }
    IPtr& operator=(std::nullptr_t) { reset(); return *this; }

    void reset()
    {
        I* old = FRaw;
        FRaw = nullptr;
        if (old) old->_Release();
    }
    I* get() const { return FRaw; }
    I* operator->() const { return FRaw; }
    I& operator*() const { return *FRaw; }
    explicit operator bool() const { return FRaw != nullptr; }
    bool operator==(const IPtr& other) const { return FRaw == other.FRaw; }

    // Asks another interface of the same object; empty when it has none.
    template <class J>
    IPtr<J> Query() const
    {
        void* obj = nullptr;
        if (FRaw && FRaw->QueryInterface(J::IID, &obj) == S_OK) {
            IPtr<J> result;
            result.FRaw = static_cast<J*>(obj); // QueryInterface took the reference
            return result;
        }
        return {};
    }

private:
    template <class> friend class IPtr;
    I* FRaw = nullptr;
};

// An object whose lifetime follows its interface references: it frees itself
// when the last one is dropped.
class PLATFORM_API TInterfacedObject : public TObject, public IInterface {
    T_CLASS(TInterfacedObject, TObject)
public:
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override;
    int32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

protected:
    // The interfaces an object offers: for a known iid set *obj to the object
    // converted to that interface type, and return true. Descendants that add
    // interfaces (derived virtually from IInterface) extend it and call inherited.
    virtual bool GetInterface(const TGUID& iid, void** obj);

private:
    std::atomic<int32_t> FRefCount{0};
};
