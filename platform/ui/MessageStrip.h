#pragma once
// A one-line strip for a window's messages: a text, and while a long task
// runs a progress bar with a Cancel button (Esc in the strip's window does the
// same). The task polls Cancelled between its steps.

#include "platform/ui/Control.h"

#include <string>

class PLATFORM_API TMessageStrip : public TWinControl {
    T_CLASS(TMessageStrip, TWinControl)
public:
    explicit TMessageStrip(TComponent* owner);
    ~TMessageStrip() override;

    // The text is the strip's caption.
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    void SetCaption(const std::string& caption) override;

    // Shows the bar at done of total and offers Cancel; the first call of a
    // task clears an earlier cancel request and puts the focus on Cancel.
    void ShowProgress(int done, int total);
    // Hides the bar and the Cancel button; the focus goes back where it was
    // when the task has enabled that control again by then (so a caller
    // unlocks its controls before it ends the progress).
    void EndProgress();
    bool ProgressShown() const { return FProgressShown; }
    // Cancel was pressed (or Esc) since the bar was shown.
    bool Cancelled() const { return FCancelled; }
    // What the Cancel button does.
    void Cancel() { FCancelled = true; }

private:
    struct TParts;
    TParts* FParts = nullptr; // Qt widgets, owned by the strip's widget
    bool FProgressShown = false;
    bool FCancelled = false;
};
