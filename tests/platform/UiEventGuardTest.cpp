#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/LogCapture.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// A handler that raises while Qt delivers the click: the owning application
// shows the error and the event loop goes on.
TEST(EventGuard, HandlerErrorsReachTheOwningApplication)
{
    TApplication app(nullptr);
    auto presenter = std::make_unique<TRecordingPresenter>();
    TRecordingPresenter* shown = presenter.get();
    app.SetPresenter(std::move(presenter));
    auto* panel = new TPanel(&app);
    auto* button = new TSpeedButton(panel);
    button->SetParent(panel);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        throw Exception("指定的AdoConnection没有打开！");
    };
    auto* widget = qobject_cast<QAbstractButton*>(button->Widget());
    ASSERT_NE(widget, nullptr);
    widget->click();
    widget->click();
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(shown->History.size(), 2u);
    EXPECT_EQ(shown->History[0].Text, "指定的AdoConnection没有打开！");
    EXPECT_EQ(shown->History[0].Flags, -1);
}

// Without an application among the owners nobody is shown the error: it is logged.
TEST(EventGuard, HandlerErrorsWithoutAnApplicationAreLogged)
{
    TLogCapture capture;
    TPanel panel(nullptr);
    auto* button = new TSpeedButton(&panel);
    button->SetName("sbtnOrphan");
    button->SetParent(&panel);
    button->OnClick = [](TObject*) { throw EConvertError("no number"); };
    auto* widget = qobject_cast<QAbstractButton*>(button->Widget());
    ASSERT_NE(widget, nullptr);
    widget->click();
    const std::vector<TLogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Level, TLogLevel::Error);
    EXPECT_EQ(records[0].Message, "event handler of TSpeedButton sbtnOrphan: EConvertError: no number");
}

} // namespace
