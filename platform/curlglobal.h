// libcurl's process-wide state, the low-speed limit and the TLS trust of
// every HTTP client of the three programs (the request objects of the main
// program, the setup programs' HttpGetText and the updater's package
// download).
//
// Each client calls ensureInitialised() before it makes its first handle and
// applyCaFile() on every handle it makes. The program that owns the process
// (the main program's NetSession) calls cleanup() once after its last
// transfer; a later ensureInitialised() sets libcurl up again.
//
// Trust: the CA file of the run-time setting ZEFA_TLS_CA_FILE (platform/
// settings.h) when it names one, so tests can trust a test authority of their
// own without touching the system's certificate store; otherwise libcurl's
// own default, the system bundle. The clients themselves verify the peer's
// certificate and host name on every handle.
//
// Thread: every function may be called from any thread.
#pragma once

#include <curl/curl.h>

#include <chrono>

namespace platform {

// The low-speed limit of every transfer of the three programs: one that runs
// slower than lowSpeedBytesPerSecond for lowSpeedTime in a row (fewer than
// 30 KiB in 30 s) is given up, so a stalled or trickling server never holds a
// thread for long. libcurl measures the speed over the last few seconds
// (CURLOPT_LOW_SPEED_LIMIT and CURLOPT_LOW_SPEED_TIME).
constexpr long lowSpeedBytesPerSecond = 1024;
constexpr std::chrono::seconds lowSpeedTime{30};

class CurlGlobal
{
public:
    // Sets libcurl up once (curl_global_init); true when it is set up. Later
    // calls do nothing until cleanup().
    static bool ensureInitialised();

    // Cleans libcurl up (curl_global_cleanup) when it is set up. No handle
    // may exist or be in use any more.
    static void cleanup();

    // Sets the certificate authorities the handle trusts (see the file
    // comment). CURLE_OK, or the code of the option libcurl refused.
    static CURLcode applyCaFile(CURL *handle);
};

} // namespace platform
