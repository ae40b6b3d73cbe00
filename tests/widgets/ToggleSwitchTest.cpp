/*
 * Checks when a ToggleSwitch fires onStatusChanged. It fires once for each real change of its
 * checked state, whether the program writes it or a click toggles it, and not while a Form loads
 * its layout. Recorder stores the checked state seen inside each call. Handler errors from a
 * program write go to the caller, while those from a click go to the reported-errors list. The
 * drawing test reads one pixel of the bare track to tell the on and off colours apart.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <QGridLayout>
#include <QTest>

#include "Colors.h"
#include "Form.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ToggleSwitch.h"

using widgets::ToggleSwitch;

namespace {

struct Recorder {
    std::vector<bool> seen;
    void attach(ToggleSwitch& s) {
        s.onStatusChanged = [this, &s](QObject* sender) {
            EXPECT_EQ(sender, &s);
            seen.push_back(s.checked());
        };
    }
};

class SwitchForm : public toolkit::Form {
public:
    SwitchForm() : Form(nullptr) {}
    ToggleSwitch* sw = nullptr;
    Recorder recorder;

protected:
    // The test relies on create() running this, and the setChecked here happens during loading, so
    // the recorder must stay empty.
    void loadLayout() override {
        sw = new ToggleSwitch(this);
        recorder.attach(*sw);
        sw->setChecked(true);
    }
};

} // namespace

TEST(ToggleSwitch, ProgramWritesFireOncePerChange) {
    ToggleSwitch s;
    Recorder r;
    r.attach(s);
    for (bool value : {true, true, false, false, true}) s.setChecked(value);
    // Writes of the value the switch already holds are dropped, so five writes starting from
    // unchecked give three changes.
    EXPECT_EQ(r.seen, (std::vector<bool>{true, false, true}));
}

TEST(ToggleSwitch, ClickTogglesAndFires) {
    ToggleSwitch s;
    s.resize(60, 24);
    Recorder r;
    r.attach(s);
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(s.checked());
    // A click away from the centre also toggles.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(s.checked());
    // Not a click: released elsewhere, or another button.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(30, 12));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(300, 12));
    QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(30, 12));
    // Only the two real clicks are recorded.
    EXPECT_EQ(r.seen, (std::vector<bool>{true, false}));
}

TEST(ToggleSwitch, HandlerErrors) {
    testing_support::reportedErrors().clear();
    ToggleSwitch s;
    s.resize(60, 24);
    s.onStatusChanged = [](QObject*) { throw std::runtime_error("Antenna locked"); };
    // From the program: to the caller.
    EXPECT_THROW(s.setChecked(true), std::runtime_error);
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());
    // From a click: to the default error handler.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(30, 12));
    // After the click the switch reads unchecked, and the handler's error is reported once.
    EXPECT_FALSE(s.checked());
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Antenna locked"});
}

TEST(ToggleSwitch, SilentWhileTheWindowLoads) {
    SwitchForm form;
    form.create();
    EXPECT_TRUE(form.sw->checked());
    EXPECT_TRUE(form.recorder.seen.empty());
    // After loading, writes notify as usual.
    form.sw->setChecked(false);
    EXPECT_EQ(form.recorder.seen, std::vector<bool>{false});
}

TEST(ToggleSwitch, ShowsStateColourAndText) {
    ToggleSwitch probe;
    EXPECT_EQ(probe.colorOn(), toolkit::clLime);
    EXPECT_EQ(probe.colorOff(), toolkit::clRed);

    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&panel);
    struct Case {
        Qt::Orientation orientation;
        bool checked;
        QPoint bare; // on the track, clear of the knob and the text
    };
    const Case cases[] = {
        {Qt::Horizontal, true, {6, 13}},
        {Qt::Horizontal, false, {58, 13}},
        {Qt::Vertical, true, {15, 33}},
        {Qt::Vertical, false, {15, 27}},
    };
    std::vector<ToggleSwitch*> switches;
    int column = 0;
    for (const auto& c : cases) {
        auto* s = new ToggleSwitch(&panel);
        s->setTexts(QStringLiteral("1"), QStringLiteral("0"));
        s->setOrientation(c.orientation);
        s->setChecked(c.checked);
        // Fixed sizes keep the hard-coded sample points on the track.
        s->setFixedSize(c.orientation == Qt::Horizontal ? QSize(64, 26) : QSize(30, 60));
        grid->addWidget(s, 0, column++);
        switches.push_back(s);
    }
    EXPECT_EQ(switches[0]->textOn(), "1");
    EXPECT_EQ(switches[0]->textOff(), "0");
    panel.resize(panel.sizeHint());
    EXPECT_TRUE(testing_support::saveScreenshot(panel, QStringLiteral("toggleswitch")));

    for (std::size_t i = 0; i < switches.size(); ++i) {
        const QImage image = switches[i]->grab().toImage();
        // A checked switch shows clLime on its track and an unchecked one shows clRed.
        const QColor expected = cases[i].checked ? toolkit::clLime : toolkit::clRed;
        EXPECT_EQ(QColor(image.pixel(cases[i].bare)), expected) << i;
    }
}
