/*
 * Tests of the toolkit's forms, application title, timers, present instant and `guarded` wrapper,
 * run through Qt's event loop or called directly. ProbeForm records, while its layout loads, what
 * a child sees and installs create and close handlers, whose effects the Form tests read after
 * `create()` and `close()`. The Timer tests start real timers and use single-shot QTimers as fixed
 * points in time. Errors thrown inside handlers end up in `testing_support::reportedErrors()`,
 * which is shared by all tests, so each test that compares it clears it first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "Form.h"
#include "SystemClock.h"
#include "TestSupport.h"
#include "Timer.h"

using namespace toolkit;

namespace {

// Fields are public so the tests can read what the handlers recorded after `create()` or
// `close()`.
class ProbeForm : public Form {
public:
    explicit ProbeForm(QWidget* owner) : Form(owner) {}
    QLineEdit* edit = nullptr;
    bool loadingSeenByChild = false;
    // Starts true, so the test's EXPECT_FALSE fails if onCreate never ran.
    bool loadingAtCreate = true;
    int closes = 0;
    // The test sets this to make onClose throw, then clears it to let the next close go through.
    bool failClose = false;

protected:
    void loadLayout() override {
        edit = new QLineEdit(this);
        // Taken inside loadLayout, just after the child is made, so it records the loading state
        // while the layout is still loading.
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

// The first close throws, so the window must stay shown and report one error. The second close
// succeeds, and `closes` counts both runs of the handler: 2.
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
    // The expected titles are the file name's part before its first dot; "CLOCK" is expected as
    // "Clock", while "clock" stays as it is.
    EXPECT_EQ(Application::titleFromProgramFile("clock"), "clock");
    // The dot in the folder "a.b" does not count: only the file name "Kova.Net" is cut.
    EXPECT_EQ(Application::titleFromProgramFile("/a.b/Kova.Net"), "Kova");
}

TEST(Timer, EnabledSemantics) {
    Timer timer(nullptr, 1000);
    int ticks = 0;
    qint64 firstTick = 0;
    bool referenceFired = false, tickBeforeReference = false;
    QElapsedTimer clock;
    // Only the first tick is timed and compared with the reference; later ticks only raise the
    // count.
    timer.onTimer = [&](QObject*) {
        if (++ticks > 1) return;
        firstTick = clock.elapsed();
        tickBeforeReference = !referenceFired;
    };
    EXPECT_FALSE(timer.enabled());

    // Started just before enabling, so firstTick measures from the start of the interval.
    clock.start();
    timer.setEnabled(true);
    // The same state half an interval on: the running interval goes on, and its tick comes
    // before a reference due at 1.25 intervals; a restarted one would end after it. Timers
    // fire in the order they fell due, however late the loop comes to them.
    QTimer::singleShot(500, Qt::PreciseTimer, &timer, [&] { timer.setEnabled(true); });
    QTimer::singleShot(1250, Qt::PreciseTimer, &timer, [&] { referenceFired = true; });
    // The 60-second limit only matters on failure: the wait ends as soon as both events have
    // happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1 && referenceFired; }, 60000)) << "no tick";
    EXPECT_GE(firstTick, 990) << "a tick before the interval had passed";
    EXPECT_TRUE(tickBeforeReference) << "setting the same state restarted the interval";

    timer.setEnabled(false);
    const int stoppedAt = ticks;
    // The count is taken once the timer is off; if it is still the same after the wait, the
    // disabled timer sent no tick.
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(1200));
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, FailingTickIsReportedAndTheTimerGoesOn) {
    testing_support::reportedErrors().clear();
    // A 20 ms interval makes three failing ticks come quickly.
    Timer timer(nullptr, 20);
    int ticks = 0;
    timer.onTimer = [&](QObject*) {
        ++ticks;
        throw std::runtime_error("Floating point overflow");
    };
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
    EXPECT_TRUE(timer.enabled());
    // At least 3, not exactly 3: more ticks may fail before this check.
    EXPECT_GE(testing_support::reportedErrors().size(), 3);
    EXPECT_EQ(testing_support::reportedErrors().first(), "Floating point overflow");
}

// A clock that moves on at every reading, as a real one does: within one timer tick or
// one key or mouse action every reading gives the instant of the first.
TEST(PresentInstant, OneEventSeesOneInstant) {
    std::int64_t now = 1'000'000;
    // Each reading adds one, so two plain readings in a row differ (1000001, then 1000002).
    setUtcSource([&now] { return ++now; });
    struct Readings {
        std::int64_t first = 0, second = 0;
        void take() {
            first = currentUnixMilliseconds();
            second = currentUnixMilliseconds();
        }
    };

    Readings outside;
    outside.take();
    EXPECT_NE(outside.first, outside.second);
    {
        const InstantScope outer;
        const std::int64_t held = currentUnixMilliseconds();
        {
            const InstantScope nested; // an event of a nested message loop
            Readings inner;
            inner.take();
            EXPECT_EQ(inner.first, inner.second);
            // The nested scope takes a fresh instant, later than the outer one, and on leaving it
            // the outer scope's held instant comes back.
            EXPECT_GT(inner.first, held);
        }
        EXPECT_EQ(currentUnixMilliseconds(), held);
    }

    Readings tick;
    Timer timer(nullptr, 1);
    timer.onTimer = [&](QObject*) {
        // Only the first tick takes readings; the source never returns 0, so `first` marks that
        // readings were taken.
        if (tick.first == 0) tick.take();
    };
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(tick.first != 0, 10000);
    timer.setEnabled(false);
    EXPECT_EQ(tick.first, tick.second);

    Readings key, click;
    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::textEdited, [&] { key.take(); });
    QTest::keyClick(&edit, Qt::Key_A);
    ASSERT_NE(key.first, 0);
    EXPECT_EQ(key.first, key.second);
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [&] { click.take(); });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_NE(click.first, 0);
    EXPECT_EQ(click.first, click.second);
    // Puts the default source back so later tests read the real clock.
    setUtcSource({});
}

TEST(Guarded, ReportsAndReturnsFalse) {
    testing_support::reportedErrors().clear();
    EXPECT_TRUE(guarded([] {}));
    // A thrown int is not a std::exception, and it is expected to be reported as "Unknown error"
    // with a false result.
    EXPECT_FALSE(guarded([] { throw 42; }));
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Unknown error"});
}
