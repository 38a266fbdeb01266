#pragma once
// A small button without focus, usually flat, showing a glyph and a caption.

#include "platform/ui/Control.h"
#include "platform/ui/ImageList.h"

class PLATFORM_API TSpeedButton : public TControl {
    T_CLASS(TSpeedButton, TControl)
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    void SetGlyph(TStockIcon icon);
    void SetCaption(const std::string& caption) override;

private:
    bool FFlat = false;
};
