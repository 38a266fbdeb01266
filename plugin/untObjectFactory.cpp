/*
 * Creates components from a class reference through a static function, and lets an instance serve
 * as a clean-up list that is worked off when the instance is freed. Tracked objects and variable
 * addresses wait in two locked lists, which BeforeDestruction empties, objects first. A tracked
 * variable must outlive the factory, because its address is written to at that point.
 */
#include "plugin/untObjectFactory.h"

#include "platform/ui/Form.h"

#include <string>

T_CLASS_IMPL(TObjectFactory)

const TGUID IObjectFactory::IID = TGUID::Parse("{D9B7D17E-F1AD-4740-B4D6-33089BA3462E}");

namespace {
const char* const SCreateFailed = "创建对象失败！";
const char* const SOnlyComponents = "只能创建从TComponent继承过来的类的实例！";
const char* const SFreeFailed = "释放资源失败！";
const char* const SResetFailed = "指针操作失败！";
} // namespace

TObjectFactory::TObjectFactory()
    : TrackedVariables(Create<TThreadList>()), TrackedObjects(Create<TThreadList>())
{
}

TObjectFactory::~TObjectFactory()
{
    // Does nothing after BeforeDestruction, which has already reset the list pointer.
    DropTrackRecords();
}

void TObjectFactory::DropTrackRecords()
{
    if (!TrackedVariables)
        return;
    TThreadListLock lock(*TrackedVariables);
    TList& list = lock.Items();
    // Deletes the records only; the variables they point to are not touched.
    for (int i = 0; i < list.Count(); ++i)
        delete static_cast<TTrackRecord*>(list.Items(i));
    list.Clear();
}

TComponent* TObjectFactory::CreateInstance(TComponent* owner, TClass cls)
{
    TComponent* result = nullptr;
    try {
        if (!cls || !cls->InheritsFrom(TComponent::StaticClass()))
            throw TObjectFactionError(SOnlyComponents);
        result = CreateComponent(cls, owner);
        // Forms are tested first: a form is a control too and would otherwise get the owner as its
        // parent. The checks on cls are what justify the static casts.
        if (cls->InheritsFrom(TForm::StaticClass()))
            static_cast<TForm*>(result)->SetPosition(poDesigned);
        else if (auto* parent = As<TWinControl>(owner); parent && cls->InheritsFrom(TControl::StaticClass()))
            static_cast<TControl*>(result)->SetParent(parent);
    } catch (...) {
        // Here result is null if the class check or the creation failed; otherwise placing the
        // component failed and the finished component has to go.
        TObject::Free(result);
        throw TObjectFactionError(SCreateFailed);
    }
    return result;
}

void TObjectFactory::TrackVariable(void* address, uint8_t kind)
{
    // The unique_ptr keeps the record until Add has succeeded, so an exception from Add leaks
    // nothing; after that the list owns it.
    auto record = std::make_unique<TTrackRecord>(TTrackRecord{address, kind});
    TThreadListLock lock(*TrackedVariables);
    lock.Items().Add(record.get());
    record.release();
}

void TObjectFactory::TrackObject(TObject* object)
{
    TrackedObjects->Add(object);
}

bool TObjectFactory::GetInterface(const TGUID& iid, void** obj)
{
    if (iid == IObjectFactory::IID) {
        *obj = static_cast<IObjectFactory*>(this);
        return true;
    }
    return TInterfacedObject::GetInterface(iid, obj);
}

void TObjectFactory::FreeTrackedObjects()
{
    TThreadListLock lock(*TrackedObjects);
    TList& list = lock.Items();
    try {
        // Each entry leaves the list before its object is freed, so neither a throwing destructor
        // nor code that it runs can meet the freed pointer in the list.
        while (list.Count() > 0) {
            auto* object = static_cast<TObject*>(list.Last());
            list.SetItem(list.Count() - 1, nullptr);
            list.Delete(list.Count() - 1);
            TObject::Free(object);
        }
    } catch (...) {
        throw TObjectFactionError(SFreeFailed);
    }
}

void TObjectFactory::ResetTrackedVariables()
{
    TThreadListLock lock(*TrackedVariables);
    TList& list = lock.Items();
    try {
        while (list.Count() > 0) {
            // Takes the record over from the list, so it is deleted even when releasing the
            // interface throws.
            std::unique_ptr<TTrackRecord> record(static_cast<TTrackRecord*>(list.Last()));
            list.Delete(list.Count() - 1);
            if (record->Kind == tvPointer) {
                *static_cast<void**>(record->Address) = nullptr;
            } else if (record->Kind == tvInterface) {
                auto** slot = static_cast<IInterface**>(record->Address);
                // The variable is cleared before the release, so code run by the release cannot
                // reach the object through it.
                IInterface* held = *slot;
                *slot = nullptr;
                if (held)
                    held->_Release();
            }
        }
    } catch (...) {
        throw TObjectFactionError(SResetFailed);
    }
}

void TObjectFactory::BeforeDestruction()
{
    std::string failure;
    try {
        if (TrackedObjects)
            FreeTrackedObjects();
        if (TrackedVariables)
            ResetTrackedVariables();
    } catch (const TObjectFactionError& error) {
        // Keeps only the text for now, so that the lists and the inherited step are finished
        // before the error is raised again.
        failure = error.Message();
    }
    // If a pass above failed, the remaining records are discarded here and their variables keep
    // their values. Its lock is released on return, before the list itself is freed.
    DropTrackRecords();
    TrackedVariables.reset();
    TrackedObjects.reset();
    TInterfacedObject::BeforeDestruction();
    // The text is a local variable, so it is still valid after the factory has deleted itself.
    if (!failure.empty()) {
        // TObject::Free skips its delete when this raises, so free ourselves first.
        delete this;
        throw TObjectFactionError(failure);
    }
}
