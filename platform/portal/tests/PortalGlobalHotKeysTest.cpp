// SPDX-License-Identifier: MIT
// Runs on a private session bus of its own, which activates no services: the session's real
// portal never answers there, only the stand-in each test starts.
#include "platform/portal/PortalGlobalHotKeys.h"

#include "platform/CarbonModifiers.h"
#include "platform/DesktopShortcuts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace wordloom {
namespace {

using namespace CarbonModifier;

QString const portalService = QStringLiteral("org.freedesktop.portal.Desktop");

bool portalOnBus()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService).value();
}

// Polls for up to ten seconds and processes Qt events between looks, without which D-Bus signals
// would not reach their slots. The condition is evaluated once more at the end, so one that comes
// true during the last round still counts.
template<typename Condition> bool waitFor(Condition condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return condition();
}

QDBusMessage callMock(QString const& method, QVariantList arguments = {})
{
    auto message
        = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.wordloom.test.MockPortal"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

// Qt opens its session bus connection on first use and then keeps it, so the address must be in
// the environment before any test touches the bus. A global test environment is set up ahead of
// all tests, which gives that order.
class PrivateSessionBus final : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                           "</busconfig>")
                .arg(m_folder.path())
                .toUtf8());
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        // The daemon prints its address on standard output once it listens, so the first output is
        // both the sign that it is ready and the value needed below.
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_daemon.readLine().trimmed());
    }

    void TearDown() override
    {
        m_daemon.kill();
        // Waits for the process to end, as a QProcess must not be destroyed while its program
        // still runs.
        m_daemon.waitForFinished();
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
};

::testing::Environment* const privateSessionBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

class PortalGlobalHotKeysTest : public ::testing::Test {
protected:
    void startPortal(QStringList refused = {})
    {
        QStringList arguments { QStringLiteral(
            WORDLOOM_SOURCE_DIR "/platform/portal/tests/mock-global-shortcuts-portal.py") };
        for (auto const& id : refused)
            arguments << QStringLiteral("--refuse") << id;
        // Passes the script's error output on to the test's own, so a Python failure can be read
        // there.
        m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_portal.start(QStringLiteral("/usr/bin/python3"), arguments);
        ASSERT_TRUE(waitFor(portalOnBus)) << "the stand-in portal did not come up";
    }

    void TearDown() override
    {
        // Tests that run without a portal have nothing to stop.
        if (m_portal.state() == QProcess::NotRunning)
            return;
        m_portal.kill();
        m_portal.waitForFinished();
        // The name must be gone before the next test. Otherwise its startPortal could take the old
        // registration for the new process, and the test without a portal would find one.
        EXPECT_TRUE(waitFor([] { return !portalOnBus(); }));
    }

    // Installs a handler that records the numbers of the presses it hears.
    bool install(PortalGlobalHotKeys& keys)
    {
        // The lambda writes to the fixture, which outlives the `keys` object each test keeps in
        // its body.
        return keys.installHandler([this](HotKeyIdentity identity) {
            m_pressed.push_back(identity.id);
            return true;
        });
    }

    QProcess m_portal;
    std::vector<std::uint32_t> m_pressed;
};

TEST_F(PortalGlobalHotKeysTest, WithoutThePortalNothingIsOffered)
{
    // The environment describes a KDE Wayland session, so the missing portal is what leaves the
    // shortcuts to the program.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(currentShortcutKeeper(), ShortcutKeeper::program);
    EXPECT_FALSE(PortalGlobalHotKeys::available());
    PortalGlobalHotKeys keys;
    EXPECT_FALSE(install(keys));
    EXPECT_FALSE(keys.registerHotKey(17, shift | command, { 0, 1 }));
}

TEST_F(PortalGlobalHotKeysTest, BoundShortcutsReachTheirHandlerUntilUnregistered)
{
    startPortal();
    ASSERT_TRUE(PortalGlobalHotKeys::available());
    // Settings then tells a refused shortcut as the desktop's choice, even on GNOME.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(currentShortcutKeeper(), ShortcutKeeper::portal);
    PortalGlobalHotKeys keys;
    ASSERT_TRUE(install(keys));

    // The second number of the identity is the one the handler records: 1 for title-case and 2 for
    // palette.
    auto titleCase = keys.registerHotKey(17, shift | command, { 0, 1 });
    auto palette = keys.registerHotKey(17, control | option | command, { 0, 2 });
    ASSERT_TRUE(titleCase);
    ASSERT_TRUE(palette);
    QDBusReply<QVariantMap> triggers = callMock(QStringLiteral("Triggers"));
    ASSERT_TRUE(triggers.isValid()) << triggers.error().message().toStdString();
    // Checks the translation of the modifiers: shift and command become SHIFT+LOGO, while control,
    // option and command become CTRL+ALT+LOGO. Key code 17 is proposed as "t" in both.
    EXPECT_EQ(
        triggers.value().value(QStringLiteral("title-case")).toString(), QStringLiteral("SHIFT+LOGO+t"));
    EXPECT_EQ(
        triggers.value().value(QStringLiteral("palette")).toString(), QStringLiteral("CTRL+ALT+LOGO+t"));

    callMock(QStringLiteral("Press"), { QStringLiteral("palette") });
    ASSERT_TRUE(waitFor([this] { return !m_pressed.empty(); }));
    EXPECT_EQ(m_pressed, std::vector<std::uint32_t> { 2 });

    // A press after unregistering goes nowhere; the one still held behind it still arrives.
    keys.unregisterHotKey(*palette);
    callMock(QStringLiteral("Press"), { QStringLiteral("palette") });
    callMock(QStringLiteral("Press"), { QStringLiteral("title-case") });
    // Title-case is pressed after palette, so its arrival marks the point by which a palette press
    // would have been heard too. The record must be 2, 1 and not 2, 2, 1.
    ASSERT_TRUE(waitFor([this] { return m_pressed.size() >= 2; }));
    EXPECT_EQ(m_pressed, (std::vector<std::uint32_t> { 2, 1 }));
}

TEST_F(PortalGlobalHotKeysTest, AShortcutThePortalLeavesUnboundIsRefused)
{
    startPortal({ QStringLiteral("capture") });
    PortalGlobalHotKeys keys;
    ASSERT_TRUE(install(keys));

    EXPECT_TRUE(keys.registerHotKey(17, shift | command, { 0, 1 }));
    // The refusal concerns this one shortcut: the registration just before it succeeds on the same
    // object.
    EXPECT_FALSE(keys.registerHotKey(19, shift | command, { 0, 3 }));
    // A key without a keysym name cannot be proposed at all.
    EXPECT_FALSE(keys.registerHotKey(0x7f7f, command, { 0, 4 }));

    callMock(QStringLiteral("Press"), { QStringLiteral("capture") });
    // This later press, which is bound, serves as the end mark: if the refused shortcut still
    // reached the handler, 3 would stand before 1.
    callMock(QStringLiteral("Press"), { QStringLiteral("title-case") });
    ASSERT_TRUE(waitFor([this] { return !m_pressed.empty(); }));
    EXPECT_EQ(m_pressed, std::vector<std::uint32_t> { 1 });
}

} // namespace
} // namespace wordloom
