#pragma once
// A text label; with AutoSize it takes the size of its caption.

#include "platform/ui/Control.h"

class PLATFORM_API TLabel : public TControl {
    T_CLASS(TLabel, TControl)
public:
    explicit TLabel(TComponent* owner);

    void SetCaption(const std::string& caption) override;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    // Fits the size to the caption when AutoSize is on.
    void AdjustSize();

private:
    bool FAutoSize = true;
};
