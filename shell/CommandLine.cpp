// SPDX-License-Identifier: MIT
#include "shell/CommandLine.h"

#include "palette/ServicesRequest.h"
#include "shell/HotKeyActions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace wordloom {

namespace {

// Turns the program's arguments into one StartRequest or an exit status. The table in
// requestOptions drives the options that become requests: the parser options are built from it,
// the help text lists its values, and a given value is checked against them. The region is handled
// after that, because it replaces an already accepted capture action. Help and version text go to
// standard output and usage errors to standard error, each setting exitStatus; a start without
// options keeps the default request.
constexpr int usageErrorStatus = 2;

void printTo(std::FILE* stream, QString const& text)
{
    // The temporary byte array lives until the end of this statement, which keeps the pointer
    // valid for the call.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QStringList hotKeyActionNames()
{
    QStringList names;
    // Reading the names from the shared table keeps the help text and the accepted values in step
    // with the hot keys. The size is passed because a string_view need not end in a null.
    for (auto const& action : hotKeyActions)
        names << QString::fromLatin1(action.name.data(), static_cast<qsizetype>(action.name.size()));
    return names;
}

// "X,Y,WIDTH,HEIGHT" in whole logical pixels, with a width and height of at least 1.
bool isRegion(QString const& text)
{
    // Empty parts are kept, so "1,2,3," splits into four and fails at the last number, while
    // "0,0,640" has three parts and is refused here.
    auto parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Only the size must be positive: "-10,0,640,480" passes, "0,0,0,480" does not.
    return values[2] > 0 && values[3] > 0;
}

QString describe(RequestOption const& option)
{
    return option.description + QStringLiteral(" One of: ") + option.values.join(QStringLiteral(", "))
        + QLatin1Char('.');
}

QStringList serviceNameList()
{
    QStringList names;
    for (auto const& service : serviceNames)
        names << QString::fromLatin1(service.name.data(), static_cast<qsizetype>(service.name.size()));
    return names;
}

// The parser names the program after the running application's arguments; it runs before any
// application exists, so that help needs no display.
QString helpTextOf(QCommandLineParser const& parser, QStringList const& arguments)
{
    // The path is cut to its last part, so /usr/bin/wordloom is shown as wordloom.
    auto name = arguments.isEmpty() ? QStringLiteral("wordloom") : QFileInfo(arguments.first()).fileName();
    // Without an application object Qt leaves this placeholder in the usage line; with one there
    // is nothing to replace.
    return parser.helpText().replace(QStringLiteral("<executable_name>"), name);
}

} // namespace

std::vector<RequestOption> const& requestOptions()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static std::vector<RequestOption> const options {
        { QStringLiteral("action"), QStringLiteral("action"), QStringLiteral("name"),
            QStringLiteral("Runs what a global hot key runs, in the running Wordloom (started when none "
                           "runs), for binding in the desktop's own shortcut settings. Exits 1, saying "
                           "why, when the action could not run."),
            hotKeyActionNames() },
        { QStringLiteral("service"), QStringLiteral("service"), QStringLiteral("name"),
            QStringLiteral("Transforms the text selected in the focused window in place, through the "
                           "clipboard (Restore Previous Clipboard brings the earlier one back), for "
                           "binding in the desktop's own shortcut settings. Exits 1, saying why, when "
                           "the selection could not be replaced."),
            serviceNameList() },
    };
    return options;
}

ParsedCommandLine parseCommandLine(QStringList const& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reformats text from the system tray. A second start hands its request to the "
                       "running Wordloom."));
    auto help = parser.addHelpOption();
    auto version = parser.addVersionOption();
    // Filled in the order of requestOptions(), because the loop further down uses one index for
    // both lists.
    std::vector<QCommandLineOption> options;
    for (auto const& option : requestOptions()) {
        options.emplace_back(option.name, describe(option), option.valueName);
        parser.addOption(options.back());
    }
    QCommandLineOption region(QStringLiteral("region"),
        QStringLiteral("With --action capture: reads the text of this region of the desktop (logical "
                       "pixels from the top-left corner) with no selection on screen, and puts it on "
                       "the clipboard. Exits 0 when text was copied, 1 with the reason otherwise."),
        QStringLiteral("X,Y,WIDTH,HEIGHT"));
    parser.addOption(region);

    ParsedCommandLine parsed;
    // Sets the status and returns a copy of parsed, so a check can fail in a single return
    // statement.
    auto usageError = [&](QString const& message) {
        printTo(stderr,
            QStringLiteral("wordloom: ") + message + QLatin1Char('\n') + helpTextOf(parser, arguments));
        parsed.exitStatus = usageErrorStatus;
        return parsed;
    };
    // parse only reports an error, where process would end the program itself. An unknown option
    // fails here even beside --help.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Tested before the values are checked, so --help with an unknown action name still prints the
    // help and exits 0.
    if (parser.isSet(help)) {
        printTo(stdout, helpTextOf(parser, arguments));
        parsed.exitStatus = 0;
        return parsed;
    }
    if (parser.isSet(version)) {
        printTo(stdout,
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                + QLatin1Char('\n'));
        parsed.exitStatus = 0;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    int chosen = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (!parser.isSet(options[i]))
            continue;
        auto const& option = requestOptions()[i];
        auto values = parser.values(options[i]);
        // The counter catches two different options, such as --action with --service; the list
        // size catches one option given twice. A set option has at least one value, since parse
        // refuses one without.
        if (++chosen > 1 || values.size() > 1)
            return usageError(QStringLiteral("give one request at a time"));
        if (!option.values.contains(values.first()))
            return usageError(QStringLiteral("unknown %1 '%2'").arg(option.name, values.first()));
        parsed.request = { option.verb, values.first() };
    }
    if (parser.isSet(region)) {
        // Without --action the request is still the default activate, so a lone --region is
        // refused here too.
        if (parsed.request != StartRequest { QStringLiteral("action"), QStringLiteral("capture") })
            return usageError(QStringLiteral("--region goes with --action capture"));
        auto values = parser.values(region);
        if (values.size() > 1 || !isRegion(values.first()))
            return usageError(QStringLiteral("--region takes X,Y,WIDTH,HEIGHT, such as 0,0,640,480"));
        // The text goes on as typed: isRegion ignores spaces around the numbers but does not
        // remove them.
        parsed.request = { QStringLiteral("capture-region"), values.first() };
    }
    return parsed;
}

} // namespace wordloom
