#include "uMount.h"

#include "FloatMath.h"
#include "Hints.h"

TfrmMount* frmMount = nullptr;

TfrmMount::TfrmMount(QWidget* owner) : Form(owner) {}

void TfrmMount::loadLayout() {
    setWindowFlag(Qt::Tool);
    setCaption(QStringLiteral("Mount Pointing Angles"));
    move(720, 332);
    setClientSize(531, 272);
    setInitiallyVisible(false);

    gbMount = new QGroupBox(QStringLiteral("Mount"), this);
    gbMount->setGeometry(8, 8, 201, 221);

    auto spin = [this](const char* label, const char* hint, int top, QLabel*& lbl) {
        lbl = new QLabel(QString::fromLatin1(label), gbMount);
        lbl->setGeometry(8, top + 3, 40, 17);
        auto* s = new widgets::NumericSpin(gbMount);
        s->setGeometry(48, top, 80, 21);
        s->setFormatStr(QStringLiteral("#0.0#"));
        s->setIncrement(1);
        s->setStartDelay(500);
        s->setInterval(100);
        toolkit::setHint(s, QString::fromLatin1(hint));
        return s;
    };
    nsLongitude = spin("Lon:", "Longitude|Enter you current Longitude (decimal only)", 46, lblLongitude);
    nsLongitude->onValueChanged = [this](QObject* s) { nsLongitudeValueChanged(s); };
    nsLatitude = spin("Lat:", "Latitude|Enter your current Latitude (decimal only)", 72, lblLatitude);
    nsLatitude->onValueChanged = [this](QObject* s) { nsLatitudeValueChanged(s); };

    onCreate = [this](QObject* s) { FormCreate(s); };
}

void TfrmMount::FormCreate(QObject*) {
    setLongitude(CLongitude);
    setLatitude(CLatitude);
}

void TfrmMount::setLongitude(float value) {
    FLongitude = value;
    nsLongitude->setValue(FLongitude);
}

void TfrmMount::setLatitude(float value) {
    FLatitude = value;
    nsLatitude->setValue(FLatitude);
}

void TfrmMount::nsLongitudeValueChanged(QObject*) { FLongitude = toolkit::toSingle(nsLongitude->value()); }

void TfrmMount::nsLatitudeValueChanged(QObject*) { FLatitude = toolkit::toSingle(nsLatitude->value()); }
