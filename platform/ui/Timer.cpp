/*
 * Runs OnTimer under RunGuarded from a QTimer.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/EventGuard.h"

#include <QTimer>

T_CLASS_IMPL(TTimer)

struct TTimer::TImpl {
    QTimer Timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<TImpl>())
{
    QObject::connect(&FImpl->Timer, &QTimer::timeout, &FImpl->Timer, [this] {
        // Tested at each timeout, so the handler can be set or cleared while the timer runs.
        if (OnTimer)
            RunGuarded(this, [this] { OnTimer(this); });
    });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds)
{
    FInterval = milliseconds;
    FImpl->Timer.setInterval(milliseconds);
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    // FInterval is passed along because a new QTimer has interval 0, not the 1000 FInterval begins
    // with.
    if (enabled)
        FImpl->Timer.start(FInterval);
    else
        FImpl->Timer.stop();
}
