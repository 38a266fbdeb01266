#pragma once
// Creates components from a class record and places them; an instance is also
// a clean-up list of objects to free and variables to reset.

#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/List.h"

#include <cstdint>
#include <memory>

class TComponent;

DECLARE_EXCEPTION(TObjectFactionError, Exception);

// What a tracked variable holds.
enum : uint8_t {
    tvPointer = 0,    // a plain pointer, set to nullptr
    tvInterface = 1,  // an IInterface* holding one reference, released and set to nullptr
};

class IObjectFactory : public IInterface {
public:
    T_INTERFACE_ID;
    virtual void TrackVariable(void* address, uint8_t kind) = 0;
    // The factory takes ownership of the object.
    virtual void TrackObject(TObject* object) = 0;

protected:
    ~IObjectFactory() = default; // released, never deleted, through the interface
};

class TObjectFactory : public TInterfacedObject, public IObjectFactory {
    T_CLASS(TObjectFactory, TInterfacedObject)
public:
    TObjectFactory();
    ~TObjectFactory() override;

    // A new component of cls owned by owner: a form gets Position poDesigned,
    // another control gets owner as its parent when owner is a windowed control.
    // Every failure, a class that is no component included, raises
    // TObjectFactionError "创建对象失败！" and leaves no object behind.
    static TComponent* CreateInstance(TComponent* owner, TClass cls);

    void TrackVariable(void* address, uint8_t kind) override;
    void TrackObject(TObject* object) override;

    // Frees the tracked objects, then resets the tracked variables, each last
    // first. On a failure the factory is freed all the same and the error
    // (TObjectFactionError) leaves TObject::Free.
    void BeforeDestruction() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override
    {
        return TInterfacedObject::QueryInterface(iid, obj);
    }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    struct TTrackRecord {
        void* Address;
        uint8_t Kind;
    };
    void FreeTrackedObjects();
    void ResetTrackedVariables();
    void DropTrackRecords();

    std::unique_ptr<TThreadList, TFree> TrackedVariables; // of TTrackRecord, owned
    std::unique_ptr<TThreadList, TFree> TrackedObjects;   // of TObject, owned
};
