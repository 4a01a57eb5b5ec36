// SPDX-License-Identifier: MIT
// wordloom-text: the case transforms and line tools as a filter from standard input to
// standard output, with the protected terms and protections of the application's settings.
#include "cli/CliContext.h"
#include "cli/FilterRunner.h"
#include "cli/LineToolCli.h"
#include "cli/RecognizeCli.h"
#include "cli/RichTextCli.h"
#include "cli/TransformCli.h"
#include "platform/FilterServices.h"

#include "cli/Cli11.h"

int main(int argc, char** argv)
{
    using namespace wordloom;
    auto userDefaults = loadFilterUserDefaults();
    cli::CliContext context(*userDefaults);

    CLI::App app { "Reformat text in a pipeline.", "wordloom-text" };
    cli::configureFilterApp(app);
    cli::FilterAction chosen;
    cli::addTransformCommands(app, chosen, context);
    cli::FileCommand fileCommand;
    cli::addRichTextCommands(app, fileCommand);
    cli::addLineToolCommands(app, chosen);
    cli::addRecognizeCommand(app, fileCommand);

    if (auto status = cli::parseFilterArguments(app, argc, argv))
        return *status;
    if (fileCommand)
        return fileCommand();
    return cli::runFilter(chosen);
}
