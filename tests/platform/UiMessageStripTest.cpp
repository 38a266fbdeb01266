// The message strip of a window, and the detail text of a message box.
#include "platform/ui/Application.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageStrip, ShowsItsTextAndAProgressThatCanBeCancelled)
{
    TPanel form(nullptr);
    auto* strip = new TMessageStrip(&form);
    strip->SetParent(&form);
    strip->SetText("已确认3条");
    EXPECT_EQ(strip->Text(), "已确认3条");
    EXPECT_EQ(strip->Caption(), "已确认3条");
    EXPECT_EQ(strip->Widget()->findChild<QLabel*>()->text(), QStringLiteral("已确认3条"));
    auto* bar = strip->Widget()->findChild<QProgressBar*>();
    auto* cancel = strip->Widget()->findChild<QPushButton*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The form is never shown, so isVisible would be false for every widget here. isHidden tells
    // whether the widget itself was hidden.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());

    strip->ShowProgress(2, 10);
    EXPECT_TRUE(strip->ProgressShown());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_FALSE(strip->Cancelled());
    // The click is only recorded for the running task to read through Cancelled. The flag has to
    // outlast further ShowProgress calls, or a task that reports its next step before looking
    // would miss it.
    cancel->click();
    EXPECT_TRUE(strip->Cancelled());
    strip->ShowProgress(3, 10); // the same task: still cancelled
    EXPECT_TRUE(strip->Cancelled());
    strip->EndProgress();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());

    strip->ShowProgress(0, 5); // a new task starts uncancelled
    EXPECT_FALSE(strip->Cancelled());
    strip->EndProgress();
}

TEST(MessageBoxDetail, RecordedWithTheBoxAndShownOnRequest)
{
    // The recording presenter opens no window: it answers at once and keeps the detail with the
    // entry. Leaving the detail out is stored as an empty string.
    TRecordingPresenter recorder;
    EXPECT_EQ(recorder.MessageBox("已保存1条，未保存1条。", "caption", MB_OK, "2：已被他人修改"), IDOK);
    recorder.MessageBox("plain", "caption", MB_OK);
    ASSERT_EQ(recorder.History.size(), 2u);
    EXPECT_EQ(recorder.History[0].Detail, "2：已被他人修改");
    EXPECT_EQ(recorder.History[1].Detail, "");

    // The dialog presenter puts the detail under the box's details.
    QString detailed;
    // Must be set up before the call below, because MessageBox blocks in an event loop of its own.
    // The timer fires inside that loop, finds the box among the top-level widgets, copies its
    // detail and accepts it; without the accept the call would not return.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                detailed = box->detailedText();
                box->accept();
            }
    });
    TDialogPresenter dialogs;
    dialogs.MessageBox("text", "caption", MB_OK, "line 1\nline 2");
    EXPECT_EQ(detailed, QStringLiteral("line 1\nline 2"));
}

} // namespace
