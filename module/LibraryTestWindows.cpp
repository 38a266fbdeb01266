// Main file of the test build of the plug-in: the module plus one window class
// of the tree layout. It also leaves two marks in the environment for the
// end-to-end tests: BUDGET_TEST_STARTS counts its start-ups, and
// BUDGET_TEST_RESTORED is "1" when its unload put its own application and
// screen objects back.
#include "plugin/ModuleLifetime.h"
#include "plugin/PlugInEntry.h"
#include "plugin/PlugInState.h"
#include "plugin/untClassRegist.h"

#include "forms/wnBsTrvTC.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NewComponent.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <cstdlib>
#include <string>

namespace {

class TfrmTestWindow : public TfrmBsTrvTC {
    T_CLASS(TfrmTestWindow, TfrmBsTrvTC)
public:
    explicit TfrmTestWindow(TComponent* owner) : TfrmBsTrvTC(owner)
    {
        SetCaption("测试窗口");
        auto* button = NewComponent<TToolButton>(this, "tbtnTest");
        button->SetCaption(" 确认 ");
        button->SetParent(tblChildMain);
        auto* item = NewComponent<TMenuItem>(this, "mnuTest");
        item->SetCaption("测试命令");
        mitemDataVind->Add(item);
        TTreeNode* root = trvList->AddChild(nullptr, "全部单位");
        trvList->AddChild(root, "财政局");
        trvList->AddChild(root, "教育局");
        root->Expand();
        pnlRightTop->SetCaption("上部工作区");
        pnlRightBottom->SetCaption("下部工作区");
        pnlTopMessage->SetCaption("上部信息");
        pnlBottonMessage->SetCaption("下部信息");
    }
};

void RegisterTestWindows()
{
    RegistClass(TfrmTestWindow::StaticClass());
}

struct TLibrary {
    TLibrary()
    {
        StartModule(RegisterTestWindows);
        const char* starts = std::getenv("BUDGET_TEST_STARTS");
        setenv("BUDGET_TEST_STARTS", std::to_string((starts ? std::atoi(starts) : 0) + 1).c_str(), 1);
    }
    ~TLibrary()
    {
        DllHandler(DLL_PROCESS_DETACH);
        const bool restored = OwnApplication && Application == OwnApplication && Screen == OwnScreen;
        setenv("BUDGET_TEST_RESTORED", restored ? "1" : "0", 1);
        StopModule();
    }
};

const TLibrary Library;

} // namespace

T_CLASS_IMPL(TfrmTestWindow)
