// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

namespace wordloom {

class AppSettings;
class ProtectedTermsStore;
class UserDefaults;

namespace welcome {
class OnboardingView;
class WelcomeWindow;
} // namespace welcome

// What the guide calls in the rest of the program; unset ones do nothing.
struct WelcomeGuideServices {
    // Clears the clipboard and puts only this plain text on it; nothing is saved for Restore.
    std::function<void(std::u16string_view)> copyPlainText;
    // Opens the Settings window with this store, or brings it forward.
    std::function<void(ProtectedTermsStore&)> presentSettings;
    // The "Transform Text with Services" help alert.
    std::function<void()> showServicesHelp;
};

// The first-run guide: one window at a time, shown at start until it has been finished once
// and on request from Settings.
class WelcomeGuide final : public QObject {
    Q_OBJECT
public:
    // `standardDefaults` backs the store the guide makes when it has not been handed one.
    WelcomeGuide(AppSettings& settings, UserDefaults& standardDefaults, WelcomeGuideServices services,
        QObject* parent = nullptr);
    ~WelcomeGuide() override;

    void setServices(WelcomeGuideServices services) { m_services = std::move(services); }

    // Remembers a given store; brings an open guide forward with its state, or opens a new one.
    void showWelcomeGuide(ProtectedTermsStore* termsStore = nullptr);
    // At start: remembers the store and opens the guide unless onboarding has been completed.
    void showWelcomeGuideIfNeeded(ProtectedTermsStore& termsStore);
    // Records that onboarding is complete and closes the guide.
    void finishWelcomeGuide();

    QWidget* window() const;
    welcome::OnboardingView* view() const;
    ProtectedTermsStore* rememberedStore() const { return m_rememberedStore; }

private:
    ProtectedTermsStore& rememberedOrNewStore();
    void openSettingsFromGuide();
    void windowWillClose(welcome::WelcomeWindow* window);

    AppSettings& m_settings;
    UserDefaults& m_standardDefaults;
    WelcomeGuideServices m_services;
    ProtectedTermsStore* m_rememberedStore { nullptr };
    std::unique_ptr<ProtectedTermsStore> m_ownStore;
    QPointer<welcome::WelcomeWindow> m_window;
    bool m_closing { false };
};

namespace welcome {

// The guide's window; tells its owner before it closes.
class WelcomeWindow final : public QWidget {
    Q_OBJECT
public:
    WelcomeWindow(OnboardingView* view, std::function<void(WelcomeWindow*)> willClose);
    OnboardingView* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    OnboardingView* m_view;
    std::function<void(WelcomeWindow*)> m_willClose;
};

} // namespace welcome
} // namespace wordloom
