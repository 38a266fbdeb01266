#pragma once
// Panels: containers with an outer and an inner bevel, a border and a caption
// drawn in the middle.

#include "platform/ui/Control.h"

class PLATFORM_API TPanel : public TWinControl {
    T_CLASS(TPanel, TWinControl)
public:
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return FBevelWidth; }
    int BorderWidth() const { return FBorderWidth; }
    void SetCaption(const std::string& caption) override;

    // The room the bevels and the border take on each side.
    int FrameSize() const;

protected:
    void AdjustClientRect(TRect& rect) const override;

private:
    void Changed();
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    const int FBevelWidth = 1;
    const int FBorderWidth = 0;
};
