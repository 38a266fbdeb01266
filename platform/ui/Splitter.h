#pragma once
// A splitter: a thin aligned bar that resizes the aligned control before it
// (on its side of the parent) when dragged; a double click runs OnDblClick.

#include "platform/ui/Control.h"

class PLATFORM_API TSplitter : public TControl {
    T_CLASS(TSplitter, TControl)
public:
    // Aligned to the left, 3 pixels wide, with the horizontal split cursor.
    explicit TSplitter(TComponent* owner);

    int MinSize() const { return FMinSize; }
    // The control the splitter resizes: the visible one of the same alignment that it borders.
    TControl* ResizedControl() const;

    TNotifyEvent OnMoved;

protected:
    bool WidgetEvent(QObject* watched, QEvent* event) override;
    void AlignChanged() override;

private:
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
    TControl* FControl = nullptr; // being resized during a drag
    int FStartPos = 0, FStartSize = 0, FMaxSize = 0;
    bool FMoved = false;
    int FMinSize = 30;
};
