// SPDX-License-Identifier: MIT
#include "shell/MenuBarController.h"

#include "capture/CaptureHistory.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "settings/AppSettings.h"
#include "shell/ClipboardActions.h"
#include "shell/KeyEquivalent.h"
#include "widgets/QtText.h"
#include "widgets/Symbols.h"

#include <algorithm>
#include <array>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace wordloom {

namespace {

// Builds the tray icon's menu and turns a chosen item into a call on the clipboard actions, the
// settings, the capture history or the callbacks in m_targets. setUp makes the icon once; after
// that, each opening asks the monitor for a refresh and rebuilds the menu from the current
// settings, histories and clipboard state. Between rebuilds, a statistics signal adjusts the
// existing items, which it finds by object name. Most commands are queued as zero-delay timer
// tasks, so they run after the menu has finished handling the click.
constexpr std::size_t captureTitleLength = 56;
QString const idleToolTip = QStringLiteral("Wordloom");
QString const busyToolTip = QStringLiteral("Wordloom \u2014 working on a large text\u2026");

// The items whose state follows the clipboard's usable text.
constexpr std::array usableTextItems { "smartCaseClipboard", "titleCaseClipboard", "uppercaseClipboard",
    "lowercaseClipboard", "capitalizeWordsClipboard", "lineProcessing", "clearFormatting",
    "pasteAsPlainText" };

// Menu titles treat "&" as a mnemonic marker; ours are literal.
QString literalTitle(QString title)
{
    // "Find & Replace" becomes "Find && Replace", which the menu draws with a single ampersand and
    // no underlined letter.
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString titleWithKeyEquivalent(QString const& title, KeyEquivalent const& equivalent)
{
    // QMenu draws the text after a tab in its shortcut column. An empty key adds no tab, so the
    // title stays as it was.
    auto shown = equivalent.displayText();
    return shown.isEmpty() ? title : title + QLatin1Char('\t') + shown;
}

void setKeyEquivalent(QAction* action, QString const& title, KeyEquivalent const& equivalent)
{
    // Escaping comes after joining, so a chord on the "&" key is shown literally too. No QAction
    // shortcut is set: the equivalent is drawn and kept in properties, but pressing it does not
    // trigger the item from here.
    action->setText(literalTitle(titleWithKeyEquivalent(title, equivalent)));
    action->setProperty("keyEquivalent", equivalent.key);
    action->setProperty("keyEquivalentModifiers", equivalent.carbonModifiers);
}

} // namespace

MenuBarController::MenuBarController(ClipboardActions& actions, ClipboardMonitor& monitor,
    ClipboardHistory& history, CaptureHistory& captures, AppSettings& settings, QObject* parent)
    : QObject(parent)
    , m_actions(actions)
    , m_monitor(monitor)
    , m_history(history)
    , m_captures(captures)
    , m_settings(settings)
    , m_menu(std::make_unique<QMenu>())
{
    // The menu is built from the last known clipboard state; a read that ends while it is
    // open (or about to open) shows at once.
    connect(&m_monitor, &ClipboardMonitor::statisticsChanged, this, &MenuBarController::updateClipboardItems);
    // The actions object keeps this observer and may outlive the controller. The QPointer is null
    // by then, so a late call does nothing.
    m_actions.setBusyObserver([menuBar = QPointer(this)](bool busy) {
        if (auto* self = menuBar.data())
            self->showBusy(busy);
    });
}

MenuBarController::~MenuBarController()
{
    // The icon is a child object, deleted by the QObject base after the members, m_menu among
    // them. Detaching the menu first keeps the icon from pointing at a destroyed one.
    if (m_statusItem)
        m_statusItem->setContextMenu(nullptr);
}

void MenuBarController::setUp(ProtectedTermsStore& termsStore)
{
    // Stored before the early return, so a second call switches to another store without making a
    // second icon.
    m_termsStore = &termsStore;
    if (m_statusItem)
        return;
    auto* item = new QSystemTrayIcon(applicationIcon(), this);
    // Work may have begun before there was an icon, when showBusy had nothing to update, so the
    // first tooltip asks for the state.
    item->setToolTip(m_actions.isIdle() ? idleToolTip : busyToolTip);
    connect(m_menu.get(), &QMenu::aboutToShow, this, &MenuBarController::menuWillOpen);
    m_menu->setToolTipsVisible(true);
    item->setContextMenu(m_menu.get());
    // A left click opens the same menu, as the only thing the icon offers.
    connect(item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other activation reasons, such as the context click, are left to the context menu set
        // above. A menu that is already open is not popped up again.
        if (reason == QSystemTrayIcon::Trigger && m_statusItem && !m_menu->isVisible()) {
            // Where the desktop does not report the icon's place, the geometry is invalid and the
            // menu opens at the pointer instead.
            m_menu->popup(
                m_statusItem->geometry().isValid() ? m_statusItem->geometry().bottomLeft() : QCursor::pos());
            // popup returns without waiting for the menu to close, so the time measured here runs
            // from its opening.
            m_openedByClick.start();
        }
    });
    // Without this, the time of an earlier click would still count when the menu is next opened by
    // other means.
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { m_openedByClick.invalidate(); });
    m_menu->installEventFilter(this);
    item->show();
    m_statusItem = item;
    // Fills the menu now, so it has its items before the first aboutToShow.
    m_monitor.refreshIfChanged();
    rebuildMenu();
}

// The second click of a double click on the icon reaches the menu it has just opened, as a
// click outside it, which would close it at once.
bool MenuBarController::eventFilter(QObject* watched, QEvent* event)
{
    // The second click can arrive as a double-click event or as a plain press, so both count.
    bool const press
        = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // With a double-click interval of 400 ms, a press outside at 250 ms is swallowed, while one at
    // 600 ms reaches the menu and closes it as usual.
    if (watched == m_menu.get() && press && m_openedByClick.isValid()
        && m_openedByClick.elapsed() <= QApplication::doubleClickInterval()) {
        auto const* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the menu. A press inside passes through, so an item can be
        // chosen quickly after opening.
        if (!m_menu->rect().contains(mouse->position().toPoint()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarController::menuWillOpen()
{
    // Reading the clipboard again each time would cost a large text's read at every opening.
    m_monitor.refreshIfChanged();
    // Rebuilding at every opening lets changed shortcuts, new captures and the restore state
    // appear without signals of their own.
    rebuildMenu();
}

void MenuBarController::showBusy(bool busy)
{
    if (auto* item = m_statusItem.data())
        item->setToolTip(busy ? busyToolTip : idleToolTip);
}

void MenuBarController::updateClipboardItems()
{
    bool const usable = m_monitor.hasUsableText();
    // These are the top-level actions alone. The line tools need no update of their own, as
    // disabling the action that opens their submenu puts them out of reach.
    for (auto* action : m_menu->actions()) {
        auto const name = action->objectName();
        // Converting the name to std::string makes this a comparison of characters; two char
        // pointers would be compared by address.
        if (std::ranges::find(usableTextItems, name.toStdString()) != usableTextItems.end())
            action->setEnabled(usable);
        else if (name == QLatin1String("clipboardStatus"))
            action->setText(literalTitle(clipboardStatusTitle()));
    }
}

QAction* MenuBarController::addItem(QMenu* menu, QString const& title, char const* name,
    std::function<void()> action, KeyEquivalent const& equivalent)
{
    auto* item = menu->addAction(QString());
    setKeyEquivalent(item, title, equivalent);
    item->setObjectName(QLatin1String(name));
    // Keeps the plain title, without doubled ampersands or the key text that setKeyEquivalent puts
    // in the visible one.
    item->setProperty("title", title);
    // An empty action leaves the item unconnected, as for the status line, or for capture entries,
    // whose handler needs the finished item and is connected by the caller.
    if (action)
        connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

void MenuBarController::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, but not the submenus, whose opening actions
    // belong to them. They are deleted separately below, or they would pile up as children of
    // m_menu with every opening.
    m_menu->clear();
    for (auto& submenu : m_submenus) {
        // Deletion waits for the event loop, so a submenu that is still handling an event is not
        // destroyed under it.
        if (submenu)
            submenu->deleteLater();
    }
    m_submenus.clear();
    addTextCommands();
    m_menu->addSeparator();
    addClipboardCareCommands();
    m_menu->addSeparator();
    addItem(
        m_menu.get(), QStringLiteral("Capture Text from Screen"), "captureTextFromScreen",
        [this] { captureTextFromScreen(); }, KeyEquivalent::fromChord(m_settings.screenCaptureShortcut()));
    addItem(
        m_menu.get(), QStringLiteral("Open Floating Palette"), "openFloatingPalette",
        [this] { openFloatingPalette(); }, KeyEquivalent::fromChord(m_settings.paletteShortcut()));
    m_menu->addSeparator();
    addHistoryCommands();
    m_menu->addSeparator();
    // Disabled because it only informs; updateClipboardItems finds it by this name to replace its
    // text while the menu is open.
    addItem(m_menu.get(), clipboardStatusTitle(), "clipboardStatus", {})->setEnabled(false);
    m_menu->addSeparator();
    addItem(m_menu.get(), QStringLiteral("Settings\u2026"), "openSettings", [this] {
        openSettings();
    })->setIcon(symbolIcon(QStringLiteral("gearshape")));
    m_menu->addSeparator();
    // This equivalent is fixed, unlike the ones read from the settings.
    addItem(m_menu.get(), QStringLiteral("Quit Wordloom"), "quit", [this] { quit(); },
        { QStringLiteral("q"), CarbonModifier::command });
}

void MenuBarController::addTextCommands()
{
    auto* menu = m_menu.get();
    bool const usable = m_monitor.hasUsableText();
    // The plain transforms carry the Command mask without a key, which shows nothing.
    KeyEquivalent const commandWithoutKey { {}, CarbonModifier::command };
    // Each item is titled with its kind's display name, so the menu and the kinds never drift.
    auto add = [&](TextTransformKind kind, char const* name, KeyEquivalent const& equivalent) {
        // The kind is captured by value because the handler runs long after this function's locals
        // have gone.
        addItem(
            menu, toQString(displayName(kind)), name, [this, kind] { scheduleTransform(kind); }, equivalent)
            ->setEnabled(usable);
    };
    add(TextTransformKind::smartCase, "smartCaseClipboard", commandWithoutKey);
    add(TextTransformKind::titleCase, "titleCaseClipboard",
        KeyEquivalent::fromChord(m_settings.titleCaseShortcut()));
    add(TextTransformKind::uppercase, "uppercaseClipboard", commandWithoutKey);
    add(TextTransformKind::lowercase, "lowercaseClipboard", commandWithoutKey);
    add(TextTransformKind::capitalizeWords, "capitalizeWordsClipboard", commandWithoutKey);
    auto* lineProcessing = buildLineProcessingMenu();
    // addMenu inserts the submenu's own action, so the name that updateClipboardItems looks for
    // has to be set on that action, not on the submenu.
    lineProcessing->menuAction()->setObjectName(QStringLiteral("lineProcessing"));
    lineProcessing->menuAction()->setProperty("title", QStringLiteral("Line Processing"));
    menu->addMenu(lineProcessing)->setEnabled(usable);
}

void MenuBarController::addClipboardCareCommands()
{
    auto* menu = m_menu.get();
    bool const usable = m_monitor.hasUsableText();
    addItem(menu, QStringLiteral("Clear Formatting"), "clearFormatting", [this] { clearFormatting(); },
        { {}, CarbonModifier::command })
        ->setEnabled(usable);
    auto* automatic = addItem(menu, QStringLiteral("Automatically Clear Formatting"),
        "toggleAutomaticallyClearFormatting", [this] { toggleAutomaticallyClearFormatting(); });
    automatic->setCheckable(true);
    // setChecked emits toggled but not triggered, so showing the current setting does not run the
    // command connected above.
    automatic->setChecked(m_settings.automaticallyClearFormatting());
    addItem(
        menu, QStringLiteral("Paste as Plain Text"), "pasteAsPlainText", [this] { pasteAsPlainText(); },
        KeyEquivalent::fromChord(m_settings.pastePlainTextShortcut()))
        ->setEnabled(usable);
}

void MenuBarController::addHistoryCommands()
{
    // Whether a restore is possible is read at each rebuild; a statistics signal does not change
    // it while the menu is open.
    addItem(m_menu.get(), QStringLiteral("Restore Previous Clipboard"), "restoreClipboard", [this] {
        restoreClipboard();
    })->setEnabled(m_history.canRestore());
    auto* captures = buildCaptureHistoryMenu();
    captures->menuAction()->setObjectName(QStringLiteral("captureHistory"));
    captures->menuAction()->setProperty("title", QStringLiteral("Capture History"));
    m_menu->addMenu(captures);
}

QMenu* MenuBarController::buildLineProcessingMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Line Processing"), m_menu.get());
    // Recorded so that the next rebuild can delete it.
    m_submenus.emplace_back(submenu);
    auto add = [&](QString const& title, char const* name, LineToolCommand command) {
        addItem(submenu, title, name, [this, command] { runLineTool(command); });
    };
    add(QStringLiteral("Sort"), "sortLines", LineToolCommand::sortLines);
    add(QStringLiteral("Remove Duplicates"), "removeDuplicateLines", LineToolCommand::removeDuplicateLines);
    add(QStringLiteral("Remove Empty"), "removeEmptyLines", LineToolCommand::removeEmptyLines);
    submenu->addSeparator();
    add(QStringLiteral("Number\u2026"), "numberLines", LineToolCommand::numberLines);
    add(QStringLiteral("Bullet"), "bulletLines", LineToolCommand::bulletLines);
    add(QStringLiteral("Join\u2026"), "joinLines", LineToolCommand::joinLines);
    add(QStringLiteral("Split\u2026"), "splitLines", LineToolCommand::splitLines);
    submenu->addSeparator();
    // Goes through its own action because it has no LineToolCommand.
    addItem(submenu, QStringLiteral("HTML to Plain Text"), "htmlToPlainText", [this] { htmlToPlainText(); });
    add(QStringLiteral("Matching Regex"), "linesMatchingRegex", LineToolCommand::linesMatchingRegex);
    add(QStringLiteral("Containing\u2026"), "linesContaining", LineToolCommand::linesContaining);
    submenu->addSeparator();
    add(QStringLiteral("Fix Whitespace"), "fixWhitespace", LineToolCommand::fixWhitespace);
    add(QStringLiteral("Find & Replace Clipboard\u2026"), "findAndReplaceClipboard",
        LineToolCommand::findAndReplaceClipboard);
    return submenu;
}

QMenu* MenuBarController::buildCaptureHistoryMenu()
{
    auto* submenu = new QMenu(QStringLiteral("Capture History"), m_menu.get());
    // QMenu hides its items' tooltips by default, and this setting on the parent menu does not
    // carry over to a submenu.
    submenu->setToolTipsVisible(true);
    m_submenus.emplace_back(submenu);
    auto const& items = m_captures.items();
    if (items.empty()) {
        addItem(submenu, QStringLiteral("No Captures"), "noCaptures", {})->setEnabled(false);
        return submenu;
    }
    for (auto const& item : items) {
        auto* entry = addItem(submenu, toQString(CaptureHistory::menuTitle(item.text, captureTitleLength)),
            "restoreCaptureFromHistory", {});
        // The entry carries the capture's id rather than its position, so a click still means the
        // same capture if the list has changed since the menu was built.
        entry->setData(QString::fromStdString(item.id.toString()));
        entry->setToolTip(toQString(item.text));
        connect(entry, &QAction::triggered, this, [this, entry] { restoreCaptureFromHistory(entry); });
    }
    submenu->addSeparator();
    addItem(submenu, QStringLiteral("Clear Capture History"), "clearCaptureHistory",
        [this] { clearCaptureHistory(); });
    return submenu;
}

QString MenuBarController::clipboardStatusTitle() const
{
    auto statistics = m_monitor.statistics();
    // The statistics are optional, so usable text without them also falls back to the fixed title.
    if (m_monitor.hasUsableText() && statistics)
        return toQString(statistics->summary());
    return QStringLiteral("No text on clipboard");
}

void MenuBarController::performOnMainTask(std::function<void()> task)
{
    // A delay of 0 runs the task on the next pass of the event loop. With this object as context,
    // the task is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, std::move(task));
}

void MenuBarController::scheduleTransform(TextTransformKind kind)
{
    performOnMainTask([this, kind] { m_actions.transformClipboard(kind); });
}

void MenuBarController::clearFormatting()
{
    performOnMainTask([this] { m_actions.clearFormatting(); });
}

void MenuBarController::toggleAutomaticallyClearFormatting()
{
    // Switching off is a plain setting and happens at once; switching on is queued and left to the
    // actions. Qt has already flipped the item's own check mark, but the next rebuild takes it
    // from the setting, whatever came of the request.
    if (m_settings.automaticallyClearFormatting()) {
        m_settings.setAutomaticallyClearFormatting(false);
        return;
    }
    performOnMainTask([this] { m_actions.switchOnAutomaticClearFormatting(); });
}

void MenuBarController::pasteAsPlainText()
{
    performOnMainTask([this] { m_actions.pastePlainText(PasteMode::interactive); });
}

void MenuBarController::restoreClipboard()
{
    performOnMainTask([this] { m_actions.restoreClipboard(); });
}

void MenuBarController::restoreCaptureFromHistory(QAction* sender)
{
    // The data is copied out now because a rebuild may delete the entry before the queued task
    // runs. A null sender gives an invalid variant, which the type check below ignores.
    auto represented = sender ? sender->data() : QVariant();
    performOnMainTask([this, represented] {
        if (represented.typeId() == QMetaType::QString)
            m_actions.restoreCaptureFromHistory(represented.toString().toStdString());
    });
}

void MenuBarController::clearCaptureHistory()
{
    // Acts at once, without a queued task; the submenu shows "No Captures" from the next rebuild.
    m_captures.clear();
}

void MenuBarController::openFloatingPalette()
{
    performOnMainTask([this] {
        // Both are checked when the task runs, not at the click. Without a callback or before
        // setUp, the command does nothing.
        if (m_targets.showPalette && m_termsStore)
            m_targets.showPalette(*m_termsStore);
    });
}

void MenuBarController::captureTextFromScreen()
{
    performOnMainTask([this] {
        if (m_targets.beginCapture)
            m_targets.beginCapture();
    });
}

void MenuBarController::openSettings()
{
    // Called straight from the click, unlike the palette and capture commands, but with the same
    // condition on callback and store.
    if (m_targets.openSettings && m_termsStore)
        m_targets.openSettings(*m_termsStore);
}

void MenuBarController::quit()
{
    QCoreApplication::quit();
}

void MenuBarController::runLineTool(LineToolCommand command)
{
    performOnMainTask([this, command] { m_actions.runLineTool(command); });
}

void MenuBarController::htmlToPlainText()
{
    performOnMainTask([this] { m_actions.htmlToPlainText(); });
}

} // namespace wordloom
