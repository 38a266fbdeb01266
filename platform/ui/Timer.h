#pragma once
// A timer of the message loop: OnTimer runs every Interval milliseconds while
// it is enabled. Enabling it again starts the interval afresh.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"

#include <memory>

class PLATFORM_API TTimer : public TComponent {
    T_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    int FInterval = 1000;
    bool FEnabled = false;
};
