// SPDX-License-Identifier: MIT
#include "settings/ui/ProtectedTermsEditorView.h"

#include "BuildInfo.h"
#include "platform/DesktopShortcuts.h"
#include "platform/GnomeCustomShortcuts.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/VersionString.h"
#include "settings/ui/ProtectedTermsListView.h"
#include "settings/ui/SettingsNavigationButton.h"
#include "settings/ui/ShortcutRecorderRow.h"
#include "settings/ui/ShortcutRecordingMonitor.h"
#include "widgets/Contrast.h"
#include "widgets/ProminentButton.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace wordloom {

namespace {

// Builds the settings form and keeps it in step with AppSettings. The constructor sets up the
// recording monitor, builds the notice, the scrolled sections and the Done bar, then adds an
// observer and fills in the state. When AppSettings reports a change, settingChanged picks the
// refresh that fits it, so changes made elsewhere show here too. The recorder rows and the monitor
// share one recording value, which the destructor and the restore button clear. The free helpers
// make labels and buttons and choose the wording for shortcuts that are not bound.
constexpr int formSideMargin = 4;
constexpr int barMargin = 16;

// What a button opens may be modal; it starts once the click, and an assistive tool's press
// action, has been answered.
void afterClick(std::function<void()> action)
{
    // The application is the timer's context, not the view, so closing the view does not cancel
    // the action. What an action captures must still be alive when the event loop gets to it.
    QTimer::singleShot(0, qApp, std::move(action));
}

QString chordText(AppSettings const& settings, KeyboardShortcutID id)
{
    return toQString(settings.shortcut(id).displayString());
}

// The font is taken by value, so the caller's stays as it was; a factor of 0.85 turns 10 points
// into 8.5.
QFont smallerFont(QFont font, qreal factor)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Secondary text is faded from the palette's text colour, as far as it stays readable, in light
// and dark themes alike.
QLabel* secondaryLabel(QString const& text, qreal fontFactor, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    // Changes only the role a label draws its text with and leaves the rest of the label's palette
    // alone.
    palette.setColor(QPalette::WindowText, secondaryTextColour(palette));
    label->setPalette(palette);
    label->setFont(smallerFont(label->font(), fontFactor));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QLabel* helpLabel(QString const& text)
{
    return secondaryLabel(text, 0.92);
}

QLabel* captionLabel(QString const& text)
{
    return secondaryLabel(text, 0.85);
}

QPushButton* formButton(QString const& title)
{
    // Made without a parent: the section's layout hands the button to the group box when it is
    // added.
    auto* button = new QPushButton(title);
    // Return belongs to Done wherever the focus is.
    button->setAutoDefault(false);
    // Maximum stops the button at its natural width; otherwise the column would stretch it across
    // the whole section.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// A button that opens a pane of the desktop's settings, left out where the desktop has none.
// `open` belongs to the window's actions, which live as long as the button.
void addPaneButton(QVBoxLayout* layout, QString const& title, std::function<bool()> const& offered,
    std::function<void()> const& open)
{
    // A callback that is not set counts as a pane the desktop does not have.
    if (!offered || !offered())
        return;
    auto* button = formButton(title);
    // `open` is captured by reference, so callers must pass a std::function that lasts, as the
    // members of m_actions do. A lambda written at the call would become a temporary, gone before
    // the first click.
    QObject::connect(button, &QPushButton::clicked, button, [&open] {
        if (open)
            afterClick(open);
    });
    layout->addWidget(button);
}

// Neither pointer owns anything: the layout belongs to the box, and the box to the layout that the
// caller puts it in.
struct Section {
    QGroupBox* box;
    QVBoxLayout* layout;
};

Section makeSection(QString const& title)
{
    auto* box = new QGroupBox(title);
    // The title is set again as the accessible name, so a screen reader announces the section by
    // the heading on screen.
    box->setAccessibleName(title);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    return { box, layout };
}

QString failureText(KeyboardShortcutID id)
{
    // There is no default case, so a compiler that checks switches over enums can point here when
    // a shortcut is added. The empty string below serves values outside the enum.
    switch (id) {
    case KeyboardShortcutID::palette:
        return QStringLiteral(
            "The floating palette shortcut could not be registered because another app may be "
            "using it.");
    case KeyboardShortcutID::titleCase:
        return QStringLiteral(
            "The Title Case shortcut could not be registered because another app may be using "
            "it.");
    case KeyboardShortcutID::screenCapture:
        return QStringLiteral(
            "The screen capture shortcut could not be registered because another app may be "
            "using it.");
    case KeyboardShortcutID::pastePlainText:
        return QStringLiteral(
            "The Paste as Plain Text shortcut could not be registered because another app may "
            "be using it.");
    }
    return {};
}

// The four shortcuts as the desktops that run our commands name them.
struct DesktopRow {
    KeyboardShortcutID id;
    // Goes into the middle of a sentence, "The %1 shortcut …", which is why plain descriptions are
    // in lower case and feature names are not.
    char const* title;
    // Used twice, as the argument of wordloom --action and as the end of the GNOME id:
    // "title-case" gives "wordloom-title-case".
    char const* action;
    // Follows "Wordloom: " in the name of the GNOME entry, where it stands alone and so starts
    // with a capital.
    char const* menuName;
};
constexpr DesktopRow desktopRows[] {
    { KeyboardShortcutID::palette, "floating palette", "palette", "Open Floating Palette" },
    { KeyboardShortcutID::titleCase, "Title Case", "title-case", "Title Case" },
    { KeyboardShortcutID::screenCapture, "screen capture", "capture", "Capture Text from Screen" },
    { KeyboardShortcutID::pastePlainText, "Paste as Plain Text", "paste-plain-text", "Paste as Plain Text" },
};

// Writing an entry and asking whether GNOME holds it both take the id from here, so the two cannot
// drift apart.
std::string gnomeShortcutId(DesktopRow const& row)
{
    return std::string("wordloom-") + row.action;
}

// Where the desktop keeps the keys (Wayland, outside KDE Plasma), each row says where to bind the
// shortcut's command instead, or that GNOME runs it now: another program is not what stands
// in the way.
std::optional<QString> desktopKeepsText(KeyboardShortcutID id, KeyboardShortcutChord chord)
{
    auto keeper = currentShortcutKeeper();
    // The variable may list several names split by colons, and the first one is used:
    // "ubuntu:GNOME" gives "ubuntu". When it is not set, the name is empty.
    QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").section(QLatin1Char(':'), 0, 0);
    for (auto const& row : desktopRows) {
        if (row.id != id)
            continue;
        // Asked before the general line, so a shortcut already handed to GNOME is not described as
        // one still to be bound.
        if (keeper == ShortcutKeeper::gnome && GnomeCustomShortcuts::holds(gnomeShortcutId(row)))
            return QStringLiteral(
                "The %1 shortcut is managed by GNOME: change it in Settings \u2192 Keyboard \u2192 "
                "Custom Shortcuts.")
                .arg(QLatin1String(row.title));
        // Takes the current chord, so the text has to be made again whenever the shortcut changes;
        // settingChanged sees to that.
        auto line = desktopShortcutLine(
            keeper, desktop.toStdString(), row.title, row.action, chord.keyCode, chord.carbonModifiers);
        if (line)
            return QString::fromStdString(*line);
    }
    // Nothing means that the desktop does not keep this shortcut, and refreshFailureLines then
    // chooses the portal's text or the ordinary one.
    return std::nullopt;
}

// Through the portal we only propose keys: a shortcut it left unbound is the desktop's choice,
// not another program's.
QString portalFailureText(KeyboardShortcutID id)
{
    for (auto const& row : desktopRows) {
        if (row.id == id)
            return QStringLiteral(
                "The %1 shortcut was not bound: the desktop decides which keys it gets. Set it in the "
                "desktop’s keyboard settings.")
                .arg(QLatin1String(row.title));
    }
    // Reached only for an id without a row in desktopRows.
    return failureText(id);
}

// Lists the properties that hold a chord. One left out would be taken for a toggle by
// settingChanged, and the help texts would go on showing the old keys.
bool isShortcutProperty(AppSettingsProperty property)
{
    switch (property) {
    case AppSettingsProperty::paletteShortcut:
    case AppSettingsProperty::titleCaseShortcut:
    case AppSettingsProperty::screenCaptureShortcut:
    case AppSettingsProperty::pastePlainTextShortcut:
        return true;
    default:
        return false;
    }
}

// Lists the registration results. They affect the failure lines alone, so settingChanged can leave
// the help texts and toggles as they are.
bool isFailureProperty(AppSettingsProperty property)
{
    switch (property) {
    case AppSettingsProperty::paletteShortcutRegistrationFailed:
    case AppSettingsProperty::titleCaseShortcutRegistrationFailed:
    case AppSettingsProperty::screenCaptureShortcutRegistrationFailed:
    case AppSettingsProperty::pastePlainTextShortcutRegistrationFailed:
        return true;
    default:
        return false;
    }
}

// Built once: they never change while the program runs.
QUrl const& reviewUrl()
{
    // Being static, the object outlives every window, which addLink counts on when it keeps a
    // reference in a click handler.
    static QUrl const url(QString::fromUtf8(buildinfo::reviewUrl));
    return url;
}

QUrl const& supportUrl()
{
    // The mailto scheme makes opening this address start a new message rather than load a page.
    static QUrl const url(QStringLiteral("mailto:") + QString::fromUtf8(buildinfo::supportEmail));
    return url;
}

QUrl const& websiteUrl()
{
    static QUrl const url(QString::fromUtf8(buildinfo::websiteUrl));
    return url;
}

} // namespace

ProtectedTermsEditorView::ProtectedTermsEditorView(ProtectedTermsStore& termsStore, AppSettings& appSettings,
    SettingsActions actions, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_termsStore(termsStore)
    , m_appSettings(appSettings)
    , m_actions(std::move(actions))
    , m_onClose(std::move(onClose))
    , m_recordingShortcut(new ShortcutRecordingValue(this))
{
    // Uses m_actions, not the parameter, which was moved from in the initialiser list. The
    // recording value has to exist by now, because the monitor and later the rows are given the
    // same object.
    m_monitor = new ShortcutRecordingMonitor(*m_recordingShortcut, m_appSettings,
        { m_actions.unregisterHotKeys, m_actions.registerHotKeys, m_actions.beep, m_actions.keyboardMap },
        this);
    // The row is looked up when the signal arrives, since no rows exist yet at this point; an id
    // without a row is ignored.
    connect(m_monitor, &ShortcutRecordingMonitor::keyRefused, this, [this](KeyboardShortcutID id) {
        if (auto* row = recorderRow(id))
            row->showRefusal();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_notice = new QLabel;
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(barMargin, 10, barMargin, 10);
    m_notice->setBackgroundRole(QPalette::ToolTipBase);
    m_notice->setForegroundRole(QPalette::ToolTipText);
    // Without this the background role would not be painted, and the notice would blend into the
    // window.
    m_notice->setAutoFillBackground(true);
    m_notice->hide();
    layout->addWidget(m_notice);

    m_scroll = new QScrollArea;
    // Lets the form follow the width of the scroll area, so that its wrapped labels break their
    // lines anew instead of being cut off; there is no horizontal bar to reach them with.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the form's width the same when lines appear or go.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Building the form creates the toggles, rows, help labels and failure lines, so this must
    // come before the observer and the refreshes below, which use them without checking.
    m_scroll->setWidget(buildForm());
    layout->addWidget(m_scroll, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    // Plain in the palette's mid tone: a sunken line turns bright white in dark themes.
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    layout->addWidget(buildDoneBar());

    m_observer
        = m_appSettings.addObserver([this](AppSettingsProperty property) { settingChanged(property); });
    // The controls were built without their state: toggles unchecked, help labels empty, failure
    // lines with a provisional text. These three calls fill them in.
    refreshToggles();
    refreshHelpTexts();
    refreshFailureLines();
}

ProtectedTermsEditorView::~ProtectedTermsEditorView()
{
    // Goes first, so that a setting changed during the rest of the teardown cannot call back into
    // a view that is half gone.
    m_appSettings.removeObserver(m_observer);
    // The monitor goes with us and brings the hot keys back; the rows must not outlive it
    // listening to a value that is about to go.
    m_recordingShortcut->set(std::nullopt);
}

// Gives null when no row has this id, which is also the case before the form is built.
ShortcutRecorderRow* ProtectedTermsEditorView::recorderRow(KeyboardShortcutID id) const
{
    for (auto* row : m_rows) {
        if (row->id() == id)
            return row;
    }
    return nullptr;
}

// The button starts hidden, so Quit is not offered until this is called with true.
void ProtectedTermsEditorView::setQuitOffered(bool offered)
{
    m_quit->setVisible(offered);
}

// An empty text hides the notice and gives its space back to the form.
void ProtectedTermsEditorView::setNotice(QString const& text)
{
    m_notice->setText(text);
    m_notice->setAccessibleName(text);
    m_notice->setVisible(!text.isEmpty());
}

QWidget* ProtectedTermsEditorView::buildForm()
{
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    // Both sides come to 4 + 8 = 12, the same as the top and bottom.
    layout->setContentsMargins(formSideMargin + 8, 12, formSideMargin + 8, 12);
    layout->setSpacing(14);
    layout->addWidget(buildGeneralSection());
    layout->addWidget(buildShortcutsSection());
    layout->addWidget(buildSmartCaseSection());
    layout->addWidget(buildScreenCaptureSection());
    layout->addWidget(buildServicesSection());
    layout->addWidget(buildProtectedTermsSection());
    layout->addWidget(buildAboutSection());
    // Takes up spare height, so the sections stay together at the top of a tall window.
    layout->addStretch(1);
    return form;
}

// Ties a checkbox to one flag in both directions: a click writes the flag, and the entry in
// m_toggles lets refreshToggles read it back. The box gets no starting state here; the
// constructor's first refresh sets it.
QCheckBox* ProtectedTermsEditorView::addToggle(
    QVBoxLayout* layout, QString const& title, QString const& accessibleName, AppSettingsProperty property)
{
    auto* toggle = new QCheckBox(title);
    toggle->setAccessibleName(accessibleName);
    connect(toggle, &QCheckBox::toggled, this, [this, property](bool on) {
        // Writes only a real difference, so a box that already agrees with the stored flag does
        // not set it again.
        if (m_appSettings.flag(property) != on)
            m_appSettings.setFlag(property, on);
    });
    layout->addWidget(toggle);
    m_toggles.emplace_back(property, toggle);
    return toggle;
}

QWidget* ProtectedTermsEditorView::buildGeneralSection()
{
    auto section = makeSection(QStringLiteral("General"));
    addToggle(section.layout, QStringLiteral("Launch at Login"), QStringLiteral("Launch Wordloom at login"),
        AppSettingsProperty::launchAtLogin);
    addToggle(section.layout, QStringLiteral("Automatically Clear Formatting"),
        QStringLiteral("Automatically clear formatting from the clipboard"),
        AppSettingsProperty::automaticallyClearFormatting);
    auto* welcome = formButton(QStringLiteral("Show Welcome Guide"));
    connect(welcome, &QPushButton::clicked, this, [this] {
        // The action is called from the timer, so it reaches m_actions and the terms store through
        // the view at that moment.
        if (m_actions.showWelcomeGuide)
            afterClick([this] { m_actions.showWelcomeGuide(m_termsStore); });
    });
    section.layout->addWidget(welcome);
    // Left empty because its text quotes the current shortcuts; refreshHelpTexts writes it now and
    // after each shortcut change.
    m_generalHelp = helpLabel({});
    section.layout->addWidget(m_generalHelp);
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildShortcutsSection()
{
    auto section = makeSection(QStringLiteral("Keyboard Shortcuts"));
    // Rows appear in the order of these calls, and m_rows keeps them so that recorderRow can find
    // one by its id. They share the view's recording value with the monitor.
    auto addRow = [&](QString const& title, KeyboardShortcutID id) {
        auto* row = new ShortcutRecorderRow(title, id, m_appSettings, *m_recordingShortcut);
        m_rows.push_back(row);
        section.layout->addWidget(row);
    };
    addRow(QStringLiteral("Floating Palette"), KeyboardShortcutID::palette);
    addRow(QStringLiteral("Title Case"), KeyboardShortcutID::titleCase);
    addRow(QStringLiteral("Capture Text from Screen"), KeyboardShortcutID::screenCapture);
    QString const allCaps = QStringLiteral("Apply Smart Case when captured text is ALL CAPS");
    // Sits between the shortcut rows because it belongs to the capture row just above.
    addToggle(section.layout, allCaps, allCaps, AppSettingsProperty::applySmartCaseToAllCapsCaptures);
    addRow(QStringLiteral("Paste as Plain Text"), KeyboardShortcutID::pastePlainText);

    auto* restore = formButton(QStringLiteral("Restore Default Shortcuts"));
    connect(restore, &QPushButton::clicked, this, &ProtectedTermsEditorView::restoreDefaultShortcuts);
    section.layout->addWidget(restore);
    // GNOME on Wayland runs commands for keys, not our registrations: the button hands it the
    // four, and nothing is written to its settings before it is pressed.
    if (currentShortcutKeeper() == ShortcutKeeper::gnome) {
        auto* addToGnome = formButton(QStringLiteral("Add Shortcuts to GNOME"));
        connect(addToGnome, &QPushButton::clicked, this, &ProtectedTermsEditorView::addShortcutsToGnome);
        section.layout->addWidget(addToGnome);
    }

    // Line i belongs to allKeyboardShortcutIDs[i], and refreshFailureLines relies on the same
    // pairing. A line is made for each shortcut whether or not it failed; the refresh sets the
    // final text and hides the ones not needed.
    for (std::size_t i = 0; i < m_failureLines.size(); ++i) {
        m_failureLines[i] = captionLabel(failureText(allKeyboardShortcutIDs[i]));
        section.layout->addWidget(m_failureLines[i]);
    }
    section.layout->addWidget(helpLabel(QStringLiteral(
        "Click a shortcut, then press a new combination. Combinations must include Super, Ctrl, or "
        "Alt. Press Delete to restore that shortcut\u2019s default.")));
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildSmartCaseSection()
{
    auto section = makeSection(QStringLiteral("Smart Case"));
    // These titles explain themselves, so the title doubles as the accessible name.
    auto add = [&](QString const& title, AppSettingsProperty property) {
        addToggle(section.layout, title, title, property);
    };
    add(QStringLiteral("Preserve protected terms"), AppSettingsProperty::preserveProtectedTerms);
    add(QStringLiteral("Preserve URLs"), AppSettingsProperty::preserveURLs);
    add(QStringLiteral("Preserve email addresses"), AppSettingsProperty::preserveEmails);
    add(QStringLiteral("Preserve file paths"), AppSettingsProperty::preserveFilePaths);
    add(QStringLiteral("Preserve hashtags and mentions"), AppSettingsProperty::preserveHashtagsAndMentions);
    add(QStringLiteral("Correct all-uppercase prose"), AppSettingsProperty::correctAllUppercaseProse);
    section.layout->addWidget(helpLabel(QStringLiteral(
        "Smart Case fixes inconsistent capitalization while protecting brands, links, and similar spans.")));
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildScreenCaptureSection()
{
    auto section = makeSection(QStringLiteral("Screen Text Capture"));
    addPaneButton(section.layout, QStringLiteral("Open Screen Access Settings"),
        m_actions.offersScreenRecordingSettings, m_actions.openScreenRecordingSettings);
    // Also left empty: the text names the capture shortcut and depends on whether the desktop asks
    // for permission.
    m_captureHelp = helpLabel({});
    section.layout->addWidget(m_captureHelp);
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildServicesSection()
{
    auto section = makeSection(QStringLiteral("In-Place Transforms"));
    auto* help = formButton(QStringLiteral("How to Use In-Place Transforms\u2026"));
    connect(help, &QPushButton::clicked, this, [this] {
        // afterClick takes its own copy of the action, so what runs does not depend on m_actions
        // any more.
        if (m_actions.showServicesHelp)
            afterClick(m_actions.showServicesHelp);
    });
    section.layout->addWidget(help);
    addPaneButton(section.layout, QStringLiteral("Open Keyboard Shortcuts Settings"),
        m_actions.offersKeyboardShortcutsSettings, m_actions.openKeyboardShortcutsSettings);
    section.layout->addWidget(helpLabel(QStringLiteral(
        "Select text in any app, then press the keyboard shortcut you gave a Wordloom transform (the "
        "command wordloom --service transformTitleCase, for example) in your desktop's keyboard "
        "settings, or choose the transform in Wordloom's launcher entry. In-place transforms work "
        "without special permissions.")));
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildProtectedTermsSection()
{
    auto section = makeSection(QStringLiteral("Protected Terms"));
    auto* open = new SettingsNavigationButton(QStringLiteral("Protected Terms\u2026"));
    // Names the button without the ellipsis of its title; the description says what pressing it
    // does.
    open->setAccessibleName(QStringLiteral("Protected Terms"));
    open->setAccessibleDescription(QStringLiteral("Opens the list of protected terms"));
    connect(open, &QPushButton::clicked, this, &ProtectedTermsEditorView::openProtectedTermsList);
    section.layout->addWidget(open);
    section.layout->addWidget(helpLabel(
        QStringLiteral("Matching is case-insensitive. Converted text uses the spelling shown in the list.")));
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildAboutSection()
{
    auto section = makeSection(QStringLiteral("About"));
    auto* version = new QFormLayout;
    version->setContentsMargins(0, 0, 0, 0);
    auto* versionValue
        = new QLabel(toQString(versionString(buildinfo::shortVersion, buildinfo::buildNumber)));
    // Lets the version be selected and copied with the mouse.
    versionValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* versionLabel = new QLabel(QStringLiteral("Version"));
    versionLabel->setBuddy(versionValue);
    version->addRow(versionLabel, versionValue);
    section.layout->addLayout(version);
    section.layout->addWidget(
        captionLabel(QStringLiteral("Screen Text Capture is processed on this computer. Screen pictures are "
                                    "never saved; Capture History keeps the text of the last ten captures "
                                    "until you clear it.")));

    // The handler keeps a reference to `url`, so a link needs an address that lasts as long as its
    // button. The three calls below pass the static ones; a QUrl made at the call would be gone
    // before a click.
    auto addLink = [&](QString const& title, QString const& name, QString const& hint, QUrl const& url) {
        auto* link = new SettingsLinkButton(title);
        link->setAccessibleName(name);
        if (!hint.isEmpty())
            link->setAccessibleDescription(hint);
        // Shows where the link leads before it is pressed.
        link->setToolTip(url.toString());
        connect(link, &QPushButton::clicked, this, [this, &url] { openUrl(url); });
        section.layout->addWidget(link);
    };
    QString const review = QStringLiteral("Love Wordloom? Your review helps us grow!");
    addLink(review, review, QStringLiteral("Opens the review page in your browser so you can write a review"),
        reviewUrl());
    addLink(QStringLiteral("Feedback / Questions"), QStringLiteral("Send feedback or questions by email"), {},
        supportUrl());
    addLink(QStringLiteral("More Apps"), QStringLiteral("Visit the Wordloom web site for more apps"), {},
        websiteUrl());
    return section.box;
}

QWidget* ProtectedTermsEditorView::buildDoneBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    m_quit = new QPushButton(QStringLiteral("Quit Wordloom"), bar);
    m_quit->setAutoDefault(false);
    m_quit->hide();
    // Without a quit action of the window's own, the application is asked to quit directly. Either
    // way it happens after the click has been handled, when the button is no longer in use.
    connect(m_quit, &QPushButton::clicked, this,
        [this] { afterClick(m_actions.quit ? m_actions.quit : [] { QCoreApplication::quit(); }); });
    layout->addWidget(m_quit);
    layout->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), bar);
    // Return presses this button, which works from the whole window because the other plain
    // buttons give up auto-default.
    m_done->setDefault(true);
    setProminent(m_done);
    m_done->setAccessibleName(QStringLiteral("Close Settings"));
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    layout->addWidget(m_done);
    return bar;
}

// Reads the chords as they are now. With the defaults the second sentence becomes "Shift+Super+T
// applies Title Case to the clipboard."
QString ProtectedTermsEditorView::generalHelpText() const
{
    return QStringLiteral("Automatically Clear Formatting replaces copied rich text with plain text. ")
        + chordText(m_appSettings, KeyboardShortcutID::titleCase)
        + QStringLiteral(" applies Title Case to the clipboard. ")
        + chordText(m_appSettings, KeyboardShortcutID::palette)
        + QStringLiteral(" opens the floating palette. ")
        + chordText(m_appSettings, KeyboardShortcutID::screenCapture)
        + QStringLiteral(" captures text from the screen.");
}

void ProtectedTermsEditorView::settingChanged(AppSettingsProperty property)
{
    // A new chord changes the keys quoted in the help and can change the failure lines too, as the
    // desktop's text is made from the chord. Properties in neither list fall through to the
    // toggles.
    if (isShortcutProperty(property)) {
        refreshHelpTexts();
        refreshFailureLines();
    } else if (isFailureProperty(property))
        refreshFailureLines();
    else
        refreshToggles();
}

// The menu and the welcome guide change some of these too; the toggles show what is stored.
void ProtectedTermsEditorView::refreshToggles()
{
    for (auto const& [property, toggle] : m_toggles) {
        // Without the blocker setChecked would emit toggled and run the handler from addToggle in
        // the middle of the refresh.
        QSignalBlocker blocker(toggle);
        toggle->setChecked(m_appSettings.flag(property));
    }
}

// Both labels are written anew as a whole. The remark about permission appears when
// screenCaptureAsks is set and says yes, and that is asked again at each refresh.
void ProtectedTermsEditorView::refreshHelpTexts()
{
    m_generalHelp->setText(generalHelpText());
    m_captureHelp->setText(QStringLiteral("Press ")
        + chordText(m_appSettings, KeyboardShortcutID::screenCapture)
        + QStringLiteral(
            " and drag to copy text visible on screen, including images. The screen is read only for "
            "that capture")
        + (m_actions.screenCaptureAsks && m_actions.screenCaptureAsks()
                ? QStringLiteral(" (your desktop may ask you to allow it)")
                : QString())
        + QStringLiteral(", and the picture is never saved. Recognition stays on this computer; the text "
                         "of the last ten captures stays in Capture History until you choose Clear Capture "
                         "History in the tray menu."));
}

void ProtectedTermsEditorView::refreshFailureLines()
{
    for (std::size_t i = 0; i < m_failureLines.size(); ++i) {
        auto id = allKeyboardShortcutIDs[i];
        auto desktopKeeps = desktopKeepsText(id, m_appSettings.shortcut(id));
        // The desktop's own text comes first, then the portal's, then the one blaming another app,
        // so another program is not named where the desktop decides.
        m_failureLines[i]->setText(desktopKeeps.value_or(
            currentShortcutKeeper() == ShortcutKeeper::portal ? portalFailureText(id) : failureText(id)));
        // A line from the desktop shows even without a failed registration, because it tells the
        // user where to bind the keys. The other texts appear only after a failure.
        m_failureLines[i]->setVisible(desktopKeeps || m_appSettings.registrationFailed(id));
    }
}

// Hands over the chords as they are now. A shortcut changed later is not passed on from here until
// the button is pressed again.
void ProtectedTermsEditorView::addShortcutsToGnome()
{
    std::vector<GnomeCustomShortcut> shortcuts;
    for (auto const& row : desktopRows) {
        auto chord = m_appSettings.shortcut(row.id);
        // A chord without a GNOME spelling is left out, and the remaining shortcuts are still
        // written.
        auto binding = gnomeAccelerator(chord.keyCode, chord.carbonModifiers);
        if (!binding)
            continue;
        // For Title Case this gives the id "wordloom-title-case", the name "Wordloom: Title Case"
        // and the command "wordloom --action title-case".
        shortcuts.push_back({ gnomeShortcutId(row), std::string("Wordloom: ") + row.menuName,
            std::string("wordloom --action ") + row.action, *binding });
    }
    GnomeCustomShortcuts::write(shortcuts);
    // Called by hand because this method changes nothing in AppSettings that would bring the
    // observer in; the lines can now say that GNOME manages the shortcuts.
    refreshFailureLines();
}

void ProtectedTermsEditorView::restoreDefaultShortcuts()
{
    // Ends a running recording first, so no row is still waiting for keys when the defaults come
    // back.
    m_recordingShortcut->set(std::nullopt);
    m_appSettings.restoreDefaultShortcuts();
}

void ProtectedTermsEditorView::openUrl(QUrl const& url)
{
    // The window's own way of opening addresses comes first; the desktop's default program is used
    // when none was given.
    if (m_actions.openUrl)
        m_actions.openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void ProtectedTermsEditorView::openProtectedTermsList()
{
    // A second press brings the open list forward instead of stacking another one over it.
    if (m_termsList) {
        m_termsList->raise();
        m_termsList->activateWindow();
        return;
    }
    // The settings window is the parent, so the list stays in front of it and blocks it while
    // open.
    m_termsList = new ProtectedTermsListView(m_termsStore, m_actions.promptForText, window());
    // The dialog deletes itself when closed, so nothing here has to free it.
    m_termsList->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, unlike exec(), so no nested event loop runs inside the click handler.
    m_termsList->open();
}

} // namespace wordloom
