#pragma once
// Starts the four windows in-process exactly as the program start does, with the clock
// pinned and the settings in a private temporary folder, and frees them afterwards.

#include <cstdlib>
#include <memory>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Application.h"
#include "PinnedClock.h"
#include "registry/Registry.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "uAbout.h"
#include "uClock.h"
#include "uMount.h"
#include "uSkyMap.h"

namespace testing_support {

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
        clock_ = std::make_unique<PinnedClock>(2020, 5, 26, 12, 0, 0);
        reportedErrors().clear();
        toolkit::Registry::clearWriteFailures();
    }

    void TearDown() override {
        stopProgram();
        toolkit::Registry::clearWriteFailures();
        clock_.reset();
    }

    void startProgram() {
        auto& app = toolkit::Application::instance();
        app.createForm(frmClock);
        app.createForm(frmAbout);
        app.createForm(frmMount);
        app.createForm(frmSkyMap);
        app.finishStart(); // what run() does before its message loop
        frmClock->show();
    }

    void stopProgram() {
        toolkit::Application::instance().destroyForms();
        frmClock = nullptr;
        frmAbout = nullptr;
        frmMount = nullptr;
        frmSkyMap = nullptr;
    }

    void restartProgram() {
        stopProgram();
        startProgram();
    }

    void pin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        clock_.reset(); // its destructor restores the real clock: it goes first
        clock_ = std::make_unique<PinnedClock>(y, mo, d, h, mi, s, ms);
    }

    // Shows a window and waits until it can take pointer events: under a window manager on a
    // loaded machine that can take seconds, hence the long bound.
    static void showWindow(QWidget* window) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    }

    QString registryFile() const { return config_.path() + QStringLiteral("/kova-net/registry.reg"); }
    QString settingsFolder() const { return config_.path() + QStringLiteral("/kova-net"); }

    // A valid clock key, the window at left, top, and no mount key, as a first run that
    // never closed leaves it.
    static void writeClockKeyOnly(int left = 120, int top = 130) {
        toolkit::Registry reg;
        reg.openKey(KOVANetClockKey, true);
        reg.writeBool("Hints", true);
        for (const char* name : {"StarAz", "StarEl", "StarDEC", "StarRA"}) reg.writeFloat(name, 10.0);
        reg.writeInteger("Left", left);
        reg.writeInteger("Top", top);
        reg.closeKey();
    }

    // Saves a screenshot of a window under build/screenshots/.
    static void screenshot(QWidget* window, const QString& name) { saveScreenshotAs(*window, name); }

private:
    QTemporaryDir config_;
    std::unique_ptr<PinnedClock> clock_;
};

} // namespace testing_support
