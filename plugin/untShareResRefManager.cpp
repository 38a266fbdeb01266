/*
 * Finds or creates the object for a class name and follows it until it is destroyed. GetResRef
 * searches the list, then goes through the class registry, the factory and RegisterResRef. When a
 * registered component dies, Notification drops its entry and gives its reference back, which may
 * end in OnReleased.
 */
#include "plugin/untShareResRefManager.h"

#include "plugin/untClassRegist.h"
#include "plugin/untObjectFactory.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

T_CLASS_IMPL(TResRefManager)

TResRefManager* ResRefManager = nullptr;

namespace {
const char* const SClassNotRegistered = "类%s没有进行注册或不存在！";
} // namespace

TResRefManager::TResRefManager(TComponent* owner)
    : TComponent(owner), Resources(Create<TObjectStringList>())
{
}

TResRefManager::~TResRefManager() = default;

HRESULT TResRefManager::QueryInterface(const TGUID& iid, void** obj)
{
    *obj = nullptr;
    if (iid == IResRefManager::IID || iid == IInterface::IID) {
        *obj = static_cast<IResRefManager*>(this);
        _AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

int32_t TResRefManager::_AddRef()
{
    return ++FRefCount;
}

int32_t TResRefManager::_Release()
{
    // The count is taken from the atomic decrement itself, so two simultaneous releases cannot
    // both see 0.
    int32_t count = --FRefCount;
    if (count == 0 && OnReleased)
        OnReleased(this);
    return count;
}

void TResRefManager::RegisterResRef(TObject* object)
{
    Resources->AddNamed(object->ClassName(), object);
    // Only components can announce their destruction through FreeNotification, so only they hold a
    // reference. Any other object must be unregistered before it is freed, or its entry would
    // dangle.
    if (auto* component = As<TComponent>(object)) {
        _AddRef();
        HeldRefs.push_back(this);
        component->FreeNotification(this);
    }
}

void TResRefManager::UnregisterResRef(const std::string& className)
{
    int index = Resources->FindIndex(className);
    if (index >= 0)
        RemoveEntry(index, As<TComponent>(Resources->ObjectAt(index)) != nullptr);
}

void TResRefManager::RemoveEntry(int index, bool holdsRef)
{
    // The cells all hold the same pointer, so the last one serves for whichever entry goes. With
    // two components and no other references, the first removal takes the count from 2 to 1 and
    // the second from 1 to 0; OnReleased then runs while the entry is still listed.
    if (holdsRef && !HeldRefs.empty()) {
        IResRefManager* cell = HeldRefs.back();
        cell->_Release();
        HeldRefs.pop_back();
    }
    Resources->DeleteAt(index);
}

TObject* TResRefManager::FindResRef(const std::string& className)
{
    int index = Resources->FindIndex(className);
    return index >= 0 ? Resources->ObjectAt(index) : nullptr;
}

TObject* TResRefManager::GetResRef(const std::string& className, bool show)
{
    TObject* object = nullptr;
    try {
        object = FindResRef(className);
        // A component under destruction stays listed until its notification arrives. It counts as
        // absent, so the caller gets a new object instead of a dying one.
        if (auto* component = As<TComponent>(object); component && component->HasState(csDestroying))
            object = nullptr;
        if (object) {
            if (show && OnShowExisting)
                OnShowExisting(this, object);
            return object;
        }
        TClass cls = LookupClass(className);
        if (!cls)
            throw TExceptResRefManager(Format(SClassNotRegistered, {className}));
        bool allow = true;
        if (show && OnBeforeCreate)
            OnBeforeCreate(this, className, allow);
        if (!allow)
            return nullptr;
        object = TObjectFactory::CreateInstance(Application, cls);
        // Registration must come before OnAfterCreate: a modal show does not return until the
        // window closes, and requests made meanwhile have to find this entry.
        RegisterResRef(object);
        if (show && OnAfterCreate)
            OnAfterCreate(this, object);
    } catch (...) {
        // The object is null here if creation failed; if OnAfterCreate threw, it is already
        // registered and is still returned.
        if (Application)
            Application->HandleException(this);
    }
    return object;
}

void TResRefManager::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (!component || operation != opRemove)
        return;
    // Objects are compared by address only: the component is half destroyed.
    for (int i = 0; i < Resources->Count(); ++i)
        if (Resources->ObjectAt(i) == static_cast<TObject*>(component)) {
            // Only components arrive here, so the reference is given back without a type test. The
            // loop ends because the removal shifts the later indexes.
            RemoveEntry(i, true);
            return;
        }
}

void InitializeShareResRefManager()
{
    ResRefManager = Create<TResRefManager>(nullptr);
}

void FinalizeShareResRefManager()
{
    TObject::Free(ResRefManager);
    ResRefManager = nullptr;
}
