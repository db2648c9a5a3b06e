// libcurl's process-wide state and the end of every transfer at quit.
//
// The main program creates one NetSession right after its application object
// and keeps it to the end of main:
//     QApplication app(argc, argv);
//     NetSession network;
// Its constructor sets libcurl up (platform::CurlGlobal, the one set-up every
// HTTP client of the process shares) before any handle exists. Its destructor
// aborts every running transfer, waits for the global thread pool's tasks to
// end, and cleans libcurl up. Without the
// abort, the pool would keep the process alive for as long as a one-hour
// download runs. Every request object must be gone before the session ends.
//
// The static functions are thread-safe.
#pragma once

class NetSession
{
public:
    NetSession();
    ~NetSession();
    NetSession(const NetSession &) = delete;
    NetSession &operator=(const NetSession &) = delete;

    // Sets libcurl up once; later calls do nothing until the next cleanup.
    // Network::request calls it too, so a request before any session works.
    static bool ensureInitialised();

    // From now on every download ends promptly with a failed result (at its
    // next progress report, within about a second), and new ones end at once.
    static void abortTransfers();
    static bool transfersAborted();
    // Lets transfers run again (a new session calls it).
    static void resumeTransfers();
};
