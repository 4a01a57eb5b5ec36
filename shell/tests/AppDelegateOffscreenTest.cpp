// SPDX-License-Identifier: MIT
#include "shell/AppDelegate.h"

#include "clipboard/LineToolCommands.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "shell/ClipboardActions.h"
#include "widgets/ScriptedPresenter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Started where no X server is (this test runs on the offscreen platform), the program makes
// no X11 calls: the clipboard commands find no text and say so.
TEST(AppDelegateOffscreen, AStartWithoutAnXServerRunsOnTheNullBackends)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    auto presenter = std::make_unique<ScriptedPresenter>();
    auto* shown = presenter.get();
    AppDelegate delegate(std::move(presenter));
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(delegate.clipboardMonitor().hasUsableText());

    delegate.clipboardActions().transformClipboard(TextTransformKind::titleCase);
    delegate.clipboardActions().pastePlainText(PasteMode::interactive);
    EXPECT_EQ(shown->alerts(),
        (std::vector<std::u16string> {
            std::u16string(lineToolMessages::noText), std::u16string(lineToolMessages::noText) }));
}

} // namespace
} // namespace wordloom
