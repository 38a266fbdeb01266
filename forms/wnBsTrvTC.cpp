/*
 * Nests panels into a three-pane window: pnlBottom fills the form below the cool bar and holds the
 * tree pane, a splitter and pnlNo, which is divided again into an upper and a lower half. Each
 * half has a work panel that takes the space its message strip leaves. The form owns all the
 * components, whichever panel is their parent. The work is done in the constructor, after the base
 * has built its bars.
 */
#include "forms/wnBsTrvTC.h"

#include "platform/ui/NewComponent.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/TreeView.h"

T_CLASS_IMPL(TfrmBsTrvTC)

namespace {

// Owner and parent are separate: the owner frees the panel, the parent decides where it nests. The
// tab order counts within the parent, so it starts again at 0 in each panel.
TPanel* NewPanel(TComponent* owner, TWinControl* parent, const char* name, TAlign align, int tabOrder)
{
    TPanel* panel = NewControl<TPanel>(owner, parent, name);
    panel->SetAlign(align);
    panel->SetTabOrder(tabOrder);
    return panel;
}

} // namespace

TfrmBsTrvTC::TfrmBsTrvTC(TComponent* owner) : TfrmBsCld(owner)
{
    SetName("frmBsTrvTC");
    SetLeft(422);
    SetTop(430);
    SetCaption("");
    // Replaces the base's default position and maximised state, so this window opens centred at
    // its normal size.
    SetPosition(poScreenCenter);
    SetWindowState(wsNormal);

    pnlBottom = NewPanel(this, this, "pnlBottom", alClient, 1);
    pnlBottom->SetBevelOuter(bvNone);
    pnlBottom->SetCaption("");
    pnlBottom->SetBounds(0, 39, 535, 297);

    Splitter1 = NewControl<TSplitter>(this, pnlBottom, "Splitter1");
    // Only the left edge and height are set; the splitter keeps its own width. The layout leaves
    // it 174 - 171 = 3 pixels between pnlLeft and pnlNo.
    Splitter1->SetBounds(171, 0, Splitter1->Width(), 297);

    pnlLeft = NewPanel(this, pnlBottom, "pnlLeft", alLeft, 0);
    pnlLeft->SetCaption("");
    pnlLeft->SetBounds(0, 0, 171, 297);

    trvList = NewControl<TTreeView>(this, pnlLeft, "trvList");
    trvList->SetAlign(alClient);
    trvList->Indent = 19;
    trvList->SetTabOrder(0);
    trvList->SetBounds(1, 1, 169, 295);

    pnlNo = NewPanel(this, pnlBottom, "pnlNo", alClient, 1);
    pnlNo->SetBevelOuter(bvNone);
    // The caption is covered, because the children fill the panel's height: 149 + 2 + 146 = 297.
    pnlNo->SetCaption("pnlNo");
    pnlNo->SetBounds(174, 0, 361, 297);

    Splitter2 = NewControl<TSplitter>(this, pnlNo, "Splitter2");
    Splitter2->SetAlign(alTop);
    Splitter2->SetCursor(crVSplit);
    // Top 149 is the foot of pnlBTop, so the splitter sits directly under the pane it resizes.
    Splitter2->SetBounds(0, 149, 361, 2);

    pnlBTop = NewPanel(this, pnlNo, "pnlBTop", alTop, 0);
    pnlBTop->SetBevelOuter(bvNone);
    pnlBTop->SetCaption("pnlBTop");
    pnlBTop->SetBounds(0, 0, 361, 149);

    pnlRightTop = NewPanel(this, pnlBTop, "pnlRightTop", alClient, 0);
    pnlRightTop->SetCaption("");
    pnlRightTop->SetBounds(0, 0, 361, 126);

    pnlTopMessage = NewPanel(this, pnlBTop, "pnlTopMessage", alBottom, 1);
    pnlTopMessage->SetCaption("");
    pnlTopMessage->SetBounds(0, 126, 361, 23);

    pnlBBotton = NewPanel(this, pnlNo, "pnlBBotton", alClient, 1);
    pnlBBotton->SetBevelOuter(bvNone);
    pnlBBotton->SetCaption("pnlBBotton");
    pnlBBotton->SetBounds(0, 151, 361, 146);

    pnlRightBottom = NewPanel(this, pnlBBotton, "pnlRightBottom", alClient, 0);
    pnlRightBottom->SetCaption("");
    pnlRightBottom->SetBounds(0, 0, 361, 124);

    pnlBottonMessage = NewPanel(this, pnlBBotton, "pnlBottonMessage", alBottom, 1);
    pnlBottonMessage->SetCaption("");
    pnlBottonMessage->SetBounds(0, 124, 361, 22);
}
