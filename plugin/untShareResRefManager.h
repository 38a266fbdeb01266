#pragma once
// The module's window manager. It keeps the live objects by class name, creates
// missing ones through the class registry and the object factory, and counts
// the live registered components through its own interface reference count:
// when that drops to zero it calls OnReleased. How objects are shown is left
// to four callback slots.

#include "plugin/untIShareResRefManager.h"
#include "plugin/untObjectStringList.h"

#include "platform/core/Component.h"
#include "platform/core/Exception.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

DECLARE_EXCEPTION(TExceptResRefManager, Exception);

class TResRefManager;
using TResRefReleasedEvent = void (*)(TResRefManager* manager);
using TResRefBeforeCreateEvent = void (*)(TResRefManager* manager, const std::string& className, bool& allow);
using TResRefObjectEvent = void (*)(TResRefManager* manager, TObject* object);

class TResRefManager : public TComponent, public IResRefManager {
    T_CLASS(TResRefManager, TComponent)
public:
    explicit TResRefManager(TComponent* owner);
    // Frees the lists only: neither the registered objects nor the held references.
    ~TResRefManager() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override;
    // Calls OnReleased when the count drops to 0; never frees the manager.
    int32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

    void RegisterResRef(TObject* object) override;
    void UnregisterResRef(const std::string& className) override;
    TObject* GetResRef(const std::string& className, bool show) override;
    TObject* FindResRef(const std::string& className) override;

    // Plain procedure pointers, nullptr when unset.
    TResRefReleasedEvent OnReleased = nullptr;
    TResRefBeforeCreateEvent OnBeforeCreate = nullptr;
    TResRefObjectEvent OnAfterCreate = nullptr;
    TResRefObjectEvent OnShowExisting = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Drops the entry at index, first releasing the reference a component's entry holds.
    void RemoveEntry(int index, bool holdsRef);

    std::atomic<int32_t> FRefCount{0};
    // One cell per registered component, each holding one reference to this
    // manager, taken by _AddRef and given back by _Release.
    std::vector<IResRefManager*> HeldRefs;
    std::unique_ptr<TObjectStringList, TFree> Resources; // objects not owned
};

// The module's manager; exists between the unit's initialisation and finalisation.
extern TResRefManager* ResRefManager;

void InitializeShareResRefManager();
void FinalizeShareResRefManager();
