/*
 * Builds the base window in code: the constructor sets its size, colours and font and binds the
 * events, creation marks it as modal, and showing it centres it.
 */
#include "plugin/wnBase.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

T_CLASS_IMPL(TfrmBase)

TfrmBase::TfrmBase(TComponent* owner) : TForm(owner)
{
    SetName("frmBase");
    SetBounds(192, 0, 543, 390);
    SetColor(clBtnFace);
    TFont font;
    font.Charset = GB2312_CHARSET;
    font.Color = clWindowText;
    font.Height = -12;
    font.Name = "宋体";
    font.Style = 0;
    SetFont(font);
    OldCreateOrder = false;
    SetPosition(poDesktopCenter);
    PixelsPerInch = 96;
    TextHeight = 12;
    // The handlers are virtual, so a descendant's override runs without binding the event again.
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
}

void TfrmBase::FormCreate(TObject*)
{
    // A descendant that wants a modeless window must clear the flag after the inherited call.
    ShowModally = true;
}

// ShowModally is a plain member: nothing to release. Kept for the descendants' inherited calls.
void TfrmBase::FormDestroy(TObject*) {}

void TfrmBase::FormShow(TObject*)
{
    CenterOnScreen();
}

void TfrmBase::CenterOnScreen()
{
    // On a 1920 by 1080 screen a window of 543 by 390 gets Top 345 and Left 688.
    SetTop((Screen->Height() - Height()) / 2);
    SetLeft((Screen->Width() - Width()) / 2);
}
