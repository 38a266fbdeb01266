#pragma once
// MDI child layout: a tree pane on the left and two stacked work panes on the
// right, each pane with a message strip at its foot.

#include "forms/wnBsCld.h"

class TPanel;
class TSplitter;
class TTreeView;

class TfrmBsTrvTC : public TfrmBsCld {
    T_CLASS(TfrmBsTrvTC, TfrmBsCld)
public:
    explicit TfrmBsTrvTC(TComponent* owner);

    TPanel* pnlBottom;
    TSplitter* Splitter1;
    TPanel* pnlLeft;
    TTreeView* trvList;
    TPanel* pnlNo;
    TSplitter* Splitter2;
    TPanel* pnlBTop;
    TPanel* pnlRightTop;
    TPanel* pnlTopMessage;
    TPanel* pnlBBotton;
    TPanel* pnlRightBottom;
    TPanel* pnlBottonMessage;
};
