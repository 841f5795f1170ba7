/*
 * Scales a form built at 96 dpi to its screen, places it and fits its captions. ApplyTwipLayout
 * picks the screen, multiplies the geometry of the direct children and of the form by the screen's
 * factors, then calls FitCaptions. It works from the current geometry, so it belongs after the
 * controls are made and once per form: a second call would scale the scaled sizes again.
 */
#include "platform/TwipLayout.h"

#include "forms/FontFit.h"
#include "platform/Fonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>

namespace orvel {
namespace {

constexpr double kDesignDpi = 96.0;

int Scale(int px, double factor) {
    return static_cast<int>(std::lround(px * factor));
}

// Whether the caption's text fits where the control draws it: a label's contents (all its
// lines, where it wraps), the text area inside a button's bevel, the room beside a check
// box's indicator.
bool CaptionFits(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        const QRect room =
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // Wrapped text is limited by height, not width: the lines it needs at the label's width
        // must fit in the label.
        if (l->wordWrap()) return l->heightForWidth(l->width()) <= l->height();
        return l->fontMetrics().horizontalAdvance(l->text()) <= room.width();
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b) return true;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool check = qobject_cast<const QCheckBox*>(b) != nullptr;
    const QRect room = b->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &opt, b);
    return b->fontMetrics().horizontalAdvance(b->text()) <= room.width();
}

} // namespace

void ApplyTwipLayout(QWidget* form, int leftTwips, int topTwips, QScreen* screen) {
    // A dialog opens on the screen of the window that asked for it.
    if (!screen && form->parentWidget()) screen = form->parentWidget()->screen();
    if (!screen) screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (screen) form->setScreen(screen);
    const double dpiX = screen ? screen->logicalDotsPerInchX() : kDesignDpi;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : kDesignDpi;
    const double fx = dpiX / kDesignDpi, fy = dpiY / kDesignDpi;
    for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own, such as a nested dialog, has its own position and
        // is not part of this layout.
        if (w->isWindow()) continue;
        const QRect r = w->geometry();
        // At factor 1.25 a control at 10 of width 22 runs from 13 to 40, so its width is 27, and a
        // neighbour starting at 32 begins at 40 too. Rounding the width alone would give 28 and
        // overlap it by a pixel.
        const int left = Scale(r.left(), fx), top = Scale(r.top(), fy);
        w->setGeometry(left, top, Scale(r.left() + r.width(), fx) - left,
                       Scale(r.top() + r.height(), fy) - top);
    }
    form->setFixedSize(Scale(form->width(), fx), Scale(form->height(), fy));
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    form->move(origin.x() + TwipsToPixels(leftTwips, dpiX),
               origin.y() + TwipsToPixels(topTwips, dpiY));
    // Last, because CaptionFits measures against the scaled geometry.
    FitCaptions(form);
}

void ApplyTwipLayout(QWidget* form, const FormDef& def, QScreen* screen) {
    ApplyTwipLayout(form, def.left, def.top, screen);
}

void FitCaptions(QWidget* form) {
    form->setFont(DialogFont());
    for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w)) continue;
        QFont f = DialogFont();
        const double points = LargestFittingSize(kCaptionSizes, [&](double p) {
            f.setPointSizeF(p);
            w->setFont(f);
            return CaptionFits(w);
        });
        // The trials set the font on the control itself and leave it at the last size tried, so
        // the chosen size is set again.
        f.setPointSizeF(points);
        w->setFont(f);
    }
}

} // namespace orvel
