// SPDX-License-Identifier: MIT
#include "welcome/ui/OnboardingView.h"

#include "engine/CharacterClasses.h"
#include "settings/ProtectedTermsStore.h"
#include "welcome/WelcomeGuideRules.h"
#include "welcome/ui/WelcomeStyle.h"
#include "welcome/ui/WelcomeWidgets.h"
#include "widgets/ProminentButton.h"
#include "widgets/QtText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace wordloom::welcome {

namespace {

// Builds the four-page welcome guide and runs its live formatting demo. The constructor puts the
// pages in one scroll area above a fixed footer, and m_page holds the index of the one that shows.
// Moving on goes through goToPage, which clamps the index, swaps pages in showPage and, when
// motion is allowed, fades a snapshot of the old page out over the new one. The try page keeps its
// state in the sample field, m_selectedKind and m_didCopy, and updateResult redraws from them.
// Settings and terms observers call the same refresh methods, so the widgets must exist before the
// observers are added.
constexpr int pagePadding = 16;
constexpr int fieldRadius = 6;

// A page: a leading-aligned column, padded, that keeps its content at the top.
class WelcomePage final : public QWidget {
    Q_OBJECT
public:
    WelcomePage(int spacing, QWidget* parent)
        : QWidget(parent)
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
        m_layout->setSpacing(spacing);
    }
    QVBoxLayout* column() const { return m_layout; }
    // Call this after the last widget has been added: the stretch takes the spare height, and
    // anything added later would land below it.
    void finish() { m_layout->addStretch(1); }

private:
    QVBoxLayout* m_layout;
};

// Holds the four pages; only the current one is shown, and only it takes room.
class WelcomePageHost final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class WelcomeGuideFooter final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A column inside a page. A widget of its own rather than a nested layout: wrapped labels in
// nested layouts were given the height of a much narrower column.
class WelcomeGroup final : public QWidget {
    Q_OBJECT
public:
    WelcomeGroup(int spacing, QWidget* page)
        : QWidget(page)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
    }
};

// Makes a WelcomeGroup and hands back its layout, so callers can add rows straight away. The cast
// holds because the constructor always installs a QVBoxLayout. The group is not yet in the page's
// column: the caller must add it with column->addWidget(layout->parentWidget()).
QVBoxLayout* group(int spacing, QWidget* page)
{
    return static_cast<QVBoxLayout*>((new WelcomeGroup(spacing, page))->layout());
}

// The type name becomes the style selector, so the frame applies to that widget class only. The
// three strings fill %1 to %3 in one pass, which leaves %4 for the radius and %5 for the padding.
// With "QLabel" and padding 8 the rule ends in "border-radius: 6px; padding: 8px;".
QString framedStyle(QWidget const* widget, char const* type, QString const& background, int padding)
{
    return QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: %4px; padding: %5px; }")
        .arg(QLatin1String(type), background, separatorColor(widget).name(QColor::HexArgb))
        .arg(fieldRadius)
        .arg(padding);
}

} // namespace

// The outgoing page, drawn over the incoming one and fading away: together they cross-fade.
class FadeOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit FadeOverlay(QWidget* parent)
        : QWidget(parent)
        , m_animation(new QVariantAnimation(this))
    {
        // The overlay covers the incoming page while it fades, so clicks have to pass through to
        // the widgets underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibilityHidden(this, true);
        m_animation->setStartValue(1.0);
        m_animation->setEndValue(0.0);
        m_animation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // Runs only when the fade reaches its end, not when start() stops it midway. Dropping the
        // pixmap frees the snapshot, which is as large as the scroll area.
        connect(m_animation, &QVariantAnimation::finished, this, [this] {
            hide();
            m_outgoing = {};
        });
        hide();
    }

    // Shows the snapshot over the given area, in the parent's coordinates, and fades it from
    // opaque to clear.
    void start(QPixmap outgoing, QRect area, int milliseconds)
    {
        // Starting a running animation does nothing, so a fade still in progress is stopped first.
        // The new one then begins at full opacity with its own snapshot.
        m_animation->stop();
        m_outgoing = std::move(outgoing);
        setGeometry(area);
        m_animation->setDuration(milliseconds);
        show();
        // The overlay is in no layout and shares its parent with the scroll area, so it must be on
        // top to cover it.
        raise();
        m_animation->start();
    }
    bool isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the old page is drawn here, and the new one shows through from below. Halfway
        // through, the opacity is 0.5 and both pages are equally strong.
        painter.setOpacity(m_animation->currentValue().toDouble());
        painter.drawPixmap(0, 0, m_outgoing);
    }

private:
    QVariantAnimation* m_animation;
    QPixmap m_outgoing;
};

// The order matters: pages first, then the scroll area, footer and overlay, then the observers,
// and last the three calls that fill the widgets. updateResult, updatePaletteTexts and showPage
// use pointers that the builders set without checking most of them.
OnboardingView::OnboardingView(OnboardingEnvironment environment, std::function<void()> onFinish,
    std::function<void()> onOpenSettings, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_onFinish(std::move(onFinish))
    , m_onOpenSettings(std::move(onOpenSettings))
    , m_reduceMotion(reduceMotion)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* host = new WelcomePageHost;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    // The position in this list is the page index that m_page, the dots and the footer rules use.
    m_pages = { buildWelcomePage(), buildTryPage(), buildAnywherePage(), buildReadyPage() };
    for (auto* page : m_pages) {
        page->setParent(host);
        hostLayout->addWidget(page);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The host follows the viewport's width, so labels wrap instead of running off the side, where
    // no scroll bar would reach them. A page that is too tall scrolls vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(host);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(separatorColor(this).name()));
    setAccessibilityHidden(divider, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(divider);
    layout->addWidget(buildFooter());

    m_fade = new FadeOverlay(this);

    // The changed property is ignored: a setting may affect the protection options or the palette
    // shortcut, so both sets of texts are refreshed.
    m_settingsObserver = m_environment.appSettings.addObserver([this](AppSettingsProperty) {
        updateResult();
        updatePaletteTexts();
    });
    // Terms change only transformed text, so the shortcut texts need no refresh here.
    m_termsObserver = m_environment.termsStore.addObserver([this] { updateResult(); });

    resetSample();
    updatePaletteTexts();
    // Called directly because goToPage returns early when the index is unchanged, which would
    // leave the page visibility and the footer unset.
    showPage(0);
}

// Both observers capture this view, so they have to be removed before it goes; a later change
// would otherwise call into a destroyed object.
OnboardingView::~OnboardingView()
{
    m_environment.appSettings.removeObserver(m_settingsObserver);
    m_environment.termsStore.removeObserver(m_termsObserver);
}

QWidget* OnboardingView::buildWelcomePage()
{
    auto* page = new WelcomePage(12, this);
    auto* column = page->column();
    column->addWidget(new WelcomeGuideHeader(QStringLiteral("Welcome to Wordloom"),
        QStringLiteral("The fastest way to format text on your computer."), true, page));
    auto* rows = group(10, page);
    rows->addWidget(new WelcomeFeatureRow(QStringLiteral("textformat"),
        QStringLiteral("Instant Text Formatting"),
        QStringLiteral("Convert text to Smart Case, Title Case, UPPERCASE, lowercase, and Capitalize Words."),
        page));
    rows->addWidget(new WelcomeFeatureRow(QStringLiteral("cursorarrow.rays"), QStringLiteral("Work Anywhere"),
        QStringLiteral("Format text using the tray, floating palette, or in-place transforms."), page));
    rows->addWidget(new WelcomeFeatureRow(QStringLiteral("text.badge.checkmark"),
        QStringLiteral("More Text Tools"),
        QStringLiteral(
            "Capture text from your screen, process lines, clean formatting, and restore clipboard history."),
        page));
    column->addWidget(rows->parentWidget());
    column->addWidget(new SymbolTextLabel(QStringLiteral("lock.shield"),
        QStringLiteral("All text processing happens locally on your computer."), false, page));
    page->finish();
    return page;
}

// Builds the live demo: typing, choosing a kind, copying and resetting all end in updateResult,
// which fills the result label and sets the button states. The result label stays empty until the
// constructor calls resetSample.
QWidget* OnboardingView::buildTryPage()
{
    auto* page = new WelcomePage(10, this);
    auto* column = page->column();
    column->addWidget(new WelcomeGuideHeader(QStringLiteral("Try Wordloom"),
        QStringLiteral("See how quickly Wordloom can format your text."), false, page));
    column->addWidget(label(QStringLiteral("Original Text"), TextStyle::headline, false, page));

    m_sampleField = new QPlainTextEdit(page);
    m_sampleField->setAccessibleName(QStringLiteral("Original Text"));
    m_sampleField->setFont(styledFont(TextStyle::body, page->font()));
    // Tab moves on to the next control instead of entering a tab character, so keyboard users can
    // leave the field.
    m_sampleField->setTabChangesFocus(true);
    m_sampleField->setMinimumHeight(56);
    m_sampleField->setMaximumHeight(64);
    m_sampleField->setFixedHeight(64);
    m_sampleField->setStyleSheet(framedStyle(page, "QPlainTextEdit", QStringLiteral("palette(base)"), 6));
    connect(m_sampleField, &QPlainTextEdit::textChanged, this, &OnboardingView::updateResult);
    column->addWidget(m_sampleField);

    m_kindButtons = new KindButtonRow(page);
    // Each button carries its own kind, so one handler serves them all. The selected look is set
    // in updateResult, not by the click itself.
    for (auto* button : m_kindButtons->buttons())
        connect(button, &QPushButton::clicked, this, [this, button] { selectKind(button->kind()); });
    column->addWidget(m_kindButtons);

    column->addWidget(label(QStringLiteral("Result"), TextStyle::headline, false, page));
    m_result = new SelectableText(QStringLiteral("Result"), page);
    m_result->setFont(styledFont(TextStyle::body, page->font()));
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setMinimumHeight(36);
    m_result->setStyleSheet(framedStyle(page, "QLabel", QStringLiteral("palette(base)"), 8));
    column->addWidget(m_result);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_copy = new QPushButton(QStringLiteral("Copy Result"), page);
    connect(m_copy, &QPushButton::clicked, this, &OnboardingView::copyResult);
    auto* reset = new QPushButton(QStringLiteral("Reset Sample"), page);
    connect(reset, &QPushButton::clicked, this, &OnboardingView::resetSample);
    actions->addWidget(m_copy);
    actions->addWidget(reset);
    actions->addStretch(1);
    column->addLayout(actions);

    auto* terms = group(2, page);
    terms->addWidget(label(
        QStringLiteral("Protected Terms keep names like LLC, JavaScript, and iPhone correctly capitalized."),
        TextStyle::callout, true, page));
    auto* edit = linkButton(QStringLiteral("Edit Protected Terms"), page);
    // The callback is looked up at each click, and an unset one makes the link do nothing.
    connect(edit, &QPushButton::clicked, this, [this] {
        if (m_environment.editProtectedTerms)
            m_environment.editProtectedTerms();
    });
    terms->addWidget(edit);
    column->addWidget(terms->parentWidget());
    page->finish();
    return page;
}

QWidget* OnboardingView::buildAnywherePage()
{
    auto* page = new WelcomePage(14, this);
    auto* column = page->column();
    column->addWidget(new WelcomeGuideHeader(QStringLiteral("Format Text Anywhere"),
        QStringLiteral("Select text in another app and format it instantly."), false, page));
    // The result text starts empty. updateResult fills it with the Smart Case form of the same
    // source, under the current terms and options.
    auto* illustration = new FloatingPaletteIllustration(toQString(welcomePaletteSource), QString(),
        { QStringLiteral("Smart Case"), QStringLiteral("Title Case"), QStringLiteral("UPPERCASE"),
            QStringLiteral("lowercase") },
        page);
    m_paletteResult = illustration->resultText();
    column->addWidget(illustration);

    auto* shortcut = group(4, page);
    // Heading and message are created without text because they depend on the palette shortcut;
    // updatePaletteTexts sets them now and after each settings change.
    m_paletteHeading = new HeadingLabel(page);
    m_paletteHeading->setTextFormat(Qt::PlainText);
    m_paletteHeading->setWordWrap(true);
    m_paletteHeading->setFont(styledFont(TextStyle::title2, page->font()));
    m_paletteMessage = label(QString(), TextStyle::body, true, page);
    shortcut->addWidget(m_paletteHeading);
    shortcut->addWidget(m_paletteMessage);
    column->addWidget(shortcut->parentWidget());

    auto* services = group(6, page);
    services->addWidget(new SymbolTextLabel(
        QStringLiteral("checkmark.circle"), QStringLiteral("In-Place Transforms"), true, page));
    services->addWidget(
        label(QStringLiteral(
                  "Wordloom needs no special access to replace selected text. Give a Wordloom transform a "
                  "keyboard shortcut in your desktop's settings, or choose it in Wordloom's launcher entry, "
                  "to transform a selection in place. Text is processed locally and is never transmitted."),
            TextStyle::body, true, page));
    auto* help = linkButton(QStringLiteral("How to Use In-Place Transforms\u2026"), page);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_environment.showServicesHelp)
            m_environment.showServicesHelp();
    });
    services->addWidget(help);
    services->addWidget(label(
        QStringLiteral("Clipboard formatting and in-place transforms work without special permissions."),
        TextStyle::callout, true, page));
    column->addWidget(services->parentWidget());
    page->finish();
    return page;
}

QWidget* OnboardingView::buildReadyPage()
{
    auto* page = new WelcomePage(14, this);
    auto* column = page->column();
    column->addWidget(new WelcomeGuideHeader(QStringLiteral("You're Ready!"),
        QStringLiteral("Wordloom is now available from the tray in your panel."), true, page));
    auto* rows = group(12, page);
    // Its message is empty here for the same reason as on the previous page, and the row is kept
    // so that updatePaletteTexts can set it.
    m_paletteRow = new WelcomeFeatureRow(
        QStringLiteral("keyboard"), QStringLiteral("Floating Palette"), QString(), page);
    rows->addWidget(m_paletteRow);
    rows->addWidget(new WelcomeFeatureRow(QStringLiteral("menubar.rectangle"), QStringLiteral("Tray Tools"),
        QStringLiteral(
            "Format clipboard text, capture text from your screen, and access additional utilities."),
        page));
    rows->addWidget(new WelcomeFeatureRow(QStringLiteral("gearshape"), QStringLiteral("Make It Yours"),
        QStringLiteral("Customize Protected Terms, shortcuts, and preferences in Settings."), page));
    column->addWidget(rows->parentWidget());
    column->addWidget(
        label(QStringLiteral("Wordloom runs quietly in your tray, even when its windows are closed."),
            TextStyle::callout, true, page));
    page->finish();
    return page;
}

QWidget* OnboardingView::buildFooter()
{
    auto* footer = new WelcomeGuideFooter(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    m_back = new QPushButton(QStringLiteral("Back"), footer);
    // Hidden on the first page, but keeping its place so the footer does not shift.
    auto policy = m_back->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(policy);
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::back);

    m_dots = new PageDots(welcomePageCount, footer);
    m_openSettings = new QPushButton(QStringLiteral("Open Settings"), footer);
    connect(m_openSettings, &QPushButton::clicked, this, [this] {
        if (m_onOpenSettings)
            m_onOpenSettings();
    });
    // Has no title yet: updateFooter gives it one for each page.
    m_primary = new QPushButton(footer);
    setProminent(m_primary, true);
    connect(m_primary, &QPushButton::clicked, this, &OnboardingView::primary);

    row->addWidget(m_back);
    // This stretch and the one after the dots share the spare width equally, so the dots float
    // between the left and right buttons.
    row->addStretch(1);
    row->addWidget(m_dots, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_openSettings);
    row->addWidget(m_primary);
    return footer;
}

// Accepts any index: one out of range is clamped first, so going back from the first page or past
// the last ends in the early return.
void OnboardingView::goToPage(int page)
{
    page = clampedWelcomePage(page);
    if (page == m_page)
        return;
    // With reduced motion, or while the view is not on screen, the page switches at once and no
    // snapshot is taken.
    if (m_reduceMotion || !isVisible()) {
        showPage(page);
        return;
    }
    auto area = m_scroll->geometry();
    // The snapshot must be taken before showPage, or it would show the new page and there would be
    // nothing to fade from.
    auto outgoing = m_scroll->grab();
    showPage(page);
    m_fade->start(std::move(outgoing), area, pageFadeMilliseconds);
}

bool OnboardingView::isAnimatingPageChange() const
{
    return m_fade->isRunning();
}

// Switches without animation and without checking the index, so callers pass one that is in range.
void OnboardingView::showPage(int page)
{
    m_page = page;
    // Hidden widgets take no room in a box layout, so the host shrinks or grows to the height of
    // the one page left visible.
    for (int index = 0; index < welcomePageCount; ++index)
        m_pages.at(static_cast<std::size_t>(index))->setVisible(index == page);
    // All pages share one scroll bar, so without this a new page would open at the old one's
    // scroll position.
    m_scroll->verticalScrollBar()->setValue(0);
    updateFooter();
}

void OnboardingView::primary()
{
    // Indexes start at 0, so with four pages the guide finishes from index 3 and moves forward
    // from 0, 1 and 2.
    if (m_page == welcomePageCount - 1) {
        if (m_onFinish)
            m_onFinish();
        return;
    }
    goToPage(m_page + 1);
}

void OnboardingView::updateFooter()
{
    auto const values = welcomeFooterValues(m_page);
    // Read before the button is hidden, because hiding a focused widget takes its focus away and
    // the check below would then fail.
    bool const hadFocus = m_back->hasFocus();
    m_back->setVisible(values.showsBack);
    m_back->setEnabled(values.showsBack);
    m_dots->setPage(m_page);
    m_openSettings->setVisible(values.showsSettings);
    m_primary->setText(toQString(values.primaryTitle));
    m_primary->setDefault(values.primaryIsDefault);
    // Returning to the first page with the Back button hides the button just pressed; the focus
    // goes to the primary button so the keyboard still has a clear target.
    if (hadFocus && !values.showsBack)
        m_primary->setFocus();
}

// Qt triggers a default button on Return only inside a QDialog, and this is a plain widget, so the
// key is handled here. Return typed in the sample field is used by the field and does not get this
// far.
void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    bool const isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key on the number pad reports KeypadModifier, so that bit is masked out and both
    // keys count as plain. Shift+Return keeps its Shift bit and goes to the base class.
    bool const plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (isReturn && plain) {
        if (welcomeFooterValues(m_page).primaryIsDefault && m_primary->isEnabled())
            m_primary->click();
        // Accepted even when the page has no default action, so a plain Return travels no further
        // up the parents.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A fade under way has to follow the scroll area, since no layout positions the overlay. The
    // snapshot itself is not rescaled.
    if (m_fade->isVisible())
        m_fade->setGeometry(m_scroll->geometry());
}

QString OnboardingView::sample() const
{
    return m_sampleField->toPlainText();
}

// Setting the text emits textChanged, which runs updateResult. Unlike resetSample, this keeps the
// selected kind.
void OnboardingView::setSample(QString const& sample)
{
    m_sampleField->setPlainText(sample);
}

// Makes a new transformer from the current terms and options on each call, so nothing is cached
// and a refresh after a change is enough to pick it up.
std::u16string OnboardingView::transformed(std::u16string_view text, TextTransformKind kind) const
{
    TextTransformer transformer { m_environment.termsStore.terms(),
        m_environment.appSettings.protectionOptions() };
    return transformer.transform(text, kind);
}

// Computed from the sample, not read from the label, because updateResult shows a single space in
// place of an empty result and that space must not be copied.
QString OnboardingView::result() const
{
    return toQString(transformed(fromQString(sample()), m_selectedKind));
}

void OnboardingView::selectKind(TextTransformKind kind)
{
    m_selectedKind = kind;
    // The new kind gives a result that has not been copied, so the button returns to "Copy Result"
    // without waiting for the timer.
    m_didCopy = false;
    updateResult();
}

void OnboardingView::copyResult()
{
    auto const text = fromQString(result());
    if (m_environment.copyPlainText)
        m_environment.copyPlainText(text);
    m_didCopy = true;
    // Two quick copies take, say, tokens 1 and 2. The first timer finds 2 and does nothing; the
    // second matches and restores the title, so "Copied" lasts the full time after the last click.
    auto const token = ++m_copyToken;
    QTimer::singleShot(copiedMilliseconds, this, [this, token] {
        // A newer copy restarted the wait; only its own timer may end it.
        if (m_copyToken == token) {
            m_didCopy = false;
            updateResult();
        }
    });
    updateResult();
}

void OnboardingView::resetSample()
{
    m_selectedKind = TextTransformKind::smartCase;
    m_didCopy = false;
    // Setting the text would emit textChanged and run updateResult; blocking the signal leaves
    // just the one explicit refresh below.
    QSignalBlocker blocker(m_sampleField);
    m_sampleField->setPlainText(toQString(welcomeSampleText));
    blocker.unblock();
    updateResult();
}

// Redraws everything that depends on the sample, the selected kind, the copied state, the terms or
// the options. It changes none of that state, so it can be called again at any time once the pages
// are built.
void OnboardingView::updateResult()
{
    auto const text = transformed(fromQString(sample()), m_selectedKind);
    // An empty label would lose its line of text, so a space stands in for an empty result.
    m_result->setText(text.empty() ? QStringLiteral(" ") : toQString(text));
    for (auto* button : m_kindButtons->buttons())
        button->setSelected(button->kind() == m_selectedKind);
    m_copy->setText(m_didCopy ? QStringLiteral("Copied") : QStringLiteral("Copy Result"));
    // A result of nothing but white space disables copying.
    m_copy->setEnabled(!trimmed(text).empty());
    // The illustration always shows Smart Case, whatever kind is selected on the try page, but it
    // still follows the terms and protection options.
    if (m_paletteResult)
        m_paletteResult->setText(toQString(transformed(welcomePaletteSource, TextTransformKind::smartCase)));
}

// Takes all three texts from one call, so the palette page and the ready page agree on the
// shortcut and on whether registering it failed.
void OnboardingView::updatePaletteTexts()
{
    auto const texts = welcomePaletteTexts(m_environment.appSettings.paletteShortcut(),
        m_environment.appSettings.paletteShortcutRegistrationFailed());
    m_paletteHeading->setText(toQString(texts.heading));
    m_paletteMessage->setText(toQString(texts.message));
    m_paletteRow->setMessage(toQString(texts.readyMessage));
}

} // namespace wordloom::welcome

#include "OnboardingView.moc"
