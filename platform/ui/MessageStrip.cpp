/*
 * Builds the strip from a label, a progress bar, a cancel button and an Esc shortcut on one Qt
 * widget. ShowProgress and EndProgress bracket a run, and in between the button and the shortcut
 * both end in Cancel, which just sets a flag. The flags work without a widget; the parts are
 * touched only while Widget() is non-null.
 */
#include "platform/ui/MessageStrip.h"

#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

T_CLASS_IMPL(TMessageStrip)

struct TMessageStrip::TParts {
    QLabel* Label;
    QProgressBar* Bar;
    QPushButton* CancelButton;
    QShortcut* Escape;
    QPointer<QWidget> FocusBefore; // where the focus was when the bar showed
};

TMessageStrip::TMessageStrip(TComponent* owner) : TWinControl(owner)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 2, 6, 2);
    FParts = new TParts{new QLabel(widget), new QProgressBar(widget), new QPushButton(QStringLiteral("取消"), widget),
                        new QShortcut(QKeySequence(Qt::Key_Escape), widget), nullptr};
    layout->addWidget(FParts->Label, 1);
    layout->addWidget(FParts->Bar, 1);
    layout->addWidget(FParts->CancelButton);
    FParts->Bar->hide();
    FParts->CancelButton->hide();
    FParts->Escape->setContext(Qt::WindowShortcut);
    // Off outside a run, so that Esc stays free for the window's other uses.
    FParts->Escape->setEnabled(false);
    QObject::connect(FParts->CancelButton, &QPushButton::clicked, SignalContext(), [this] { Cancel(); });
    QObject::connect(FParts->Escape, &QShortcut::activated, SignalContext(), [this] { Cancel(); });
    SetWidget(widget);
    SetBounds(0, 0, 185, 24);
}

TMessageStrip::~TMessageStrip()
{
    DetachWidget();
    // Frees just the struct of pointers, not the widgets they point to.
    delete FParts;
}

void TMessageStrip::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    if (Widget())
        FParts->Label->setText(ToQString(caption));
}

void TMessageStrip::ShowProgress(int done, int total)
{
    // Later calls of the same run keep the flag, so a cancel made between two steps is not lost.
    if (!FProgressShown)
        FCancelled = false;
    FProgressShown = true;
    if (!Widget())
        return;
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a total of 0 becomes 0 to
    // 1.
    FParts->Bar->setRange(0, total > 0 ? total : 1);
    FParts->Bar->setValue(done);
    FParts->Bar->show();
    if (FParts->CancelButton->isHidden()) {
        // The focus may sit in a control the task locks; a window's shortcut
        // (Esc) only reaches it while the focus is inside it.
        FParts->CancelButton->show();
        FParts->FocusBefore = QApplication::focusWidget();
        FParts->CancelButton->setFocus(Qt::OtherFocusReason);
    }
    FParts->Escape->setEnabled(true);
}

void TMessageStrip::EndProgress()
{
    FProgressShown = false;
    if (!Widget())
        return;
    FParts->Bar->hide();
    // Read before the button is hidden, because hiding it takes the focus away.
    const bool focused = FParts->CancelButton->hasFocus();
    FParts->CancelButton->hide();
    FParts->Escape->setEnabled(false);
    QWidget* before = FParts->FocusBefore;
    FParts->FocusBefore = nullptr;
    // The QPointer gives null if that widget was destroyed meanwhile. If the user moved the focus
    // off Cancel, it stays there.
    if (focused && before && before->isEnabled() && before->isVisible())
        before->setFocus(Qt::OtherFocusReason);
}
