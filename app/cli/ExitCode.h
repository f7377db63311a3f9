#pragma once

// What the command line's exit status tells a script.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitFailed = 1,      // a build, install or change failed or was declined
    ExitUsage = 2,       // unknown option or command, missing argument or file
    ExitEnvironment = 3, // no Delphi, the IDE named is not installed, Wine running, registry not usable
};
