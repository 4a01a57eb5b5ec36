// SPDX-License-Identifier: MIT
// What a reader sees, measured on screenshots of the real windows in the light and the dark
// palette: text on the accent buttons and the grey captions must reach 4.5:1, the capture's
// status message 4.5:1 for its text and 3:1 for its outline against the window under it.
#include "capture/ui/CaptureStatusHUD.h"
#include "platform/DisplayCapabilities.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "testsupport/DarkPalette.h"
#include "welcome/ui/OnboardingView.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace wordloom {
namespace {

using testing::darkPalette;

// Shows real views, grabs their pixels from the screen and reduces them to a contrast ratio, which
// report prints and holds against a minimum. The fixture sets one palette for the whole
// application before a test builds its widgets, and the instantiation at the end runs each test
// once per palette. Text and background are told apart by pixels alone, so a grabbed area should
// hold little besides text on its fill. The windows must be exposed and uncovered, because
// whatever lies on top is what gets measured.
struct NamedPalette {
    char const* name;
    // Made once the application (and its style) exists.
    QPalette (*make)();
};

// Asks the style instead of the application, whose current palette may come from the desktop's
// theme.
QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

QImage screenshot(QRect const& global)
{
    // The wait runs the event loop, so pending repaints reach the screen before the grab.
    QTest::qWait(150);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// The inset cuts a margin off every side, so that a button's border is not taken for its text. A
// 100 by 30 button with inset 3 is measured on 94 by 24 pixels.
QImage screenshot(QWidget const* widget, int inset = 0)
{
    QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return screenshot(area.adjusted(inset, inset, -inset, -inset));
}

// Text covers less of a row than its background does, so the commonest colour is the background.
// The image must be at least one pixel wide, as an empty count has no maximum.
QColor mostFrequent(QImage const& image, int row)
{
    std::map<QRgb, int> counts;
    for (int x = 0; x < image.width(); ++x)
        ++counts[image.pixel(x, row)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto const& a, auto const& b) {
        return a.second < b.second;
    })->first);
}

// The text's colour is the pixel that stands out most from the commonest colour; each row that
// carries text is read against its own background, so a gradient is judged where it is lightest.
double textContrastOf(QImage const& image)
{
    QColor const background = mostFrequent(image, image.height() / 2);
    // Starts equal to the background, at ratio 1. An image of one flat colour therefore ends with
    // a result of 1 and fails any real minimum.
    QColor text = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor pixel(image.pixel(x, y));
            if (contrastRatio(pixel, background) > contrastRatio(text, background))
                text = pixel;
        }
    }
    // The highest ratio there is, black on white, so the first row with text lowers it or matches
    // it.
    double lowest = 21;
    for (int y = 0; y < image.height(); ++y) {
        QColor const rowBackground = mostFrequent(image, y);
        bool carriesText = false;
        // Exact equality skips rows that hold nothing but the paler pixels of smoothed letter
        // edges.
        for (int x = 0; x < image.width() && !carriesText; ++x)
            carriesText = QColor(image.pixel(x, y)) == text;
        if (carriesText)
            lowest = std::min(lowest, contrastRatio(text, rowBackground));
    }
    return lowest;
}

// Hidden labels are passed over, as they would not be in a screenshot. A miss is recorded as a
// failure that names the text looked for.
QLabel* labelStartingWith(QWidget const* root, QString const& start)
{
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().startsWith(start))
            return label;
    }
    ADD_FAILURE() << "no label " << start.toStdString();
    return nullptr;
}

class ContrastOnScreenTest : public ::testing::TestWithParam<NamedPalette> {
protected:
    void SetUp() override
    {
        // The palette belongs to the whole application, so it is put back after each test.
        m_savedPalette = QApplication::palette();
        QApplication::setPalette(GetParam().make());
    }
    void TearDown() override { QApplication::setPalette(m_savedPalette); }

    void report(char const* what, double ratio, double needed)
    {
        // Printed for passing checks too, so the log shows how much margin is left.
        std::cout << "contrast " << GetParam().name << ' ' << what << ": " << ratio << ":1\n";
        EXPECT_GE(ratio, needed) << GetParam().name << ' ' << what;
    }

    MemoryUserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    ProtectedTermsStore m_terms { m_defaults };
    QPalette m_savedPalette;
};

TEST_P(ContrastOnScreenTest, TheWelcomeGuidesAccentButtonAndCaptionsAreReadable)
{
    welcome::OnboardingView view(
        { m_settings, m_terms, {}, {}, {} }, [] {}, [] {}, true);
    view.resize(520, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    report("welcome primary button", textContrastOf(screenshot(view.primaryButton(), 3)), textContrast);
    report("welcome caption",
        textContrastOf(screenshot(labelStartingWith(view.pageWidget(0), QStringLiteral("The fastest way")))),
        textContrast);
    // Only the page in front is on screen, so the guide turns to the second page before its button
    // is grabbed.
    view.goToPage(1);
    QTest::qWait(100);
    QPushButton* selectedKind = nullptr;
    for (auto* button : view.pageWidget(1)->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Smart Case"))
            selectedKind = button;
    }
    // Stops here when no button has that text, because the screenshot below uses the pointer.
    ASSERT_TRUE(selectedKind);
    report("welcome selected kind", textContrastOf(screenshot(selectedKind, 3)), textContrast);
}

TEST_P(ContrastOnScreenTest, SettingsHelpTextsAndCaptionsAreReadable)
{
    ProtectedTermsEditorView view(m_terms, m_settings, {}, [] {});
    view.resize(520, 680);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    report("settings help text",
        textContrastOf(
            screenshot(labelStartingWith(&view, QStringLiteral("Automatically Clear Formatting replaces")))),
        textContrast);
}

TEST_P(ContrastOnScreenTest, TheCaptureMessageStandsOutFromAWindowUnderIt)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette windowPalette = window.palette();
    // Gives the window the colour of text fields in place of the usual window colour, and the
    // outline is later measured against it.
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Base));
    window.setPalette(windowPalette);
    auto const available = QGuiApplication::primaryScreen()->availableGeometry();
    // The window has to reach past the message placed at 400, 400, or the pixels beside the
    // message would not be the window's.
    window.setGeometry(available.adjusted(100, 100, -100, -100));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // As on the test desktop, which runs no compositor: the message is cut out, not translucent.
    class NoCompositor final : public DisplayCapabilities {
    public:
        bool hasCompositor() const override { return false; }
    } display;
    CaptureStatusHUD hud(display);
    hud.showHUD(QStringLiteral("Text copied"), ScreenPoint { 400, 400 });
    auto* panel = hud.currentPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QRect const frame = panel->geometry();
    // The margins of 12 and 8 pixels keep the outline and the ends of the message out of the
    // text's measurement.
    report("status message text", textContrastOf(screenshot(frame.adjusted(12, 8, -12, -8))), textContrast);

    // Across the left end, at mid-height: the window, then the outline, then the fill.
    QImage const across = screenshot(QRect(frame.left() - 4, frame.center().y(), 12, 1));
    QColor const outside(across.pixel(0, 0));
    double edge = 1;
    // Takes the strongest contrast among the eight columns inside the frame, starting from 1, the
    // ratio of two equal colours.
    for (int x = 4; x < across.width(); ++x)
        edge = std::max(edge, contrastRatio(QColor(across.pixel(x, 0)), outside));
    report("status message outline", edge, edgeContrast);
}

// The last argument names each run after its palette, so results read "light" and "dark" instead
// of 0 and 1. Such names must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Palettes, ContrastOnScreenTest,
    ::testing::Values(NamedPalette { "light", lightPalette }, NamedPalette { "dark", darkPalette }),
    [](auto const& named) { return std::string(named.param.name); });

} // namespace
} // namespace wordloom
