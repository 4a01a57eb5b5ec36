// SPDX-License-Identifier: MIT
#pragma once

#include "capture/CaptureLog.h"
#include "capture/RecognitionWorker.h"
#include "capture/ScreenCapture.h"
#include "capture/ui/CaptureStatusHUD.h"
#include "capture/ui/ScreenRecordingExplanation.h"
#include "capture/ui/ScreenSelectionOverlayController.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScreen;
class QWidget;

namespace wordloom {

class AppSettings;
class CaptureHistory;
class DisplayCapabilities;
class ClipboardRewrite;
class ScreenGrabber;
class SettingsPaneOpener;
class TextRecognizer;
class UserDefaults;

// What a capture works with; all of it outlives the coordinator.
struct ScreenTextCaptureServices {
    ScreenGrabber& grabber;
    TextRecognizer& recognizer;
    ClipboardRewrite& rewrite;
    CaptureHistory& captures;
    AppSettings& settings;
    UserDefaults& defaults;
    SettingsPaneOpener& settingsPanes;
    DisplayCapabilities const& display;
};

// Capture Text from Screen, from the menu or the hot key: at most one at a time. The screens
// are frozen first, the user drags a rectangle over the frozen picture, its text is recognised
// off the main thread and put on the clipboard, and a short message says how it went.
class ScreenTextCaptureCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view permissionExplainedKey = "screenCapture.permissionExplained";
    // Between the end of the drag and the capture.
    static constexpr std::chrono::milliseconds captureDelay { 50 };
    // A recognition still running after this says how far it has come, until it ends.
    static constexpr std::chrono::milliseconds progressDelay { 1000 };
    static constexpr std::chrono::milliseconds progressInterval { 250 };

    static QString const textCopiedMessage;
    static QString const noTextMessage;
    static QString const failedMessage;
    // How far a long recognition has come, in percent.
    static QString progressMessage(int percent);

    explicit ScreenTextCaptureCoordinator(ScreenTextCaptureServices services, QObject* parent = nullptr);
    ~ScreenTextCaptureCoordinator() override;

    // Whether a capture began, and why not when it did not, in words for the user.
    struct Start {
        bool began { false };
        QString reason;
    };
    Start beginCapture();
    // Told nothing when the text was copied, else why it was not, in words for the user.
    using RegionDone = std::function<void(std::optional<QString> failure)>;
    // The text of one region of the desktop (the toolkit's coordinates) straight to the
    // clipboard, for scripts: no overlay, and no message on the screen.
    void captureRegionToClipboard(QRect region, RegionDone done);
    bool isActive() const { return m_isActive; }
    bool ensureScreenCapturePermission();
    void openScreenRecordingSettings();
    // For termination: ends a selection that is showing and any capture in progress.
    void cancelActiveCapture();

    ScreenSelectionOverlayController& overlay() { return m_overlay; }
    CaptureStatusHUD& hud() { return m_hud; }
    ScreenRecordingExplanationPanel* explanationPanel() const { return m_explanationPanel; }

    // How the palette is taken away before a capture (it has its own controller).
    void setClosePalette(std::function<void()> closePalette) { m_closePalette = std::move(closePalette); }
    void setLog(CaptureLog log) { m_log = std::move(log); }
    // The "Screen Recording Is Required" alert: true for "Open Settings". Tests answer it.
    void setRequiredAlert(std::function<bool()> alert) { m_requiredAlert = std::move(alert); }

Q_SIGNALS:
    // A capture has ended in any way (isActive is false again).
    void captureEnded();

private:
    void explainMissingPermission();
    void showScreenRecordingExplanation();
    void showScreenRecordingRequiredAlert();
    void closeExplanationPanel();
    bool offersScreenAccessSettings() const;
    bool freezeScreens();
    void restoreHiddenWindows();
    void handleSelection(ScreenRect rect, QScreen* screen);
    void captureAndRecognize(std::uint64_t capture, ScreenRect rect, QString screenName, ScreenPoint anchor);
    void recognized(std::uint64_t capture, TextRecognitionResult result, ScreenPoint anchor);
    // Tells `report` the status message, and whether the text is on the clipboard.
    using Report = std::function<void(QString const& message, bool copied)>;
    void deliverText(std::u16string text, Report report);
    void recognizedRegion(std::uint64_t capture, TextRecognitionResult result, RegionDone done);
    RecognitionWorker::Progress recognizeOnWorker(
        PixelImage image, double scale, std::function<void(TextRecognitionResult)> then);
    void handleCaptureError(ScreenCaptureError error, ScreenPoint anchor);
    void handleRecognitionError(ScreenPoint anchor);
    void endCapture();
    void startProgress(RecognitionWorker::Progress progress, ScreenPoint anchor);
    void showProgress();
    void stopProgress();
    void log(char const* text);

    ScreenTextCaptureServices m_services;
    ScreenSelectionOverlayController m_overlay;
    CaptureStatusHUD m_hud;
    bool m_isActive { false };
    // Identifies the capture in progress: a result for another one comes too late.
    std::uint64_t m_capture { 0 };
    std::vector<FrozenScreen> m_frozenScreens;
    std::vector<QPointer<QWidget>> m_hiddenWindows;
    // Since the overlay last left the screen.
    QElapsedTimer m_ownWindowsLeft;
    static constexpr qint64 ownWindowsSettleMs = 1000;
    QPointer<ScreenRecordingExplanationPanel> m_explanationPanel;
    std::function<void()> m_closePalette;
    CaptureLog m_log { logToSystemLog };
    std::function<bool()> m_requiredAlert;
    RecognitionWorker::Progress m_progress;
    ScreenPoint m_progressAnchor;
    QTimer m_progressTicker;
    // Last, so that its thread stops before anything it reports to is gone.
    std::unique_ptr<RecognitionWorker> m_worker;
};

} // namespace wordloom
