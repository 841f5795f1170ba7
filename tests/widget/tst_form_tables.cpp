// The Qt forms as they are built from the layout table that both front ends read: every
// control of the table is in the form with its kind, designed text, place (at 15 twips per
// pixel, the forms' design resolution), behaviour and tab order, and the form holds no other.
#include "forms/FormLayout.h"
#include "platform/TableForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <vector>

using namespace orvel;

namespace {

constexpr int kTwipsPerDesignPixel = 15;

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct FormCase {
    const FormDef* def;
    int captionTwips; // a caption drawn inside the form pushes the table's controls down
};

} // namespace

class FormTables : public QObject {
    Q_OBJECT
private slots:
    void formsAgreeWithTheTable_data();
    void formsAgreeWithTheTable();
};

void FormTables::formsAgreeWithTheTable_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("frmOptionen") << 0;
    QTest::newRow("frmPWEingabe") << 1;
    QTest::newRow("frmPWAbfrage") << 2;
}

void FormTables::formsAgreeWithTheTable() {
    QFETCH(int, which);
    const FormCase cases[] = {
        {&forms::frmOptionen, 0},
        {&forms::frmPWEingabe, 0},
        // No window manager frames the unlock question: it draws its caption itself.
        {&forms::frmPWAbfrage, 330},
    };
    const FormCase& c = cases[which];
    const FormDef& def = *c.def;
    QDialog d;
    BuildFromTable(&d, def, c.captionTwips);
    auto px = [](int twips) { return twips / kTwipsPerDesignPixel; };

    QCOMPARE(d.objectName(), Q(def.name));
    QCOMPARE(d.windowTitle(), Q(def.caption));
    QCOMPARE(d.size(), QSize(px(def.width), px(def.height + c.captionTwips)));

    std::vector<const ControlDef*> focusable;
    for (const ControlDef& ctl : def.controls) {
        const QString name = Q(ctl.name);
        QWidget* w = d.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->geometry(), QRect(px(ctl.rect.left), px(ctl.rect.top + c.captionTwips),
                                      px(ctl.rect.width), px(ctl.rect.height)));
        QString text;
        switch (ctl.kind) {
        case ControlKind::Label: {
            auto* l = qobject_cast<QLabel*>(w);
            QVERIFY2(l, qPrintable(name));
            text = l->text();
            QCOMPARE(l->wordWrap(), bool(ctl.style & kWrapping));
            break;
        }
        case ControlKind::TextBox: {
            auto* t = qobject_cast<QLineEdit*>(w);
            QVERIFY2(t, qPrintable(name));
            text = t->text();
            QCOMPARE(bool(t->alignment() & Qt::AlignRight), bool(ctl.style & kRightAligned));
            QCOMPARE(t->echoMode() == QLineEdit::Password, bool(ctl.style & kMasked));
            focusable.push_back(&ctl);
            break;
        }
        case ControlKind::CheckBox:
            QVERIFY2(qobject_cast<QCheckBox*>(w), qPrintable(name));
            text = qobject_cast<QCheckBox*>(w)->text();
            focusable.push_back(&ctl);
            break;
        case ControlKind::Button: {
            auto* b = qobject_cast<QPushButton*>(w);
            QVERIFY2(b, qPrintable(name));
            text = b->text();
            QCOMPARE(b->isDefault(), bool(ctl.style & kDefaultButton));
            focusable.push_back(&ctl);
            break;
        }
        }
        QCOMPARE(text, Q(ctl.text));
    }

    // No control of the form is missing from the table; those shown on demand start hidden.
    for (QWidget* w : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::string name = w->objectName().toStdString();
        const ControlDef* ctl = def.Find(name);
        QVERIFY2(ctl, name.c_str());
        QCOMPARE(w->isHidden(), bool(ctl->style & kOnDemand));
    }

    // The focus goes round the focusable controls in the table's order.
    std::sort(focusable.begin(), focusable.end(),
              [](const ControlDef* a, const ControlDef* b) { return a->tabIndex < b->tabIndex; });
    QWidget* w = d.findChild<QWidget*>(Q(focusable.front()->name));
    for (std::size_t i = 0; i <= focusable.size(); ++i) {
        QCOMPARE(w->objectName(), Q(focusable[i % focusable.size()]->name));
        do w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus);
    }
}

QTEST_MAIN(FormTables)
#include "tst_form_tables.moc"
