// SPDX-License-Identifier: MIT
#pragma once

// Helpers for tests that meet the real X11 clipboard: xclip plays the other program.

#include "platform/x11/X11SelectionReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordloom::testing {

inline QGuiApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "wordloom-x11-test";
    static char* argv[] = { name, nullptr };
    static auto* application = new QGuiApplication(argc, argv);
    return *application;
}

// Lets Qt handle its events (and so serve the selection) until the condition holds.
inline bool pumpUntil(std::function<bool()> const& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline void pumpFor(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    pumpUntil([&] { return timer.elapsed() >= duration.count(); }, duration * 2);
}

inline std::uint32_t currentOwner(
    X11SelectionReader::Selection selection = X11SelectionReader::Selection::clipboard)
{
    static X11SelectionReader clipboard;
    static X11SelectionReader primary(X11SelectionReader::Selection::primary);
    auto& reader = selection == X11SelectionReader::Selection::primary ? primary : clipboard;
    return reader.owner().value_or(0);
}

// Another program owning the clipboard, as a process of its own that serves until it loses
// the selection or the owner object goes away.
class OwnerProcess {
public:
    OwnerProcess(OwnerProcess const&) = delete;
    OwnerProcess& operator=(OwnerProcess const&) = delete;
    ~OwnerProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished(5000);
        // Qt dates its own claims by the events it has handled: let it hear of this one.
        pumpUntil([&] { return currentOwner(m_selection) != m_window; }, std::chrono::seconds(5));
        pumpFor(std::chrono::milliseconds(30));
    }

    bool ready() const { return m_ready; }
    // Freezes the owner the way a hung program is frozen: it keeps the selection, answers nothing.
    void stop() { ::kill(pid(), SIGSTOP); }
    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }

protected:
    OwnerProcess() = default;

    QString keep(std::string const& bytes)
    {
        auto& file = *m_files.emplace_back(std::make_unique<QTemporaryFile>());
        file.open();
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.flush();
        return file.fileName();
    }

    void start(QString const& program, QStringList const& arguments,
        X11SelectionReader::Selection selection = X11SelectionReader::Selection::clipboard)
    {
        m_selection = selection;
        auto const before = currentOwner(selection);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        m_ready = m_process.waitForStarted(5000)
            && pumpUntil(
                [&] {
                    m_window = currentOwner(selection);
                    return m_window != 0 && m_window != before;
                },
                std::chrono::seconds(10));
    }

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
    XclipOwner(std::string const& target, std::string const& bytes)
    {
        QStringList arguments { "-selection", "clipboard", "-quiet", "-i", keep(bytes) };
        if (!target.empty())
            arguments << "-t" << QString::fromStdString(target);
        start("xclip", arguments);
    }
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

// What another program reads for a target; Qt's event loop keeps running meanwhile, so a
// selection this process owns is served.
inline std::optional<std::string> xclipRead(std::string const& target = {})
{
    QProcess process;
    QStringList arguments { "-selection", "clipboard", "-o" };
    if (!target.empty())
        arguments << "-t" << QString::fromStdString(target);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start("xclip", arguments);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    QByteArray output;
    bool const finished = pumpUntil(
        [&] {
            output += process.readAllStandardOutput();
            return process.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(30));
    output += process.readAllStandardOutput();
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return std::string(output.constData(), static_cast<std::size_t>(output.size()));
}

} // namespace wordloom::testing
