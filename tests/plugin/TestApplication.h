#pragma once
// Installs a fresh application object with a recording presenter as this
// binary's Application for the lifetime of the fixture.

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <gtest/gtest.h>

#include <memory>

class TestApplication : public ::testing::Test {
protected:
    TestApplication()
    {
        auto presenter = std::make_unique<TRecordingPresenter>();
        Shown = presenter.get();
        App->SetPresenter(std::move(presenter));
        Application = App.get();
    }
    ~TestApplication() override { Application = nullptr; }

    std::unique_ptr<TApplication, TFree> App{Create<TApplication>(nullptr)};
    TRecordingPresenter* Shown;
};
