#pragma once
// The host's database manager: its named connections ("Def" is the main
// database) and the settings given to every connection it creates.

#include "data/untAdoConn.h"
#include "plugin/untObjectStringList.h"

#include <memory>
#include <string>
#include <vector>

DECLARE_EXCEPTION(TExceptDbManager, Exception);

// Message of a second connection of a registered name; %s is the name.
extern const char* const SAdoConnExists;

class TDbManager : public TComponent {
    T_CLASS(TDbManager, TComponent)
public:
    explicit TDbManager(TComponent* owner);
    ~TDbManager() override; // frees the connections that GetConnection created

    bool LoginPrompt = false;
    const std::unique_ptr<TObjectStringList, TFree> Connections; // names and connections (not owned)
    std::string ConnectionString;

    // Position of the name in Connections (letter case ignored), -1 when absent.
    int IndexOfConnection(const std::string& name);
    // A new closed connection with the manager's settings, neither opened nor registered.
    TAdoConn* CreateConnection(TComponent* owner);
    // Registers the connection; TExceptDbManager when the name is taken. The
    // entry goes when the connection is destroyed.
    void AddConnection(TAdoConn* connection, const std::string& name);
    // The registered connection of that name, created and registered when
    // missing (the manager then frees it); never opened here.
    TAdoConn* GetConnection(const std::string& name);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TAdoConn*> FCreated; // made by GetConnection, owned
};
