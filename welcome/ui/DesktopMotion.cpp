// SPDX-License-Identifier: MIT
#include "welcome/ui/DesktopMotion.h"

#include "welcome/WelcomeGuideRules.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace wordloom::welcome {

namespace {

// Gathers the desktop's motion settings as raw text and leaves their meaning to
// reduceMotionRequested. The environment variable is read first, and the desktop sources are
// consulted only when it does not settle the question, because one of them starts a process and
// blocks while it waits. A source that is missing or fails yields nullopt.
std::optional<std::string> environmentValue(char const* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name).toStdString();
}

std::optional<std::string> gnomeEnableAnimations()
{
    auto const program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess gsettings;
    gsettings.start(program,
        { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
            QStringLiteral("enable-animations") });
    // A desktop without the schema answers at once with an error; a hung bus must not hold
    // up the window.
    if (!gsettings.waitForFinished(1000)) {
        // Reached after one second, or at once if the program could not start. The short second
        // wait lets the killed process end before its QProcess is destroyed.
        gsettings.kill();
        gsettings.waitForFinished(100);
        return std::nullopt;
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return std::nullopt;
    // The newline that gsettings prints is still attached; the rule has to accept it.
    return gsettings.readAllStandardOutput().toStdString();
}

std::optional<std::string> kdeAnimationDurationFactor()
{
    auto const path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kdeglobals");
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings kdeglobals(path, QSettings::IniFormat);
    auto value = kdeglobals.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

bool desktopRequestsReducedMotion()
{
    DesktopMotionSettings settings;
    settings.reduceMotionVariable = environmentValue("WORDLOOM_REDUCE_MOTION");
    // reduceMotionRequested answers false for both "0" and an unset variable, so "0" is tested
    // separately to keep the desktop settings from overruling it.
    if (!reduceMotionRequested(settings) && settings.reduceMotionVariable.value_or("") != "0") {
        settings.gnomeEnableAnimations = gnomeEnableAnimations();
        settings.kdeAnimationDurationFactor = kdeAnimationDurationFactor();
    }
    return reduceMotionRequested(settings);
}

} // namespace wordloom::welcome
