// SPDX-License-Identifier: MIT
// The program started where there is no display, as from a console or a packaging script.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "BuildInfo.h"

namespace wordloom {
namespace {

struct Run {
    int exitCode { -1 };
    QByteArray output;
    QByteArray errors;
};

Run runWithoutDisplay(QStringList const& arguments, QTemporaryDir const& home)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    for (auto const* name : { "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WORDLOOM_EXECUTABLE), arguments);
    EXPECT_TRUE(program.waitForFinished(30000)) << arguments.join(' ').toStdString();
    Run run;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = program.readAllStandardOutput();
    run.errors = program.readAllStandardError();
    return run;
}

TEST(ProgramWithoutDisplay, HelpVersionAndUsageErrorsNeedNoDisplay)
{
    QTemporaryDir home;
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray outputStart;
        QByteArray errorsStart;
    };
    Case const cases[] {
        { { "--help" }, 0, "Usage: wordloom [options]\n", "" },
        { { "--version" }, 0, QByteArray("Wordloom ") + wordloom::buildinfo::shortVersion + "\n", "" },
        { { "--action", "everything" }, 2, "", "wordloom: unknown action 'everything'\nUsage: wordloom" },
    };
    for (auto const& c : cases) {
        auto run = runWithoutDisplay(c.arguments, home);
        auto const label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << run.errors.toStdString();
        EXPECT_TRUE(run.output.startsWith(c.outputStart)) << label << run.output.toStdString();
        EXPECT_TRUE(run.errors.startsWith(c.errorsStart)) << label << run.errors.toStdString();
    }
}

// Started from a console: a message and a failure status rather than Qt's abort.
TEST(ProgramWithoutDisplay, APlainStartSaysThereIsNoDisplay)
{
    QTemporaryDir home;
    auto run = runWithoutDisplay({}, home);
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.startsWith("wordloom: there is no display")) << run.errors.toStdString();
}

// The tray program it starts cannot come up without a display: the command says so and ends
// instead of waiting for an answer that never comes, or claiming success.
TEST(ProgramWithoutDisplay, ARequestThatNoWordloomCanTakeFailsWithAReason)
{
    QTemporaryDir home;
    auto run = runWithoutDisplay({ "--action", "title-case" }, home);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.startsWith("wordloom: ")) << run.errors.toStdString();
}

} // namespace
} // namespace wordloom
