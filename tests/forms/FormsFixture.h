#pragma once
// An application with an MDI frame as its main form and a screen of a set
// size, installed as this binary's Application and Screen.

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Globals.h"

#include <gtest/gtest.h>

#include <memory>

class FormsFixture : public ::testing::Test {
protected:
    FormsFixture()
    {
        auto presenter = std::make_unique<TRecordingPresenter>();
        Shown = presenter.get();
        App->SetPresenter(std::move(presenter));
        HostScreen->SetSize(1024, 768);
        Frame = Create<TForm>(App.get());
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 1024, 768);
        App->SetMainForm(Frame);
        Frame->Show();
        Application = App.get();
        Screen = HostScreen.get();
    }
    ~FormsFixture() override
    {
        App.reset();
        Application = nullptr;
        Screen = nullptr;
    }

    std::unique_ptr<TApplication, TFree> App{Create<TApplication>(nullptr)};
    std::unique_ptr<TScreen, TFree> HostScreen{Create<TScreen>(nullptr)};
    TForm* Frame;
    TRecordingPresenter* Shown;
};
