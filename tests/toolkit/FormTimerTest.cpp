#include <gtest/gtest.h>

#include <stdexcept>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "Application.h"
#include "Form.h"
#include "TestSupport.h"
#include "Timer.h"

using namespace toolkit;

namespace {

class ProbeForm : public Form {
public:
    explicit ProbeForm(QWidget* owner) : Form(owner) {}
    QLineEdit* edit = nullptr;
    bool loadingSeenByChild = false;
    bool loadingAtCreate = true;
    int closes = 0;
    bool failClose = false;

protected:
    void loadLayout() override {
        edit = new QLineEdit(this);
        loadingSeenByChild = isWindowLoading(edit);
        onCreate = [this](QObject*) { loadingAtCreate = isWindowLoading(edit); };
        onClose = [this](QObject*) {
            ++closes;
            if (failClose) throw std::runtime_error("Failed to set data for 'Top'");
        };
    }
};

} // namespace

TEST(Form, LayoutLoadsWhileLoadingThenCreationHandlerRuns) {
    ProbeForm form(nullptr);
    form.create();
    EXPECT_TRUE(form.loadingSeenByChild);
    EXPECT_FALSE(form.loadingAtCreate);
    EXPECT_FALSE(isWindowLoading(form.edit));
}

TEST(Form, FailingCloseHandlerKeepsTheWindowOpenAndIsReported) {
    testing_support::reportedErrors().clear();
    ProbeForm form(nullptr);
    form.create();
    form.show();
    form.failClose = true;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Failed to set data for 'Top'"});
    form.failClose = false;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.closes, 2);
}

TEST(Application, DefaultTitleFromProgramFile) {
    EXPECT_EQ(Application::titleFromProgramFile("/usr/bin/Clock"), "Clock");
    EXPECT_EQ(Application::titleFromProgramFile("/opt/x/CLOCK.exe.old"), "Clock");
    EXPECT_EQ(Application::titleFromProgramFile("clock"), "clock");
    EXPECT_EQ(Application::titleFromProgramFile("/a.b/Kova.Net"), "Kova");
}

TEST(Timer, EnabledSemantics) {
    // Generous margins: a restarted interval would put the first tick at 1.5 s or later.
    Timer timer(nullptr, 1000);
    int ticks = 0;
    qint64 firstTick = 0;
    QElapsedTimer clock;
    timer.onTimer = [&](QObject*) {
        if (++ticks == 1) firstTick = clock.elapsed();
    };
    EXPECT_FALSE(timer.enabled());

    clock.start();
    timer.setEnabled(true);
    QTest::qWait(500);
    timer.setEnabled(true); // the same state: the running interval goes on
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, 5000);
    EXPECT_GE(firstTick, 990);
    EXPECT_LT(firstTick, 1450);

    timer.setEnabled(false);
    const int stoppedAt = ticks;
    QTest::qWait(1200);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, FailingTickIsReportedAndTheTimerGoesOn) {
    testing_support::reportedErrors().clear();
    Timer timer(nullptr, 20);
    int ticks = 0;
    timer.onTimer = [&](QObject*) {
        ++ticks;
        throw std::runtime_error("Floating point overflow");
    };
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 2000);
    EXPECT_TRUE(timer.enabled());
    EXPECT_GE(testing_support::reportedErrors().size(), 3);
    EXPECT_EQ(testing_support::reportedErrors().first(), "Floating point overflow");
}

TEST(Guarded, ReportsAndReturnsFalse) {
    testing_support::reportedErrors().clear();
    EXPECT_TRUE(guarded([] {}));
    EXPECT_FALSE(guarded([] { throw 42; }));
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Unknown error"});
}
