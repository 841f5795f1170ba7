// The forms' layout table, which both front ends lay their dialogs out from.
#include "forms/FormLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orvel;

TEST(FormLayout, EveryFormIsConsistent) {
    for (const FormDef* f :
         {&forms::frmOptionen, &forms::frmPWEingabe, &forms::frmPWAbfrage, &forms::frmAnzeige}) {
        SCOPED_TRACE(std::string(f->name));
        std::set<std::string_view> names;
        std::set<int> tabs;
        int defaults = 0, cancels = 0;
        for (const ControlDef& c : f->controls) {
            EXPECT_TRUE(names.insert(c.name).second) << c.name;
            EXPECT_TRUE(tabs.insert(c.tabIndex).second) << c.name;
            EXPECT_EQ(f->Find(c.name), &c);
            // Inside the client area; a control shown on demand makes the form grow to it.
            EXPECT_GE(c.rect.left, 0);
            EXPECT_GE(c.rect.top, 0);
            EXPECT_LE(c.rect.right(), f->width) << c.name;
            if (c.style & kOnDemand) {
                EXPECT_GE(c.rect.top, f->height) << c.name;
            } else {
                EXPECT_LE(c.rect.bottom(), f->height) << c.name;
            }
            defaults += (c.style & kDefaultButton) != 0;
            cancels += (c.style & kCancelButton) != 0;
            if (c.style & (kDefaultButton | kCancelButton)) {
                EXPECT_EQ(c.kind, ControlKind::Button) << c.name;
            }
        }
        // Tab indices run 0, 1, 2, ... without gaps.
        EXPECT_EQ(tabs.empty() ? -1 : *tabs.rbegin(), int(f->controls.size()) - 1);
        EXPECT_LE(defaults, 1);
        EXPECT_LE(cancels, 1);
    }
    EXPECT_EQ(forms::frmOptionen.Find("nichts"), nullptr);
    // The unlock question has no cancel button: Escape does nothing there.
    for (const ControlDef& c : forms::frmPWAbfrage.controls) EXPECT_FALSE(c.style & kCancelButton);
}

TEST(FormLayout, TwipsAndPixels) {
    const struct {
        double twips, dpi;
        int pixels;
    } rows[] = {{4890, 96, 326}, {4890, 144, 489}, {375, 120, 31},  {7, 96, 0},
                {8, 96, 1},      {-120, 96, -8},   {2760, 192, 368}};
    for (const auto& r : rows) {
        EXPECT_EQ(TwipsToPixels(r.twips, r.dpi), r.pixels) << r.twips << " at " << r.dpi;
    }
    EXPECT_DOUBLE_EQ(PixelsToTwips(40, 96), 600);
    EXPECT_DOUBLE_EQ(PixelsToTwips(TwipsToPixels(4680, 144), 144), 4680);
}
