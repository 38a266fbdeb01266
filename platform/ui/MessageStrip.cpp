/*
 * Shows a text, and during a task a progress bar with a Cancel button in the same row.
 * ShowProgress and EndProgress switch the bar, the button and the Esc shortcut together.
 * Cancelling only sets FCancelled, which the running task must poll; the flag outlives EndProgress
 * and is cleared by the next task's first ShowProgress.
 */
#include "platform/ui/MessageStrip.h"

#include "platform/ui/QtConvert.h"

#include <QHBoxLayout>
#include <QLabel>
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
};

TMessageStrip::TMessageStrip(TComponent* owner) : TWinControl(owner)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(6, 2, 6, 2);
    FParts = new TParts{new QLabel(widget), new QProgressBar(widget), new QPushButton(QStringLiteral("取消"), widget),
                        new QShortcut(QKeySequence(Qt::Key_Escape), widget)};
    layout->addWidget(FParts->Label, 1);
    layout->addWidget(FParts->Bar, 1);
    layout->addWidget(FParts->CancelButton);
    FParts->Bar->hide();
    FParts->CancelButton->hide();
    FParts->Escape->setContext(Qt::WindowShortcut);
    // Esc is taken from the window only while progress is shown.
    FParts->Escape->setEnabled(false);
    QObject::connect(FParts->CancelButton, &QPushButton::clicked, SignalContext(), [this] { Cancel(); });
    QObject::connect(FParts->Escape, &QShortcut::activated, SignalContext(), [this] { Cancel(); });
    SetWidget(widget);
    SetBounds(0, 0, 185, 24);
}

TMessageStrip::~TMessageStrip()
{
    DetachWidget();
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
    // A cancel during step 3 of 10 must survive ShowProgress(4, 10), so only the first call after
    // EndProgress clears it.
    if (!FProgressShown)
        FCancelled = false;
    FProgressShown = true;
    if (!Widget())
        return;
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a total of 0 becomes 1.
    FParts->Bar->setRange(0, total > 0 ? total : 1);
    FParts->Bar->setValue(done);
    FParts->Bar->show();
    FParts->CancelButton->show();
    FParts->Escape->setEnabled(true);
}

void TMessageStrip::EndProgress()
{
    FProgressShown = false;
    if (!Widget())
        return;
    FParts->Bar->hide();
    FParts->CancelButton->hide();
    FParts->Escape->setEnabled(false);
}
