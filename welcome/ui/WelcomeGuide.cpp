// SPDX-License-Identifier: MIT
#include "welcome/ui/WelcomeGuide.h"

#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "welcome/WelcomeGuideRules.h"
#include "welcome/ui/DesktopMotion.h"
#include "welcome/ui/OnboardingView.h"
#include "welcome/ui/WelcomeAccessibility.h"
#include "widgets/Symbols.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace wordloom {

namespace {

// Opens, reuses and disposes of the single welcome window, sized here from the primary screen's
// available area, or from an empty value when there is no screen. showWelcomeGuide builds a view
// with callbacks into the guide, wraps it in a WelcomeWindow and tracks it in m_window. Finishing
// records completion and closes the window, while the title-bar button only closes it. Both routes
// reach windowWillClose through closeEvent, and m_closing tells them apart.
QSize guideWindowSize(QScreen const* screen)
{
    std::optional<WelcomeWindowSize> available;
    if (screen)
        available
            = WelcomeWindowSize { screen->availableGeometry().width(), screen->availableGeometry().height() };
    auto const size = welcomeWindowSize(available);
    return { size.width, size.height };
}

// A minimized window would stay minimized after show(), so it is restored first.
void bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

WelcomeGuide::WelcomeGuide(
    AppSettings& settings, UserDefaults& standardDefaults, WelcomeGuideServices services, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_standardDefaults(standardDefaults)
    , m_services(std::move(services))
{
    welcome::installWelcomeAccessibility();
}

WelcomeGuide::~WelcomeGuide()
{
    // A window still tracked is deleted here, before the members go, because its view removes an
    // observer from the terms store and m_ownStore may be that store.
    m_closing = true;
    delete m_window.data();
}

QWidget* WelcomeGuide::window() const
{
    return m_window.data();
}

// Null when no window is tracked, so callers must check it.
welcome::OnboardingView* WelcomeGuide::view() const
{
    auto* window = m_window.data();
    return window ? window->view() : nullptr;
}

ProtectedTermsStore& WelcomeGuide::rememberedOrNewStore()
{
    // The guide makes its own store only when none has been handed over. It is made once and kept,
    // so later calls return the same one.
    if (!m_rememberedStore) {
        m_ownStore = std::make_unique<ProtectedTermsStore>(m_standardDefaults);
        m_rememberedStore = m_ownStore.get();
    }
    return *m_rememberedStore;
}

void WelcomeGuide::showWelcomeGuide(ProtectedTermsStore* termsStore)
{
    if (termsStore)
        m_rememberedStore = termsStore;
    if (auto* window = m_window.data()) {
        // An open guide keeps its page and sample; only the motion preference is read again, as it
        // may have changed since the window was built.
        window->view()->setReduceMotion(welcome::desktopRequestsReducedMotion());
        bringForward(window);
        return;
    }
    auto& store = rememberedOrNewStore();
    QPointer<WelcomeGuide> self(this);
    // The window may outlive the guide on its way out; its callbacks then do nothing.
    auto guarded = [self](auto action) {
        // Takes any arguments, so one helper wraps callbacks that get nothing, a text or a window.
        return [self, action](auto&&... arguments) {
            if (auto* guide = self.data())
                action(*guide, arguments...);
        };
    };
    welcome::OnboardingEnvironment environment {
        .appSettings = m_settings,
        .termsStore = store,
        .copyPlainText = guarded([](WelcomeGuide& guide, std::u16string_view text) {
            if (guide.m_services.copyPlainText)
                guide.m_services.copyPlainText(text);
        }),
        .showServicesHelp = guarded([](WelcomeGuide& guide) {
            if (guide.m_services.showServicesHelp)
                guide.m_services.showServicesHelp();
        }),
        .editProtectedTerms = guarded([](WelcomeGuide& guide) {
            // The store is looked up at the click, not captured when the guide opens.
            if (guide.m_services.presentSettings)
                guide.m_services.presentSettings(guide.rememberedOrNewStore());
        }),
    };
    auto* view = new welcome::OnboardingView(std::move(environment),
        guarded([](WelcomeGuide& guide) { guide.finishWelcomeGuide(); }),
        guarded([](WelcomeGuide& guide) { guide.openSettingsFromGuide(); }),
        welcome::desktopRequestsReducedMotion());
    // The view is created without a parent; the window's layout adopts it, so deleting the window
    // deletes the view too.
    auto* window = new welcome::WelcomeWindow(view,
        guarded(
            [](WelcomeGuide& guide, welcome::WelcomeWindow* closing) { guide.windowWillClose(closing); }));
    auto* screen = QGuiApplication::primaryScreen();
    window->setFixedSize(guideWindowSize(screen));
    if (screen) {
        auto frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    m_window = window;
    bringForward(window);
}

void WelcomeGuide::showWelcomeGuideIfNeeded(ProtectedTermsStore& termsStore)
{
    // Remembered even when onboarding is complete, so that a later request without a store still
    // uses this one.
    m_rememberedStore = &termsStore;
    if (!m_settings.onboardingCompleted())
        showWelcomeGuide();
}

void WelcomeGuide::finishWelcomeGuide()
{
    // close() leads to windowWillClose, which must not treat this as a title-bar close; the flag
    // makes it return at once.
    m_closing = true;
    m_settings.setOnboardingCompleted(true);
    if (auto* window = m_window.data()) {
        m_window = nullptr;
        window->close();
        // This often runs inside a click handler of a button in that very window, so deletion
        // waits for the event loop.
        window->deleteLater();
    }
    m_closing = false;
}

void WelcomeGuide::openSettingsFromGuide()
{
    auto& store = rememberedOrNewStore();
    // Leaving for Settings also counts as finishing, so the guide does not open at the next start.
    // It closes before Settings is presented.
    finishWelcomeGuide();
    if (m_services.presentSettings)
        m_services.presentSettings(store);
}

void WelcomeGuide::windowWillClose(welcome::WelcomeWindow* window)
{
    if (m_closing)
        return;
    // Closed with the title-bar button: the guide comes back at the next start.
    QPointer<welcome::WelcomeWindow> closed(window);
    // The window is still inside its closeEvent, so clearing and deleting wait for the next event
    // loop turn. If m_window has changed by then, this window is no longer the tracked one and is
    // left alone.
    QTimer::singleShot(0, this, [this, closed] {
        auto* closedWindow = closed.data();
        if (closedWindow && m_window == closedWindow) {
            m_window = nullptr;
            closedWindow->deleteLater();
        }
    });
}

namespace welcome {

WelcomeWindow::WelcomeWindow(OnboardingView* view, std::function<void(WelcomeWindow*)> willClose)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint)
    , m_view(view)
    , m_willClose(std::move(willClose))
{
    setWindowTitle(QStringLiteral("Welcome to Wordloom"));
    setWindowIcon(applicationIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

void WelcomeWindow::closeEvent(QCloseEvent* event)
{
    // Runs before the base class handles the event, so the owner receives a window that still
    // exists.
    if (m_willClose)
        m_willClose(this);
    QWidget::closeEvent(event);
}

} // namespace welcome
} // namespace wordloom
