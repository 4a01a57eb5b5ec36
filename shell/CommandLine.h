// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wordloom {

// What one start of `wordloom` asks of the running program: a verb of the single-instance
// channel and its argument. A plain start asks to be activated.
struct StartRequest {
    QString verb { QStringLiteral("activate") };
    QString argument;

    bool operator==(StartRequest const&) const = default;
};

// An option of the command line that becomes a request, such as `--action title-case`:
// its value must be one of `values`.
struct RequestOption {
    QString name;
    QString verb;
    QString valueName;
    QString description;
    QStringList values;
};

// The request options `wordloom` accepts, in the order --help lists them.
std::vector<RequestOption> const& requestOptions();

struct ParsedCommandLine {
    StartRequest request;
    // Set when the program is done at once: 0 after --help or --version, 2 for a usage error
    // (the message is on standard error by then).
    std::optional<int> exitStatus;
};

// `arguments` as QCoreApplication::arguments() gives them, program name first.
ParsedCommandLine parseCommandLine(QStringList const& arguments);

} // namespace wordloom
