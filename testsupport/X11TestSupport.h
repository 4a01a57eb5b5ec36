// SPDX-License-Identifier: MIT
#pragma once

// Helpers for tests that meet the real X server: another program (xclip, or one of the helper
// programs beside this file) on the clipboard, and xdotool as the user's hands.

#include "platform/x11/X11SelectionReader.h"
#include "testsupport/QtEvents.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordloom::testing {

// A Qt application for tests that make none in main(), made on first use.
QGuiApplication& testApplication();

// xdotool as a user's hands on the keyboard and the mouse, our events flowing meanwhile: its
// output without the line end, nothing when it failed.
std::optional<QString> xdotool(QStringList const& arguments);

// What another X client (xclip) reads from the clipboard for a target; an empty target is
// xclip's own choice (UTF8_STRING, then STRING).
std::optional<QByteArray> readClipboardFromOutside(QString const& target = {});
QStringList clipboardTargetsFromOutside();
// Another X client (xclip) copies these bytes under this target and stays behind as the
// clipboard's owner until someone else takes it. True once the server names the new owner
// and, in a test with a Qt application, once Qt has heard of it too.
[[nodiscard]] bool setClipboardFromOutside(
    QByteArray const& bytes, QString const& target = QStringLiteral("UTF8_STRING"));

// The window that owns the selection now; 0 for nobody.
std::uint32_t currentOwner(
    X11SelectionReader::Selection selection = X11SelectionReader::Selection::clipboard);

// Another program owning the clipboard, as a process of its own that serves until it loses
// the selection or the owner object goes away.
class OwnerProcess {
public:
    OwnerProcess(OwnerProcess const&) = delete;
    OwnerProcess& operator=(OwnerProcess const&) = delete;
    ~OwnerProcess();

    bool ready() const { return m_ready; }
    // Freezes the owner the way a hung program is frozen: it keeps the selection, answers nothing.
    void stop();
    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }

protected:
    OwnerProcess() = default;

    // A file with these bytes that lives as long as the owner.
    QString keep(std::string const& bytes);
    void start(QString const& program, QStringList const& arguments,
        X11SelectionReader::Selection selection = X11SelectionReader::Selection::clipboard);

private:
    std::vector<std::unique_ptr<QTemporaryFile>> m_files;
    QProcess m_process;
    std::uint32_t m_window { 0 };
    X11SelectionReader::Selection m_selection { X11SelectionReader::Selection::clipboard };
    bool m_ready { false };
};

// xclip with one target; an empty target is xclip's own choice (UTF8_STRING).
class XclipOwner final : public OwnerProcess {
public:
    XclipOwner(std::string const& target, std::string const& bytes);
};

#ifdef WORDLOOM_X11_CLIPBOARD_OWNER
// A Qt program offering several MIME types at once, as a browser's copy does.
class MultiTargetOwner final : public OwnerProcess {
public:
    explicit MultiTargetOwner(std::vector<std::pair<std::string, std::string>> const& bytesByMimeType)
    {
        QStringList arguments;
        for (auto const& [mimeType, bytes] : bytesByMimeType)
            arguments << QString::fromStdString(mimeType) + '=' + keep(bytes);
        start(WORDLOOM_X11_CLIPBOARD_OWNER, arguments);
    }
};
#endif

#ifdef WORDLOOM_X11_HOSTILE_OWNER
// An owner on plain xcb that misbehaves as told (see HostileClipboardOwner.cpp for the options).
class HostileOwner final : public OwnerProcess {
public:
    explicit HostileOwner(QStringList const& arguments)
    {
        start(WORDLOOM_X11_HOSTILE_OWNER, arguments,
            arguments.contains("--primary") ? X11SelectionReader::Selection::primary
                                            : X11SelectionReader::Selection::clipboard);
    }
};
#endif

} // namespace wordloom::testing
