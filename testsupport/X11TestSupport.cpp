// SPDX-License-Identifier: MIT
#include "testsupport/X11TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>

#include <signal.h>

namespace wordloom::testing {

using namespace std::chrono_literals;

// Drives the X clipboard from other processes and waits until the effect shows. The free functions
// run xdotool or xclip through runProgram() or a QProcess of their own, while OwnerProcess keeps a
// program alive as the selection's owner. Both ways of taking the selection note currentOwner()
// first and then pump Qt's events until the server names a different window. Pumping matters
// because this process may own the clipboard itself and must answer the other program meanwhile.
QGuiApplication& testApplication()
{
    // Static, because Qt keeps referring to argc and argv for as long as the application lives.
    static int argc = 1;
    static char name[] = "wordloom-x11-test";
    static char* argv[] = { name, nullptr };
    static auto* application = new QGuiApplication(argc, argv);
    return *application;
}

namespace {

QStringList xclipArguments(char const* direction, QString const& target)
{
    QStringList arguments { QStringLiteral("-selection"), QStringLiteral("clipboard"),
        QString::fromLatin1(direction) };
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    return arguments;
}

} // namespace

std::optional<QString> xdotool(QStringList const& arguments)
{
    auto const output = runProgram(QStringLiteral("xdotool"), arguments, {}, 20s);
    if (!output)
        return std::nullopt;
    return QString::fromUtf8(*output).trimmed();
}

std::optional<QByteArray> readClipboardFromOutside(QString const& target)
{
    return runProgram(QStringLiteral("xclip"), xclipArguments("-o", target), {}, 30s);
}

QStringList clipboardTargetsFromOutside()
{
    // A failed read and a clipboard without targets both come back as an empty list.
    auto targets = readClipboardFromOutside(QStringLiteral("TARGETS"));
    if (!targets)
        return {};
    return QString::fromUtf8(*targets).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool setClipboardFromOutside(QByteArray const& bytes, QString const& target)
{
    auto const before = currentOwner();
    // Stays true without a Qt application, so the last wait below ends at once; with one, it turns
    // false until the clipboard's signal arrives.
    bool heard = true;
    QMetaObject::Connection connection;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        heard = false;
        connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
            [&heard](QClipboard::Mode mode) { heard = heard || mode == QClipboard::Clipboard; });
    }
    // xclip goes to the background once it has read its input and takes the clipboard from
    // there, so the new owner comes a moment after the command ends. Nothing of it may hold
    // on to our output channels.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"), xclipArguments("-i", target));
    bool copied = process.waitForStarted(5000);
    if (copied) {
        process.write(bytes);
        // xclip reads its input up to the end, so it would not go on while this channel stayed
        // open.
        process.closeWriteChannel();
        copied = finishServing(process, 10s)
            && pumpUntil(
                [&] {
                    auto const owner = currentOwner();
                    return owner != 0 && owner != before;
                },
                5s)
            && pumpUntil([&] { return heard; }, 5s);
    }
    // The handler holds a reference to the local variable heard, so it must not outlive this call.
    QObject::disconnect(connection);
    // Code that polls the clipboard notices on its next look.
    pumpFor(50ms);
    return copied;
}

std::uint32_t currentOwner(X11SelectionReader::Selection selection)
{
    // Both readers are made on the first call and kept for the later ones. An owner that can't be
    // read counts as 0, like nobody.
    static X11SelectionReader clipboard;
    static X11SelectionReader primary(X11SelectionReader::Selection::primary);
    auto& reader = selection == X11SelectionReader::Selection::primary ? primary : clipboard;
    return reader.owner().value_or(0);
}

OwnerProcess::~OwnerProcess()
{
    // Without a running process pid() is 0, and kill() with 0 would signal our own whole process
    // group.
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid(), SIGCONT);
    m_process.kill();
    m_process.waitForFinished(5000);
    // Qt dates its own claims by the events it has handled: let it hear of this one.
    pumpUntil([&] { return currentOwner(m_selection) != m_window; }, 5s);
    pumpFor(30ms);
}

void OwnerProcess::stop()
{
    ::kill(pid(), SIGSTOP);
}

QString OwnerProcess::keep(std::string const& bytes)
{
    // Held by pointer, since a QTemporaryFile can't be moved when the vector grows. The file is
    // deleted with its object, so it stays readable by name as long as the owner exists.
    auto& file = *m_files.emplace_back(std::make_unique<QTemporaryFile>());
    file.open();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // The other program opens the file by name and would miss bytes still in our buffer.
    file.flush();
    return file.fileName();
}

void OwnerProcess::start(
    QString const& program, QStringList const& arguments, X11SelectionReader::Selection selection)
{
    m_selection = selection;
    // Read before the program starts; afterwards the new owner could be mistaken for the old one
    // and the wait below would run out.
    auto const before = currentOwner(selection);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    m_ready = m_process.waitForStarted(5000)
        && pumpUntil(
            [&] {
                // Remembered for the destructor, which waits until this window no longer owns the
                // selection.
                m_window = currentOwner(selection);
                return m_window != 0 && m_window != before;
            },
            10s);
}

XclipOwner::XclipOwner(std::string const& target, std::string const& bytes)
{
    // With -quiet xclip stays in the foreground, so the process started here is the owner itself
    // and stopping or killing it reaches the selection. Without that, a background copy would hold
    // it.
    QStringList arguments { "-selection", "clipboard", "-quiet", "-i", keep(bytes) };
    if (!target.empty())
        arguments << "-t" << QString::fromStdString(target);
    start("xclip", arguments);
}

} // namespace wordloom::testing
