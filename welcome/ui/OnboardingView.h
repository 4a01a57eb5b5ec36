// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"
#include "settings/AppSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string_view>

// Declares the guide's view and the environment through which it reaches the rest of the
// application. The owner supplies settings, terms store and callbacks, and the view observes the
// first two for as long as it lives. Methods such as goToPage, selectKind and copyResult change
// the state and refresh the widgets at once, so callers need no separate update call. The widget
// getters hand out pointers that the view keeps.
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace wordloom {

class ProtectedTermsStore;

namespace welcome {

class FadeOverlay;
class FloatingPaletteIllustration;
class HeadingLabel;
class KindButtonRow;
class PageDots;
class SelectableText;
class WelcomeFeatureRow;

// What the guide's content reads and calls outside itself.
struct OnboardingEnvironment {
    // Held by reference and used until the view's destructor, which removes its observers from
    // both objects; they must outlive the view.
    AppSettings& appSettings;
    ProtectedTermsStore& termsStore;
    // Clears the clipboard and puts only this plain text on it; nothing is saved for Restore.
    std::function<void(std::u16string_view)> copyPlainText;
    // The "Transform Text with Services" help alert.
    std::function<void()> showServicesHelp;
    // Opens Settings with the guide's store and leaves the guide open.
    std::function<void()> editProtectedTerms;
};

// The four pages of the guide with the footer that moves between them.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageFadeMilliseconds = 180;
    // Counted from the latest copy: copying again before the time is up starts the wait over.
    static constexpr int copiedMilliseconds = 1500;

    // onFinish runs when the main button is used on the last page, onOpenSettings when Open
    // Settings is clicked. Either may be empty.
    OnboardingView(OnboardingEnvironment environment, std::function<void()> onFinish,
        std::function<void()> onOpenSettings, bool reduceMotion, QWidget* parent = nullptr);
    ~OnboardingView() override;

    int page() const { return m_page; }
    void goToPage(int page);
    void back() { goToPage(m_page - 1); }
    void primary();

    // Takes effect from the next page change; a fade already running plays to its end.
    void setReduceMotion(bool reduce) { m_reduceMotion = reduce; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool isAnimatingPageChange() const;

    // The live sample of page 1.
    QString sample() const;
    void setSample(QString const& sample);
    TextTransformKind selectedKind() const { return m_selectedKind; }
    void selectKind(TextTransformKind kind);
    bool didCopy() const { return m_didCopy; }
    // Goes up by one with each copyResult and is not reset by a new kind or a sample reset, so an
    // older timer can tell that it is out of date.
    int copyToken() const { return m_copyToken; }
    QString result() const;
    void copyResult();
    void resetSample();

    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* copyButton() const { return m_copy; }
    QPlainTextEdit* sampleField() const { return m_sampleField; }
    KindButtonRow* kindButtons() const { return m_kindButtons; }
    // Valid for 0 to 3; at() throws std::out_of_range for anything else.
    QWidget* pageWidget(int page) const { return m_pages.at(static_cast<std::size_t>(page)); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildTryPage();
    QWidget* buildAnywherePage();
    QWidget* buildReadyPage();
    QWidget* buildFooter();
    void showPage(int page);
    void updateFooter();
    void updateResult();
    void updatePaletteTexts();
    std::u16string transformed(std::u16string_view text, TextTransformKind kind) const;

    OnboardingEnvironment m_environment;
    std::function<void()> m_onFinish;
    std::function<void()> m_onOpenSettings;
    bool m_reduceMotion;

    // Stays within 0 to 3, because goToPage clamps before it passes a page on.
    int m_page { 0 };
    TextTransformKind m_selectedKind { TextTransformKind::smartCase };
    bool m_didCopy { false };
    int m_copyToken { 0 };

    QScrollArea* m_scroll { nullptr };
    // The size has to match welcomePageCount: showPage loops up to that count and reads this array
    // with at().
    std::array<QWidget*, 4> m_pages {};
    FadeOverlay* m_fade { nullptr };

    // The build methods set these widget pointers once, during construction. The widgets belong to
    // the Qt parent tree, so the destructor does not delete them.
    QPlainTextEdit* m_sampleField { nullptr };
    KindButtonRow* m_kindButtons { nullptr };
    SelectableText* m_result { nullptr };
    QPushButton* m_copy { nullptr };
    SelectableText* m_paletteResult { nullptr };
    HeadingLabel* m_paletteHeading { nullptr };
    QLabel* m_paletteMessage { nullptr };
    WelcomeFeatureRow* m_paletteRow { nullptr };

    QPushButton* m_back { nullptr };
    PageDots* m_dots { nullptr };
    QPushButton* m_openSettings { nullptr };
    QPushButton* m_primary { nullptr };

    // Handed out on registration and needed again by the destructor to remove the observers.
    AppSettings::ObserverId m_settingsObserver { 0 };
    std::size_t m_termsObserver { 0 };
};

} // namespace welcome
} // namespace wordloom
