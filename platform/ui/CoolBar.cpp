/*
 * Lays out a row of bands, each of which can hold one control, and can fit the bar's height to
 * them. Changes to a band call Realign on the bar, which leads to AlignControls here in place of
 * the base class's layout by Align. The bar asks for free notifications of the held controls, so a
 * band never keeps a pointer to a freed one.
 */
#include "platform/ui/CoolBar.h"

#include "platform/core/Exception.h"

#include <algorithm>

T_CLASS_IMPL(TCoolBar)

void TCoolBand::SetControl(TWinControl* control)
{
    if (control == FControl)
        return;
    // The control let go keeps the bar as its parent; only the notification ends.
    if (FControl)
        FControl->RemoveFreeNotification(FBar);
    FControl = control;
    if (control) {
        control->FreeNotification(FBar);
        control->SetParent(FBar);
    }
    FBar->Realign();
}

void TCoolBand::SetMinHeight(int height)
{
    FMinHeight = height;
    FBar->Realign();
}

void TCoolBand::SetWidth(int width)
{
    FWidth = width;
    FBar->Realign();
}

TCoolBar::TCoolBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 150, 75);
    SetAlign(alTop);
}

TCoolBar::~TCoolBar()
{
    DetachWidget();
    // Done while the bands still exist; the base destructor frees the child controls after they
    // are gone.
    for (auto& band : FBands)
        if (band->FControl)
            band->FControl->RemoveFreeNotification(this);
}

TCoolBand* TCoolBar::Bands(int index) const
{
    if (index < 0 || index >= BandCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FBands[static_cast<size_t>(index)].get();
}

TCoolBand* TCoolBar::AddBand()
{
    // Bands are held by pointer, so those returned earlier stay valid when the vector grows.
    FBands.push_back(std::make_unique<TCoolBand>(this));
    Realign();
    return FBands.back().get();
}

void TCoolBar::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    Realign();
}

void TCoolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    for (auto& band : FBands)
        if (band->FControl == component)
            band->FControl = nullptr;
}

// Bands in one row; the last one takes the rest of the width.
void TCoolBar::AlignControls(TRect& rect)
{
    int x = rect.Left, height = 0;
    for (size_t i = 0; i < FBands.size(); ++i) {
        TCoolBand& band = *FBands[i];
        const bool last = i + 1 == FBands.size();
        // In a bar 300 wide with bands of 100 and 50, the last gets max(50, 300 - 100) = 200.
        const int width = last ? std::max(band.FWidth, rect.Right - x) : band.FWidth;
        int bandHeight = band.FMinHeight;
        if (TWinControl* c = band.FControl; c && c->Visible()) {
            bandHeight = std::max(bandHeight, c->Height());
            // The control starts after the grip and ends 4 pixels before the band does; a band too
            // narrow for that gives it width 0.
            c->SetBounds(x + GripWidth, rect.Top + BandMargin, std::max(0, width - GripWidth - 4), bandHeight);
        }
        height = std::max(height, bandHeight);
        x += width;
    }
    // Setting the height leads back to Realign, which ignores the call while this layout runs; the
    // parent still hears of the new height.
    if (FAutoSize && !FBands.empty() && Height() != height + 2 * BandMargin)
        SetHeight(height + 2 * BandMargin);
}
