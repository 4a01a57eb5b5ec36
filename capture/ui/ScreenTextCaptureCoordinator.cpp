// SPDX-License-Identifier: MIT
#include "capture/ui/ScreenTextCaptureCoordinator.h"

#include "capture/AllCaps.h"
#include "capture/CaptureHistory.h"
#include "capture/ui/QtScreens.h"
#include "capture/ui/ScreenRecordingExplanation.h"
#include "clipboard/ClipboardRewrite.h"
#include "engine/TextTransformer.h"
#include "platform/QtPixelImage.h"
#include "platform/ScreenGrabber.h"
#include "platform/SettingsPanes.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace wordloom {

// Carries a capture from a frozen picture of the screens to text on the clipboard, by two routes:
// beginCapture lets the user drag a region in the overlay, captureRegionToClipboard takes a given
// one. Both hide our windows and grab the screens in freezeScreens, cut out the region, give it to
// the worker and share deliverText. m_isActive admits one capture at a time, and the number in
// m_capture lets late timers and results of a cancelled capture be recognised. A started capture
// must reach endCapture, which brings the windows back and emits captureEnded.
QString const ScreenTextCaptureCoordinator::textCopiedMessage = QStringLiteral("Text copied");
QString const ScreenTextCaptureCoordinator::noTextMessage = QStringLiteral("No text detected");
QString const ScreenTextCaptureCoordinator::failedMessage = QStringLiteral("Couldn't capture text");

ScreenTextCaptureCoordinator::ScreenTextCaptureCoordinator(
    ScreenTextCaptureServices services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_hud(services.display)
    , m_requiredAlert([this] { return runScreenRecordingRequiredAlert(offersScreenAccessSettings()); })
    , m_worker(std::make_unique<RecognitionWorker>(services.recognizer))
{
    connect(&m_progressTicker, &QTimer::timeout, this, &ScreenTextCaptureCoordinator::showProgress);
    m_overlay.onSelect = [self = QPointer(this)](ScreenRect rect, QScreen* screen) {
        if (self)
            self->handleSelection(rect, screen);
    };
    // Escape and a drag that is too small arrive here: the capture ends without a status message.
    m_overlay.onCancel = [self = QPointer(this)] {
        if (self)
            self->endCapture();
    };
}

ScreenTextCaptureCoordinator::~ScreenTextCaptureCoordinator()
{
    // The overlay is a member and outlives this body. The QPointer in its callbacks is cleared
    // only in QObject's destructor, so dropping them here is what keeps them from reaching a
    // coordinator already being destroyed.
    m_overlay.onSelect = nullptr;
    m_overlay.onCancel = nullptr;
    delete m_explanationPanel;
}

void ScreenTextCaptureCoordinator::log(char const* text)
{
    if (m_log)
        m_log(text);
}

namespace {

// A prompt or alert that blocks every other window of ours: the overlay would get no input at
// all, and hiding the prompt would throw its answer away. A sheet modal to one window (the
// protected terms sheet) blocks only that window and is no obstacle.
bool applicationModalPromptShowing()
{
    auto const widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget const* widget) {
        return widget->isVisible() && widget->windowModality() == Qt::ApplicationModal;
    });
}

} // namespace

ScreenTextCaptureCoordinator::Start ScreenTextCaptureCoordinator::beginCapture()
{
    if (m_isActive)
        return { false, QStringLiteral("a capture is already under way") };
    if (applicationModalPromptShowing())
        return { false, QStringLiteral("a Wordloom prompt is waiting for an answer; answer it first") };
    // Comes after the two refusals above, so a start refused by them leaves the palette open.
    if (m_closePalette)
        m_closePalette();
    if (!ensureScreenCapturePermission()) {
        log("Capture aborted: permissionDenied");
        return { false, QStringLiteral("the screen cannot be captured in this session") };
    }
    // Set before the grab: if the desktop refuses, endCapture has to find an active capture to
    // emit captureEnded.
    m_isActive = true;
    ++m_capture;
    freezeScreens();
    // The desktop's portal (or the user in its dialog) said no: as if permission were missing.
    if (m_services.grabber.lastGrabRefused()) {
        log("Capture aborted: permissionDenied");
        // Ended before the explanation, because the alert blocks: until it was answered our
        // windows would stay hidden and a new capture would be turned away.
        endCapture();
        explainMissingPermission();
        return { false, QStringLiteral("the desktop did not let Wordloom read the screen") };
    }
    // The overlay draws the pictures that freezeScreens has just handed it, so the order of the
    // two cannot change.
    m_overlay.present();
    return { true, {} };
}

// The worker answers on its own thread; `then` runs on the main thread, and not at all once the
// coordinator is gone.
RecognitionWorker::Progress ScreenTextCaptureCoordinator::recognizeOnWorker(
    PixelImage image, double scale, std::function<void(TextRecognitionResult)> then)
{
    return m_worker->submit(std::move(image), scale,
        [self = QPointer(this), then = std::move(then)](TextRecognitionResult result) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, then, result = std::move(result)]() mutable {
                    if (self)
                        then(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

// `done` gets no value on success and otherwise a message saying what went wrong. Refusals and
// capture errors call it before this method returns; once the worker has the picture, it is called
// later on the main thread.
void ScreenTextCaptureCoordinator::captureRegionToClipboard(QRect region, RegionDone done)
{
    if (m_isActive) {
        done(QStringLiteral("Another screen capture is in progress."));
        return;
    }
    if (!m_services.grabber.canGrabScreens()) {
        done(QStringLiteral("This session does not let Wordloom read the screen."));
        return;
    }
    m_isActive = true;
    ++m_capture;
    freezeScreens();
    // No overlay comes over them: our windows may come back at once.
    restoreHiddenWindows();
    if (m_services.grabber.lastGrabRefused()) {
        endCapture();
        done(QStringLiteral("The desktop refused to give Wordloom a picture of the screen."));
        return;
    }
    // The middle of the region chooses the screen. With none there `frozen` stays null, and
    // captureRegion is called without a screen.
    auto* screen = QGuiApplication::screenAt(region.center());
    FrozenScreen const* frozen = nullptr;
    for (auto const& candidate : m_frozenScreens) {
        if (screen && candidate.screenName == screen->name().toStdString())
            frozen = &candidate;
    }
    // The region comes in the toolkit's coordinates, while the frozen screens keep their frames in
    // global ones.
    auto rect = currentCoordinateFlip().toGlobal(region.x(), region.y(), region.width(), region.height());
    auto captured = captureRegion(rect, frozen);
    // Read before the list is cleared, because `frozen` points into it.
    double scale = frozen ? frozen->scale : 1;
    m_frozenScreens.clear();
    if (auto const* error = std::get_if<ScreenCaptureError>(&captured)) {
        // Ended before `done` is called, so its receiver may start another capture straight away.
        endCapture();
        switch (*error) {
        case ScreenCaptureError::invalidSelection:
            done(QStringLiteral("The region must be at least 8 by 8 on one screen."));
            return;
        case ScreenCaptureError::noDisplay:
            done(QStringLiteral("No screen holds the middle of that region."));
            return;
        default:
            log("Capture failed: captureOrRecognition");
            done(QStringLiteral("The screen could not be read."));
            return;
        }
    }
    // The capture's number is copied at submission for comparison when the result comes. The
    // returned progress is not used: this route shows no percentage.
    recognizeOnWorker(std::get<PixelImage>(std::move(captured)), scale,
        [this, capture = m_capture, done](
            TextRecognitionResult result) { recognizedRegion(capture, std::move(result), done); });
}

void ScreenTextCaptureCoordinator::recognizedRegion(
    std::uint64_t capture, TextRecognitionResult result, RegionDone done)
{
    // If capture 5 is cancelled, m_capture moves on to 6 and a result still carrying 5 stops here.
    // Unlike in recognized, the caller is told, since it is waiting for `done`.
    if (capture != m_capture || !m_isActive) {
        done(QStringLiteral("The capture was cancelled."));
        return;
    }
    if (std::holds_alternative<RecognitionError>(result)) {
        log("Capture failed: captureOrRecognition");
        endCapture();
        done(QStringLiteral("Text recognition failed."));
        return;
    }
    deliverText(std::get<std::u16string>(std::move(result)), [done](QString const& message, bool copied) {
        done(copied ? std::nullopt : std::optional(message));
    });
    // The capture ends whether or not the clipboard has answered yet; the report holds its own
    // copy of `done`.
    endCapture();
}

// Takes every window of ours off the screen and photographs the screens, so the overlay can
// show them as they are and the capture never contains a Wordloom window.
bool ScreenTextCaptureCoordinator::freezeScreens()
{
    // The overlay of a capture that has just ended may not be painted over yet either.
    bool windowsJustLeft = m_hud.currentPanel() != nullptr
        || (m_ownWindowsLeft.isValid() && m_ownWindowsLeft.elapsed() < ownWindowsSettleMs);
    // Must follow the check above, because dismissing empties currentPanel and the grabber would
    // not learn that a message was just on the screen.
    m_hud.dismiss();
    m_hiddenWindows.clear();
    for (auto* widget : QApplication::topLevelWidgets()) {
        // The tray icon lives inside the panel's tray: hidden once, it would not come back.
        if (!widget->isVisible() || qobject_cast<SelectionOverlayWindow*>(widget)
            || widget->inherits("QSystemTrayIconSys"))
            continue;
        widget->hide();
        // Only windows that were visible are remembered, so restoring does not open one that was
        // hidden before the capture.
        m_hiddenWindows.emplace_back(widget);
        windowsJustLeft = true;
    }
    auto snapshots = m_services.grabber.grabAllScreens(windowsJustLeft);

    m_frozenScreens.clear();
    std::map<QString, QImage> backdrops;
    for (auto* screen : QGuiApplication::screens()) {
        // The ratio is Qt's for now and the image empty; a snapshot of the same name replaces both
        // below.
        FrozenScreen frozen { screen->name().toStdString(), globalFrame(screen), screen->devicePixelRatio(),
            {} };
        for (auto const& snapshot : snapshots) {
            if (snapshot.screenName != frozen.screenName)
                continue;
            frozen.image = snapshot.image;
            frozen.scale = snapshot.devicePixelRatio;
            QImage backdrop = toQImage(snapshot.image);
            // Tells the overlay how many pixels make a point: a picture 3840 pixels wide at ratio
            // 2 stands for 1920 points.
            backdrop.setDevicePixelRatio(snapshot.devicePixelRatio);
            backdrops.emplace(screen->name(), std::move(backdrop));
        }
        // Added even without a snapshot, so a known screen whose grab failed differs from no
        // screen at all: it has an entry with an empty image.
        m_frozenScreens.push_back(std::move(frozen));
    }
    m_overlay.setBackdrops(std::move(backdrops));
    return !snapshots.empty();
}

void ScreenTextCaptureCoordinator::restoreHiddenWindows()
{
    for (auto const& widget : m_hiddenWindows) {
        if (widget)
            widget->show();
    }
    // Emptied so that a second call does nothing. handleSelection restores the windows and
    // endCapture calls this again later; a window the user has closed in between must not
    // reappear.
    m_hiddenWindows.clear();
}

bool ScreenTextCaptureCoordinator::ensureScreenCapturePermission()
{
    // X11 lets every client read the screen; the request has nothing more to ask for.
    if (m_services.grabber.canGrabScreens())
        return true;
    explainMissingPermission();
    return false;
}

void ScreenTextCaptureCoordinator::explainMissingPermission()
{
    // The panel explains the matter once and sets this key when shown; later failures get the
    // shorter alert.
    if (m_services.defaults.boolForKey(permissionExplainedKey))
        showScreenRecordingRequiredAlert();
    else
        showScreenRecordingExplanation();
}

void ScreenTextCaptureCoordinator::showScreenRecordingExplanation()
{
    // Escape only hides the panel, so an existing one is brought back instead of creating a
    // second.
    if (m_explanationPanel) {
        m_explanationPanel->bringToFront();
        return;
    }
    auto self = QPointer(this);
    m_explanationPanel = new ScreenRecordingExplanationPanel(
        offersScreenAccessSettings(),
        [self] {
            if (!self)
                return;
            self->openScreenRecordingSettings();
            self->closeExplanationPanel();
        },
        [self] {
            if (self)
                self->closeExplanationPanel();
        });
    m_explanationPanel->bringToFront();
    m_services.defaults.setBool(true, permissionExplainedKey);
}

bool ScreenTextCaptureCoordinator::offersScreenAccessSettings() const
{
    return m_services.settingsPanes.hasSettingsPane(SettingsPane::screenRecording);
}

void ScreenTextCaptureCoordinator::closeExplanationPanel()
{
    if (!m_explanationPanel)
        return;
    m_explanationPanel->hide();
    // This runs inside the click of one of the panel's own buttons. Deleting at once would destroy
    // the button while its signal is still being delivered.
    m_explanationPanel->deleteLater();
    m_explanationPanel = nullptr;
}

void ScreenTextCaptureCoordinator::showScreenRecordingRequiredAlert()
{
    // The alert blocks until answered and yields true only for "Open Settings"; without an alert
    // function nothing is opened.
    if (m_requiredAlert && m_requiredAlert())
        openScreenRecordingSettings();
}

void ScreenTextCaptureCoordinator::openScreenRecordingSettings()
{
    m_services.defaults.setBool(true, permissionExplainedKey);
    m_services.settingsPanes.openSettingsPane(SettingsPane::screenRecording);
}

void ScreenTextCaptureCoordinator::handleSelection(ScreenRect rect, QScreen* screen)
{
    m_overlay.dismiss();
    // Starts the settling time: a capture begun shortly after this lets the grabber know that the
    // overlay may still be on the screen.
    m_ownWindowsLeft.start();
    restoreHiddenWindows();
    // The middle of the region's minY edge, where the status messages go: a region from x 100 with
    // width 300 gives x 250.
    ScreenPoint anchor { rect.midX(), rect.minY() };
    // The name is kept instead of the pointer, because the screen may be unplugged before the
    // timer fires.
    QString screenName = screen ? screen->name() : QString();
    QTimer::singleShot(captureDelay, this, [this, capture = m_capture, rect, screenName, anchor] {
        captureAndRecognize(capture, rect, screenName, anchor);
    });
}

void ScreenTextCaptureCoordinator::captureAndRecognize(
    std::uint64_t capture, ScreenRect rect, QString screenName, ScreenPoint anchor)
{
    // The capture may have been cancelled during the delay, and another may even have begun: the
    // flag catches the first case, the number the second.
    if (capture != m_capture || !m_isActive)
        return;
    FrozenScreen const* frozen = nullptr;
    bool screenStillThere = false;
    for (auto* screen : QGuiApplication::screens())
        screenStillThere = screenStillThere || screen->name() == screenName;
    for (auto const& candidate : m_frozenScreens) {
        // When the screen has gone its picture is left unused and `frozen` stays null, although
        // the list still holds the entry.
        if (screenStillThere && candidate.screenName == screenName.toStdString())
            frozen = &candidate;
    }
    auto region = captureRegion(rect, frozen);
    double scale = frozen ? frozen->scale : 1;
    // The region is a copy: the frozen screens are not needed any more.
    m_frozenScreens.clear();
    if (auto const* error = std::get_if<ScreenCaptureError>(&region)) {
        handleCaptureError(*error, anchor);
        return;
    }
    auto progress = recognizeOnWorker(std::get<PixelImage>(std::move(region)), scale,
        [this, capture, anchor](
            TextRecognitionResult result) { recognized(capture, std::move(result), anchor); });
    // The result is queued to the main thread, so even a very quick recognition cannot call
    // recognized before this line. Otherwise stopProgress would run first and the ticker started
    // here would go on after the end.
    startProgress(std::move(progress), anchor);
}

QString ScreenTextCaptureCoordinator::progressMessage(int percent)
{
    return QStringLiteral("Recognizing text\u2026 %1%").arg(percent);
}

// A big region of dense text takes a while: after a second the status message says how far
// the recognition has come, so a slow capture is not mistaken for a lost one.
void ScreenTextCaptureCoordinator::startProgress(RecognitionWorker::Progress progress, ScreenPoint anchor)
{
    m_progress = std::move(progress);
    m_progressAnchor = anchor;
    // One shot for the first, longer wait; showProgress then switches the same timer to repeating.
    m_progressTicker.setSingleShot(true);
    m_progressTicker.start(progressDelay);
}

void ScreenTextCaptureCoordinator::showProgress()
{
    if (!m_progress)
        return;
    // The clamp keeps the text within 0 to 100 per cent: a count of 104 shows as 100%. From the
    // second tick on, showLasting only rewords the panel.
    m_hud.showLasting(progressMessage(std::clamp(m_progress->load(), 0, 100)), m_progressAnchor);
    m_progressTicker.setSingleShot(false);
    m_progressTicker.start(progressInterval);
}

void ScreenTextCaptureCoordinator::stopProgress()
{
    m_progressTicker.stop();
    m_progress.reset();
}

void ScreenTextCaptureCoordinator::recognized(
    std::uint64_t capture, TextRecognitionResult result, ScreenPoint anchor)
{
    if (capture != m_capture || !m_isActive)
        return;
    // Stopped before any outcome is shown, or the next tick would replace the final message with a
    // percentage.
    stopProgress();
    if (std::holds_alternative<RecognitionError>(result)) {
        handleRecognitionError(anchor);
        return;
    }
    deliverText(std::get<std::u16string>(std::move(result)),
        [self = QPointer(this), anchor](QString const& message, bool) {
            // The clipboard may answer after endCapture has run; the message can still be shown
            // because ending a capture leaves the status panel alone.
            if (self)
                self->m_hud.showHUD(message, anchor);
        });
    endCapture();
}

void ScreenTextCaptureCoordinator::deliverText(std::u16string text, Report report)
{
    // Without text the clipboard and the history stay as they are.
    if (text.empty()) {
        report(noTextMessage, false);
        return;
    }
    // Needs both the setting and text that looks all caps; mixed-case text is passed on exactly as
    // recognised. The converted text is also what the history receives.
    if (m_services.settings.applySmartCaseToAllCapsCaptures() && looksAllCaps(text)) {
        auto const transformer
            = m_services.rewrite.transformer(ProtectedTermsStore(m_services.defaults).terms());
        text = transformer.transform(text, TextTransformKind::smartCase);
    }
    m_services.rewrite.replaceCurrent(
        text, false, [self = QPointer(this), text, report](ClipboardRewrite::Replaced replaced) {
            if (!self)
                return;
            // Another program's copy won the clipboard: saying "Text copied" would be untrue.
            if (!replaced.written) {
                report(failedMessage, false);
                return;
            }
            // Added only once the clipboard has taken the text, so a failed write leaves no entry
            // in the history.
            self->m_services.captures.add(text);
            report(textCopiedMessage, true);
        });
}

void ScreenTextCaptureCoordinator::handleCaptureError(ScreenCaptureError error, ScreenPoint anchor)
{
    switch (error) {
    case ScreenCaptureError::invalidSelection:
        // A selection that is not valid ends the capture silently, much like a cancelled one.
        break;
    case ScreenCaptureError::permissionDenied:
        log("Capture failed: permissionDenied");
        // Ended first because the alert may block, and then returned from directly, since there is
        // nothing left to end. The explanation appears only if the grabber still reports that it
        // cannot read the screens.
        endCapture();
        ensureScreenCapturePermission();
        return;
    case ScreenCaptureError::captureFailed:
        log("Screenshot capture failed");
        log("Capture failed: captureOrRecognition");
        m_hud.showHUD(failedMessage, anchor);
        break;
    case ScreenCaptureError::noDisplay:
        log("Capture failed: captureOrRecognition");
        m_hud.showHUD(failedMessage, anchor);
        break;
    }
    endCapture();
}

void ScreenTextCaptureCoordinator::handleRecognitionError(ScreenPoint anchor)
{
    log("Capture failed: captureOrRecognition");
    m_hud.showHUD(failedMessage, anchor);
    endCapture();
}

void ScreenTextCaptureCoordinator::endCapture()
{
    stopProgress();
    m_ownWindowsLeft.start();
    restoreHiddenWindows();
    m_frozenScreens.clear();
    // The cleanup above may run twice without harm, but captureEnded goes out once for a capture:
    // a second call finds the flag cleared. The flag falls before the signal, so a slot may begin
    // a new capture.
    if (!m_isActive)
        return;
    m_isActive = false;
    Q_EMIT captureEnded();
}

void ScreenTextCaptureCoordinator::cancelActiveCapture()
{
    if (!m_isActive)
        return;
    // With the overlay up this already reaches endCapture through onCancel, and the call at the
    // end then emits nothing more. Once a region has been selected it does nothing, and the lines
    // below do the work.
    m_overlay.cancel();
    // A recognition still running belongs to no capture any more.
    ++m_capture;
    m_worker->cancelAll();
    // Its progress, if it showed any, is no longer true.
    if (m_progress)
        m_hud.dismiss();
    // Comes last because it resets m_progress, which the check above still needs.
    endCapture();
}

} // namespace wordloom
