#pragma once
// The interface of the module's window manager: live objects keyed by class name.

#include "platform/core/Interface.h"

#include <string>

class IResRefManager : public IInterface {
public:
    T_INTERFACE_ID;
    virtual void RegisterResRef(TObject* object) = 0;
    // Removes the first entry of that name; nothing when there is none.
    virtual void UnregisterResRef(const std::string& className) = 0;
    // The open object of that class, or a new one created, registered and (with
    // show) shown; nullptr when none could be had. Never raises.
    virtual TObject* GetResRef(const std::string& className, bool show) = 0;
    virtual TObject* FindResRef(const std::string& className) = 0;

protected:
    ~IResRefManager() = default; // released, never deleted, through the interface
};
