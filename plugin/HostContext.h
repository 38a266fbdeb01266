#pragma once
// The records a host hands to the plug-in, shared by the host and the module.
// Field order is fixed; on a 32-bit target the byte offsets are exactly those
// that hosts built for the original module use (proven below). Strings are
// pointers to NUL-terminated UTF-8 text owned by the host.

#include "platform/core/Component.h"
#include "platform/core/Interface.h"
#include "platform/core/Variant.h"

#include <cstddef>
#include <cstdint>

class TApplication;
class TScreen;
class TDbManager;

// One value of a host record object.
class TFieldItem : public TObject {
public:
    Variant Value;
};

// A host record object (current user, current unit): items by 0-based index.
class TFieldRecord : public TComponent {
public:
    using TComponent::TComponent;
    virtual TFieldItem* GetFieldItem(int32_t index) = 0;
};

// Item positions of the host records that the module reads.
enum : int32_t {
    fiUnitCode = 0,   // CurUnit: the unit code
    fiDeptClass = 4,  // CurUnit: the department class
    fiUserOffice = 7, // CurUser: the user's office code
};

// The host's plug-in manager; the module calls PlugInReleased only and never
// takes or drops references to it.
class IPlugInManager : public IInterface {
public:
    virtual void PlugInReleased(uint32_t plugInId) = 0;

protected:
    ~IPlugInManager() = default; // released, never deleted, through the interface
};

struct TSysParam {
    uint8_t Reserved0[48];
    const char* AskBeforeDelete;      // "1": ask before budget rows are deleted
    uint8_t Reserved1[76 - 48 - 4];
    int32_t DefaultBudgetType;        // item index the budget type list selects
    const char* ReportDeleted;        // "1": report a successful deletion
    uint8_t Reserved2[132 - 80 - 4];
    const char* HeadUnitSwitch;       // "1": the head unit rule is on
    uint8_t Reserved3[152 - 132 - 4];
    const char* OfficeMode;           // "0": office columns come from the budget view
    uint8_t Reserved4[160 - 152 - 4];
    int32_t OwnOfficeRule;            // 1: only the rows of the user's office
};

struct TPubVariables {
    int32_t DataYear;                 // fiscal year
    TDbManager* DbManager;            // owner of the named connections ("Def")
    uint32_t Reserved8;
    TFieldRecord* CurUser;            // item fiUserOffice: the user's office code
    TSysParam* SysParam;
    TFieldRecord* CurUnit;            // may be nil; items fiUnitCode, fiDeptClass
};

struct TPlugInRecord {
    uint32_t PlugInId;                // handed back in PlugInReleased
    const char* Text1;                // reset to "" at every call
    const char* Text2;
    const char* Text3;
};

struct TPlugInContext {
    TPubVariables* PubVariables;
    TPlugInRecord* PlugInRecord;
    IPlugInManager* PlugInManager;    // may be nil
    TApplication* Application;
    TScreen* Screen;
};

// The plug-in's only export, "ShowPlugInWindow": opens the window of a class
// (nullptr counts as the empty name); 0 when the call ran to its end.
#if defined(_WIN32) && !defined(_WIN64)
#define PLUGIN_CALL __stdcall
#else
#define PLUGIN_CALL
#endif
using TShowPlugInWindowProc = int32_t(PLUGIN_CALL*)(const char* className, TPlugInContext* context);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(TPlugInContext, PubVariables) == 0);
static_assert(offsetof(TPlugInContext, PlugInRecord) == 4);
static_assert(offsetof(TPlugInContext, PlugInManager) == 8);
static_assert(offsetof(TPlugInContext, Application) == 12);
static_assert(offsetof(TPlugInContext, Screen) == 16);
static_assert(offsetof(TPlugInRecord, PlugInId) == 0);
static_assert(offsetof(TPlugInRecord, Text1) == 4);
static_assert(offsetof(TPlugInRecord, Text2) == 8);
static_assert(offsetof(TPlugInRecord, Text3) == 12);
static_assert(offsetof(TPubVariables, DataYear) == 0);
static_assert(offsetof(TPubVariables, DbManager) == 4);
static_assert(offsetof(TPubVariables, CurUser) == 12);
static_assert(offsetof(TPubVariables, SysParam) == 16);
static_assert(offsetof(TPubVariables, CurUnit) == 20);
static_assert(offsetof(TSysParam, AskBeforeDelete) == 48);
static_assert(offsetof(TSysParam, DefaultBudgetType) == 76);
static_assert(offsetof(TSysParam, ReportDeleted) == 80);
static_assert(offsetof(TSysParam, HeadUnitSwitch) == 132);
static_assert(offsetof(TSysParam, OfficeMode) == 152);
static_assert(offsetof(TSysParam, OwnOfficeRule) == 160);
#endif
