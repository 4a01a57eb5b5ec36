// SPDX-License-Identifier: MIT
#pragma once

// The clipboard as another program sees it (xclip), for tests that drive the program as a
// separate process and so need no event loop of their own to serve it.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace wordloom::testing {

inline QByteArray clipboardAsOtherProgram()
{
    QProcess reader;
    reader.start("xclip", { "-selection", "clipboard", "-o" });
    reader.waitForFinished(5000);
    return reader.readAllStandardOutput();
}

// xclip stays behind as the owner until someone else takes the clipboard.
inline void copyAsOtherProgram(QByteArray const& text)
{
    QProcess::execute(
        "sh", { "-c", "printf '%s' \"$0\" | xclip -selection clipboard", QString::fromUtf8(text) });
}

} // namespace wordloom::testing
