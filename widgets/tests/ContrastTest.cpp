// SPDX-License-Identifier: MIT
#include "widgets/Contrast.h"
#include "testsupport/DarkPalette.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace wordloom {
namespace {

using testing::darkPalette;

// Checks the colour helpers from the bottom up: first the ratio itself, then the search that
// reaches a ratio, then the two uses built on them, secondary text and accent buttons. The later
// tests judge their results with contrastRatio or buttonTextContrast, so when the formula test
// fails too, start there. Light and dark palettes go through the same expectations, as the colours
// must move in opposite directions.
TEST(ContrastTest, RatiosFollowTheWcagFormula)
{
    struct Case {
        QColor a;
        QColor b;
        double expected;
    };
    // The first two cases swap their colours to show that order does not matter. The greys 0x77
    // and 0x76 lie on either side of 4.5, so a small error in the formula shows up here.
    Case const cases[] = {
        { Qt::black, Qt::white, 21.0 },
        { Qt::white, Qt::black, 21.0 },
        { QColor(0x77, 0x77, 0x77), Qt::white, 4.48 },
        { QColor(0x76, 0x76, 0x76), Qt::white, 4.54 },
        { QColor(0x30, 0x8c, 0xc6), Qt::white, 3.69 },
        { QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0 },
    };
    for (auto const& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.expected, 0.01) << c.a.name().toStdString();
}

TEST(ContrastTest, WithContrastMovesAwayFromTheBackgroundOnlyAsFarAsNeeded)
{
    QColor const lightGrey(0xbb, 0xbb, 0xbb);
    QColor onWhite = withContrast(lightGrey, Qt::white, textContrast);
    EXPECT_GE(contrastRatio(onWhite, Qt::white), textContrast);
    // The upper bound catches a search that overshoots: going straight to black would give 21.
    EXPECT_LT(contrastRatio(onWhite, Qt::white), 5.5) << "darker than it needed to be";
    QColor onBlack = withContrast(QColor(0x44, 0x44, 0x44), Qt::black, edgeContrast);
    EXPECT_GE(contrastRatio(onBlack, Qt::black), edgeContrast);
    // On black the colour has to get lighter, which the ratio alone does not say.
    EXPECT_GT(onBlack.lightness(), 0x44);
    // Black on white is already at 21, so the search returns at step 0 with the colour unchanged.
    EXPECT_EQ(withContrast(Qt::black, Qt::white, textContrast), QColor(Qt::black));
}

TEST(ContrastTest, SecondaryTextStaysReadableInLightAndDarkPalettes)
{
    // The factory hands over ownership of the style, hence the smart pointer.
    std::unique_ptr<QStyle> const fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    QPalette const light = fusion->standardPalette();
    for (auto const& palette : { light, darkPalette() }) {
        QColor secondary = secondaryTextColour(palette);
        EXPECT_GE(contrastRatio(secondary, palette.color(QPalette::Window)), textContrast);
        EXPECT_GE(contrastRatio(secondary, palette.color(QPalette::Base)), textContrast);
        // Equality would mean the contrast passes had undone the whole fade.
        EXPECT_NE(secondary, palette.color(QPalette::WindowText)) << "no longer secondary";
    }
}

// The style lightens and fades an accent fill into a gradient; white on the accent as given
// reads at about 2:1 at the gradient's top.
TEST(ContrastTest, AnAccentButtonIsDarkenedUntilItsTextReadsOnTheWholeGradient)
{
    // Set before the button is created and measured, since the result depends on how the style
    // paints the fill.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette const light = QApplication::style()->standardPalette();
    for (auto const& base : { light, darkPalette() }) {
        QPushButton button(QStringLiteral("Continue"));
        QPalette palette = base;
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
        button.setPalette(palette);
        // Taken before the adjustment and expected to fall short, which proves that the function
        // had something to do.
        double const before = buttonTextContrast(button);
        makeButtonTextReadable(button);
        EXPECT_LT(before, textContrast);
        EXPECT_GE(buttonTextContrast(button), textContrast);
        // Only the fill may change; the text colour stays as it was given.
        EXPECT_EQ(button.palette().color(QPalette::ButtonText), palette.color(QPalette::HighlightedText));
    }
}

} // namespace
} // namespace wordloom
