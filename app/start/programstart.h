// The main program from its start to its end, in one pass on the GUI thread:
//
//   1. the application object (desktop OpenGL), the cv::Mat meta type,
//      libcurl's set-up, SIGTERM, SIGINT and SIGHUP ending the event loop;
//   2. one running copy per session and per folder it clears or fills (the
//      application data, the web engine's cache, the looks): a second one,
//      in the same session or another, ends at once with exit code 1,
//      showing nothing;
//   3. the version check (net/versioncheck.h); when the service offers
//      another version, the updater is started and the program ends with
//      exit code 0 without a window (a failed start of the updater is shown
//      and the program goes on; a stop request while the update message is
//      up ends the program without starting the updater);
//   4. the application font and icon, the web engine's certificate checks;
//   5. the looks folders that ended runs left behind removed; when the LUT
//      pack exists, it is unpacked into the temporary folder and then the
//      program's application-data folder is removed (a folder that is,
//      holds or lies inside the program's own folder or the installation
//      recorded in the store is never cleared);
//   6. the main window "Morvik" shown and the event loop run; its result is
//      the exit code;
//   7. after the loop: the looks this run unpacked removed, the window
//      destroyed, the single-instance lock released, running transfers ended
//      and libcurl cleaned up.
//
// main() is runMainProgram(argc, argv); test builds pass hooks that report
// the start's progress.
#pragma once

#include <QString>

#include <functional>

class RAVQT;

// The single-instance lock's key.
inline const QString mainInstanceKey = QStringLiteral("ZEFAEXE");
// The main window's title and the application's font family and icon.
inline const QString mainWindowTitle = QStringLiteral("Morvik");
inline const QString applicationFontFamily = QStringLiteral("微软雅黑");
inline const QString applicationIconPath = QStringLiteral(":/RAVQT/Resources/ZEFA_128.ico");

struct ProgramStartHooks
{
    // Called after a step of the start has finished, with its name:
    // "instance" (this is the only copy), "version-check" (no update, or the
    // updater could not be started), "looks" (the pack unpacked, or none).
    std::function<void(const char *step)> stepDone;
    // Called once the main window has been shown, before the event loop.
    std::function<void(RAVQT &window)> windowShown;
};

// Runs the main program and returns its exit code: 1 when another copy runs,
// 0 after the hand-over to the updater, otherwise the event loop's result.
// The version check may end the process itself (exit status 0) when the
// service refuses the client.
int runMainProgram(int argc, char **argv, const ProgramStartHooks &hooks = {});

