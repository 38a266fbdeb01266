/*
 * Turns mouse drags on a thin bar into size changes of the control it borders. A left press looks
 * up that control and fixes the start position, start size and upper limit; each move computes the
 * size from these, and the release ends the drag and reports it through OnMoved. A non-null
 * FControl marks a drag in progress.
 */
#include "platform/ui/Splitter.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

T_CLASS_IMPL(TSplitter)

TSplitter::TSplitter(TComponent* owner) : TControl(owner)
{
    ClickOnMouseUp = false;
    SetWidget(new QWidget);
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::AlignChanged()
{
    // A cursor other than the two split cursors was set on purpose and is kept.
    if (Cursor() == crHSplit || Cursor() == crVSplit)
        SetCursor(Horizontal() ? crHSplit : crVSplit);
}

TControl* TSplitter::ResizedControl() const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        // The edges must meet exactly: with alLeft, a control at 0 that is 150 wide matches a
        // splitter whose Left is 150.
        switch (Align()) {
        case alLeft: if (c->Left() + c->Width() == Left()) return c; break;
        case alRight: if (c->Left() == Left() + Width()) return c; break;
        case alTop: if (c->Top() + c->Height() == Top()) return c; break;
        case alBottom: if (c->Top() == Top() + Height()) return c; break;
        default: break;
        }
    }
    return nullptr;
}

bool TSplitter::WidgetEvent(QObject* watched, QEvent* event)
{
    if (watched != Widget())
        return TControl::WidgetEvent(watched, event);
    const auto type = event->type();
    // Qt sends this instead of a second press, so a double click starts no new drag.
    if (type == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DblClick();
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return TControl::WidgetEvent(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global, because the splitter moves along with the control and local positions would shift
    // under the pointer.
    const QPoint global = mouse->globalPosition().toPoint();
    const int pos = Horizontal() ? global.x() : global.y();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        FControl = ResizedControl();
        if (!FControl)
            return true;
        FStartPos = pos;
        FStartSize = Horizontal() ? FControl->Width() : FControl->Height();
        // What the unaligned rest of the parent can give up, keeping MinSize of it.
        TWinControl* parent = Parent();
        int taken = 0;
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (!c->Visible())
                continue;
            if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight))
                taken += c->Width();
            if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom))
                taken += c->Height();
        }
        const int extent = Horizontal() ? parent->ClientWidth() : parent->ClientHeight();
        // taken includes this splitter and the resized control. With extent 500, a control of 150,
        // a splitter of 3 and a minimum of 30, the limit is 150 + 500 - 153 - 30 = 467. The max
        // keeps the bounds in order, as std::clamp requires.
        FMaxSize = std::max(FMinSize, FStartSize + extent - taken - FMinSize);
        FMoved = false;
        return true;
    }
    if (type == QEvent::MouseMove && FControl) {
        int delta = pos - FStartPos;
        // On these sides the control grows as the pointer moves towards the origin: 20 pixels left
        // turns a width of 200 into 220.
        if (Align() == alRight || Align() == alBottom)
            delta = -delta;
        const int size = std::clamp(FStartSize + delta, FMinSize, FMaxSize);
        if (Horizontal())
            FControl->SetWidth(size);
        else
            FControl->SetHeight(size);
        FMoved = true;
        return true;
    }
    if (type == QEvent::MouseButtonRelease && FControl) {
        // Cleared first, so OnMoved runs with the drag already over. A click without a move
        // doesn't raise it.
        FControl = nullptr;
        if (FMoved && OnMoved)
            OnMoved(this);
        return true;
    }
    return TControl::WidgetEvent(watched, event);
}
