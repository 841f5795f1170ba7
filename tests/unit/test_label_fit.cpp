// The rules by which both front ends size the saver's labels, the viewer's labels and the
// dialogs' captions: the front ends measure, these decide.
#include "forms/FontFit.h"
#include "forms/ViewerForm.h"
#include "rendering/LabelBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvel;

TEST(SaverLabels, ShrinkWithTheSmallerRatioOfSurfaceToScreenWithinAQuarterAndOne) {
    struct Case {
        int w, h, screenW, screenH;
        double scale;
    };
    for (const Case& c : std::vector<Case>{
             {1920, 1080, 1920, 1080, 1.0}, // the whole screen
             {3840, 2160, 1920, 1080, 1.0}, // larger than the screen: never above full size
             {960, 1080, 1920, 1080, 0.5},  // the smaller ratio decides: width
             {1920, 270, 1920, 1080, 0.25}, // and height
             {640, 400, 1280, 800, 0.5},    // a settings tool's preview
             {152, 112, 1024, 768, 0.25},   // the display settings' monitor picture
             {1, 1, 1920, 1080, 0.25},      // down to a quarter, however small
             {0, 0, 1920, 1080, 1.0},       // a size not known yet
             {800, 600, 0, 0, 1.0},
         }) {
        EXPECT_DOUBLE_EQ(SaverLabelScale(c.w, c.h, c.screenW, c.screenH), c.scale)
            << c.w << "x" << c.h << " on " << c.screenW << "x" << c.screenH;
    }
}

TEST(SaverLabels, BoxesFontAndIndentFollowResolutionAndScale) {
    const SaverLabelLayout full = SaverLabelsAt(96, 96);
    EXPECT_DOUBLE_EQ(full.points, 24);
    // 1815 x 615 and 2655 x 615 twips; the extent directly below the counter; 90 twips.
    EXPECT_EQ(full.boxes.nummer.left, 0);
    EXPECT_EQ(full.boxes.nummer.top, 0);
    EXPECT_EQ(full.boxes.nummer.width, 121);
    EXPECT_EQ(full.boxes.nummer.height, 41);
    EXPECT_EQ(full.boxes.radius.top, 41);
    EXPECT_EQ(full.boxes.radius.width, 177);
    EXPECT_EQ(full.indent, 6);
    const SaverLabelLayout wide = SaverLabelsAt(144, 192);
    EXPECT_EQ(wide.boxes.nummer.width, 182); // 1815 * 144 / 1440 = 181.5, rounded
    EXPECT_EQ(wide.boxes.nummer.height, 82);
    EXPECT_EQ(wide.indent, 9);
    const SaverLabelLayout preview = SaverLabelsAt(96, 96, 0.25);
    EXPECT_DOUBLE_EQ(preview.points, 6);
    EXPECT_EQ(preview.boxes.nummer.width, 30);
    EXPECT_EQ(preview.boxes.radius.top, preview.boxes.nummer.height);
    const PixelBox rate = RatePixelBox(full.boxes, 768);
    EXPECT_EQ(rate.top, 768 - 41);
    EXPECT_EQ(rate.width, 2 * 177);
}

TEST(SaverLabels, BoxGrowsToItsTextWithTheIndentOnEitherSide) {
    const PixelBox nummer = SaverLabelsAt(96, 96).boxes.nummer; // 121 pixels
    struct Case {
        int text, width;
    };
    // Seven digits need 126 pixels in Wine's "MS Sans Serif" and 140 in DejaVu Sans.
    for (const Case& c :
         std::vector<Case>{{14, 121}, {109, 121}, {110, 122}, {126, 138}, {140, 152}}) {
        const PixelBox fitted = FitLabelBox(nummer, c.text, 6);
        EXPECT_EQ(fitted.width, c.width) << c.text;
        EXPECT_EQ(fitted.left, nummer.left);
        EXPECT_EQ(fitted.top, nummer.top);
        EXPECT_EQ(fitted.height, nummer.height);
    }
}

TEST(FontFit, TakesTheLargestSizeThatFitsInItsStepsAndNeverGoesBelowTheSmallest) {
    std::vector<double> tried;
    auto upTo = [&](double widest) {
        return [&tried, widest](double p) {
            tried.push_back(p);
            return p <= widest;
        };
    };
    EXPECT_DOUBLE_EQ(LargestFittingSize(kCaptionSizes, upTo(8)), 8);
    EXPECT_EQ(tried, std::vector<double>{8});
    tried.clear();
    EXPECT_DOUBLE_EQ(LargestFittingSize(kCaptionSizes, upTo(7.2)), 7);
    EXPECT_EQ(tried, (std::vector<double>{8, 7.5, 7}));
    tried.clear();
    EXPECT_DOUBLE_EQ(LargestFittingSize(kCaptionSizes, upTo(1)), 6); // nothing fits
    EXPECT_EQ(tried, (std::vector<double>{8, 7.5, 7, 6.5, 6}));
    // The viewer's quarter points, from its designed 15.75 and 18.
    EXPECT_DOUBLE_EQ(LargestFittingSize(ViewerLabelSizes(kGreekLabelPoints), upTo(12.6)), 12.5);
    EXPECT_DOUBLE_EQ(LargestFittingSize(ViewerLabelSizes(kAngleLabelPoints), upTo(17.9)), 17.75);
}

TEST(FontFit, ViewerAngleLabelShrinksUntilItsWidestTextFitsItsBox) {
    // "-180°" as a font 3.4 pixels wide per point draws it: 57 pixels of box (855 twips at
    // 96 dpi) take 16.75 points, where the designed 18 need 61.2.
    auto width = [](double points) { return static_cast<int>(points * 3.4 + 0.5); };
    EXPECT_DOUBLE_EQ(FitViewerLabel(kAngleLabelPoints, 57, width), 16.75);
    EXPECT_DOUBLE_EQ(FitViewerLabel(kAngleLabelPoints, 62, width), 18);
    EXPECT_DOUBLE_EQ(FitViewerLabel(kAngleLabelPoints, 5, width), 6);
}

namespace {
// Every character 5 pixels wide, the hyphen too.
int FiveEach(std::string_view text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80; // UTF-8 lead bytes
    return 5 * n;
}
} // namespace

TEST(FontFit, WrapsBetweenWordsAndInsideLongWordsAtTheirSoftHyphens) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const std::string hinweis = "Das Passwort des Bildschirm\u00ADschoners ersetzt nicht die "
                                "Bildschirm\u00ADsperre des Systems.";
    for (const Case& c : std::vector<Case>{
             {"Anfangsradius:", 100, {"Anfangsradius:"}},
             {"ein zwei drei", 45, {"ein zwei", "drei"}},
             // The long word breaks at its soft hyphen, as much of it on the line as fits.
             {hinweis.c_str(),
              81,
              {"Das Passwort des", "Bildschirm-", "schoners ersetzt", "nicht die",
               "Bildschirmsperre", "des Systems."}},
             {hinweis.c_str(),
              200,
              {"Das Passwort des Bildschirmschoners", "ersetzt nicht die Bildschirmsperre des",
               "Systems."}},
             // Part of the word on the line before, where it fits there.
             {"ab Bild\u00ADschirm\u00ADsperre", 60, {"ab Bild-", "schirmsperre"}},
             // No place to break: the word stays whole, wider than the line.
             {"Bildschirmschoner", 40, {"Bildschirmschoner"}},
             {"", 40, {""}},
         }) {
        EXPECT_EQ(WrapCaption(c.text, c.width, FiveEach), c.lines) << c.text << " in " << c.width;
    }
}
