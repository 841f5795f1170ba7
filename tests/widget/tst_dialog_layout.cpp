// Every dialog of the program at 96 and at 144 dpi: laid out in twips on the screen of the
// window that asked for it, and every caption readable in full.
#include "dialogs/frmOptionen.h"
#include "dialogs/frmPWAbfrage.h"
#include "dialogs/frmPWEingabe.h"

#include "OffscreenScreens.h"
#include "TestServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace orvel;

namespace {

struct Env : TestServices {
    ModSCR m;
};

// The names are those given to the screens in main. An unknown one ends the program through
// qFatal, so callers need not test for null.
QScreen* ScreenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    qFatal("no screen %s", name);
    return nullptr;
}

// The expected size without window frame, and a factory that hides the differing constructor
// arguments of the dialogs. 4890 twips are 326 pixels at 96 dpi and 489 at 144.
struct DialogCase {
    const char* name;
    int widthTwips, heightTwips;
    std::function<std::unique_ptr<QDialog>(Env&, QWidget* owner)> make;
};

const DialogCase kDialogs[] = {
    {"frmOptionen", 4890, 4410,
     [](Env& e, QWidget* o) { return std::make_unique<frmOptionen>(e.m, e.services, o); }},
    {"frmPWEingabe", 5250, 1050,
     [](Env& e, QWidget* o) { return std::make_unique<frmPWEingabe>(e.services, o); }},
    {"frmPWAbfrage", 2610, 1380,
     [](Env& e, QWidget* o) { return std::make_unique<frmPWAbfrage>(e.m, e.services, o); }},
};

} // namespace

class DialogLayout : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionFits_data();
    void everyCaptionFits();
};

// Two screens times three dialogs give six rows; a row carries the dialog as its index in
// kDialogs.
void DialogLayout::everyCaptionFits_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dialog");
    for (const char* screen : {"normal", "fein"})
        for (int i = 0; i < int(std::size(kDialogs)); ++i)
            QTest::newRow(qPrintable(QString("%1 %2").arg(kDialogs[i].name, screen)))
                << QString(screen) << i;
}

void DialogLayout::everyCaptionFits() {
    QFETCH(QString, screen);
    QFETCH(int, dialog);
    const DialogCase& c = kDialogs[dialog];
    QScreen* s = ScreenNamed(qPrintable(screen));
    Env e;
    QWidget owner; // the window that asks, on the screen under test
    owner.setScreen(s);
    owner.setGeometry(s->geometry());
    // Declared after owner, so it is destroyed first. The other way round owner would delete its
    // child dialog and the unique_ptr would delete it again.
    std::unique_ptr<QDialog> d = c.make(e, &owner);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));

    // In twips at that screen's resolution, from that screen's top-left corner.
    const double dpi = s->logicalDotsPerInchX();
    // An inch has 1440 twips.
    auto px = [dpi](int twips) { return int(std::lround(twips * dpi / 1440)); };
    QCOMPARE(d->screen(), s);
    QCOMPARE(d->size(), QSize(px(c.widthTwips), px(c.heightTwips)));
    // 2760 and 3750 twips are 184 and 250 pixels on "normal". On "fein" they are 276 and 375,
    // counted from its corner at x 1280, which gives 1556 and 375.
    QCOMPARE(d->pos(), s->geometry().topLeft() + QPoint(px(2760), px(3750)));

    int captions = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            room = l->contentsRect().width();
            // The width of a wrapped text says nothing about its fit, so its height at the label's
            // width is compared instead; the checks of width and font size below are skipped.
            if (l->wordWrap()) { // every line in the box
                ++captions;
                QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(text));
                continue;
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Where the style draws the text: inside the bevel, beside the indicator.
            QStyleOptionButton opt;
            // initFrom takes over only the general state of the widget, such as its rectangle and
            // font metrics, so the text is set separately.
            opt.initFrom(b);
            opt.text = text = b->text();
            room = b->style()
                       ->subElementRect(qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                                                    : QStyle::SE_PushButtonContents,
                                        &opt, b)
                       .width();
        } else {
            continue;
        }
        ++captions;
        const int need = w->fontMetrics().horizontalAdvance(text);
        if (need > room)
            QFAIL(qPrintable(QString("%1 \"%2\" needs %3 px, has %4 at %5 pt")
                                 .arg(w->objectName(), text)
                                 .arg(need)
                                 .arg(room)
                                 .arg(w->font().pointSizeF())));
        // The dialogs' 8 points where the caption fits; smaller only where the next half point
        // up would cut it.
        const double points = w->font().pointSizeF();
        QVERIFY(points >= 6.0 && points <= 8.0);
        // Sizes are tried in half points: a caption at 7 must be too wide at 7.5, or it was shrunk
        // too far. At 8, the upper limit, there is nothing larger to try.
        if (points < 8.0) {
            QFont larger = w->font();
            larger.setPointSizeF(points + 0.5);
            QVERIFY2(QFontMetrics(larger, w).horizontalAdvance(text) > room,
                     qPrintable(QString("%1 at %2 pt would fit larger").arg(text).arg(points)));
        }
    }
    // Keeps the test from passing when the loop found no captions to measure.
    QVERIFY(captions >= 2);
}

// The screens lie side by side, so a dialog placed from the corner of the wrong one is off by 1280
// pixels. Both have a device pixel ratio of 1, which leaves the logical resolution, 144 against
// 96, as the only source of scaling.
int main(int argc, char** argv) {
    return test::RunOnOffscreenScreens<DialogLayout>(argc, argv, R"({"screens": [
        {"name": "normal", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96,
         "logicalBaseDpi": 96, "dpr": 1},
        {"name": "fein", "x": 1280, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 144,
         "logicalBaseDpi": 96, "dpr": 1}]})");
}

#include "tst_dialog_layout.moc"
