/*
 * Hands out connections by name, creating a missing one on first request and keeping it in two
 * places: Connections, which finds it, and FCreated, which marks it for freeing by the manager.
 * AddConnection asks each connection to announce its destruction, and Notification then clears
 * both lists, so neither keeps a dangling pointer.
 */
#include "data/untDbManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <algorithm>

namespace {
// Holds the list's lock for a scope.
class TListLock {
public:
    explicit TListLock(TObjectStringList& list) : FList(list) { FList.Lock(); }
    ~TListLock() { FList.Unlock(); }
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;

private:
    TObjectStringList& FList;
};
} // namespace

const char* const SAdoConnExists = "一个名为%s的TAdoConn对象已经存在！";

T_CLASS_IMPL(TDbManager)

TDbManager::TDbManager(TComponent* owner) : TComponent(owner), Connections(Create<TObjectStringList>()) {}

TDbManager::~TDbManager()
{
    // Runs in the destructor body, while Connections still exists for Notification to clear. Each
    // pass must shorten FCreated, or the loop would free the same pointer again.
    while (!FCreated.empty())
        TObject::Free(FCreated.back()); // its notification drops it from FCreated
}

int TDbManager::IndexOfConnection(const std::string& name)
{
    return Connections->FindIndex(name);
}

TAdoConn* TDbManager::CreateConnection(TComponent* owner)
{
    TAdoConn* connection = Create<TAdoConn>(owner);
    connection->LoginPrompt = LoginPrompt;
    connection->SetConnectionString(ConnectionString);
    if (Application)
        connection->LoginPresenter = &Application->Presenter();
    return connection;
}

void TDbManager::AddConnection(TAdoConn* connection, const std::string& name)
{
    // Checked before anything is attached, so a refused connection is left unchanged.
    if (IndexOfConnection(name) >= 0)
        throw TExceptDbManager(Format(SAdoConnExists, {name}));
    connection->FreeNotification(this);
    Connections->AddNamed(name, connection);
}

TAdoConn* TDbManager::GetConnection(const std::string& name)
{
    int index = IndexOfConnection(name);
    if (index >= 0)
        return static_cast<TAdoConn*>(Connections->ObjectAt(index));
    // Held here until it is registered and recorded, so an exception on the way frees it.
    std::unique_ptr<TAdoConn, TFree> connection(CreateConnection(nullptr));
    AddConnection(connection.get(), name);
    FCreated.push_back(connection.get());
    return connection.release();
}

void TDbManager::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component) {
        // Only addresses are compared: the component is being destroyed.
        TObject* object = component;
        {
            TListLock lock(*Connections);
            // Backwards, so that a deletion does not shift entries still to be visited.
            for (int i = Connections->Count() - 1; i >= 0; --i)
                if (Connections->ObjectAt(i) == object)
                    Connections->DeleteAt(i);
        }
        FCreated.erase(std::remove(FCreated.begin(), FCreated.end(), component), FCreated.end());
    }
    inherited::Notification(component, operation);
}
