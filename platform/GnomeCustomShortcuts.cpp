// SPDX-License-Identifier: MIT
#include "platform/GnomeCustomShortcuts.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace wordloom {

namespace {

QString const listSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
QString const listKey = QStringLiteral("custom-keybindings");
QString const entrySchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
QString const pathPrefix
    = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

std::optional<QString> gsettings(QStringList const& arguments)
{
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The paths of GNOME's list, as gsettings prints it: "['/a/', '/b/']" or "@as []".
QStringList customPaths()
{
    QStringList paths;
    auto printed = gsettings({ QStringLiteral("get"), listSchema, listKey });
    if (!printed)
        return paths;
    static QRegularExpression const quoted(QStringLiteral("'([^']*)'"));
    for (auto const& match : quoted.globalMatch(*printed))
        paths << match.captured(1);
    return paths;
}

// A GVariant string: quoted, with the quote and the backslash escaped.
QString quotedString(std::string const& text)
{
    QString escaped = QString::fromStdString(text);
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

bool GnomeCustomShortcuts::write(std::vector<GnomeCustomShortcut> const& shortcuts)
{
    auto paths = customPaths();
    for (auto const& shortcut : shortcuts) {
        QString path = pathPrefix + QString::fromStdString(shortcut.id) + QLatin1Char('/');
        QString schema = entrySchema + QLatin1Char(':') + path;
        // gsettings passes each value to GVariant's parser: a string is written quoted.
        for (auto const& [key, value] : { std::pair { QStringLiteral("name"), shortcut.name },
                 std::pair { QStringLiteral("command"), shortcut.command },
                 std::pair { QStringLiteral("binding"), shortcut.binding } }) {
            if (!gsettings({ QStringLiteral("set"), schema, key, quotedString(value) }))
                return false;
        }
        if (!paths.contains(path))
            paths << path;
    }
    QStringList quoted;
    for (auto const& path : paths)
        quoted << quotedString(path.toStdString());
    return gsettings({ QStringLiteral("set"), listSchema, listKey,
                         QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']') })
        .has_value();
}

bool GnomeCustomShortcuts::holds(std::string const& id)
{
    return customPaths().contains(pathPrefix + QString::fromStdString(id) + QLatin1Char('/'));
}

} // namespace wordloom
