#pragma once
// Cool bars: bands side by side, each holding one control (usually a tool bar)
// behind a grip.

#include "platform/ui/Control.h"

#include <memory>
#include <vector>

class TCoolBar;

class PLATFORM_API TCoolBand {
public:
    explicit TCoolBand(TCoolBar* bar) : FBar(bar) {}

    TWinControl* Control() const { return FControl; }
    // Puts the control on the cool bar (making the bar its parent).
    void SetControl(TWinControl* control);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int height);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    int ImageIndex = -1;

private:
    friend class TCoolBar;
    TCoolBar* FBar;
    TWinControl* FControl = nullptr;
    int FMinHeight = 25;
    int FWidth = 100;
};

class PLATFORM_API TCoolBar : public TWinControl {
    T_CLASS(TCoolBar, TWinControl)
public:
    // Aligned to the top.
    explicit TCoolBar(TComponent* owner);
    ~TCoolBar() override;

    int BandCount() const { return static_cast<int>(FBands.size()); }
    TCoolBand* Bands(int index) const; // EListError when out of range
    TCoolBand* AddBand();
    // With AutoSize the bar is as high as its highest band.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    // Room left of each band's control for the grip, and above and below the bands.
    static constexpr int GripWidth = 9;
    static constexpr int BandMargin = 2;

protected:
    void AlignControls(TRect& rect) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<std::unique_ptr<TCoolBand>> FBands;
    bool FAutoSize = false;
};
