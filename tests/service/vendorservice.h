// Test-side handle on the loopback vendor service that tests/support/hermetic-run
// starts for a test process (zefa_add_test(... SERVICE)). Every test case gets a
// fresh service, so its routes and request log start from the start-up state.
//
// The service is scripted with JSON routes (see tests/service/README.md):
//     VendorService::script(R"({"path": "/api/client/init",
//                                "body_json": {"code": 200}})");
// and its ordered request log is read back with requests().
//
// Every call is synchronous and talks to the control interface over loopback
// with plain libcurl (never with the code under test). A failed call records a
// GoogleTest failure and returns an empty result. Safe to call from any thread.
#pragma once

#include <json/value.h>

#include <string>

class VendorService
{
public:
    // "http://127.0.0.1:PORT", or empty when no service runs for this process.
    static std::string origin();
    // The same service over https ("https://127.0.0.1:PORT"), with a
    // certificate for 127.0.0.1 from the test authority the test's clients
    // trust (ZEFA_TLS_CA_FILE).
    static std::string tlsOrigin();
    // Over https with a certificate of that authority for another host name:
    // a client that checks the host name refuses it.
    static std::string tlsOtherHostOrigin();
    // Over https with a self-signed certificate for 127.0.0.1: a client that
    // checks the certificate's issuer refuses it.
    static std::string tlsSelfSignedOrigin();
    // origin() followed by a path (and query), e.g. url("/pictures/a.png").
    static std::string url(const std::string &pathAndQuery);

    // Adds routes: one route object, a list of them, or {"routes": [...]}.
    // The route added last wins over earlier ones for the same path.
    static bool script(const std::string &json);
    static bool script(const char *json) { return script(std::string(json)); }
    static bool script(const Json::Value &routes);

    // The requests the service saw, oldest first (only those for path when it
    // is given). Each entry holds method, path, query, headers (a list of
    // [name, value] pairs in arrival order), body_base64, body_size and seq.
    static Json::Value requests(const std::string &path = std::string());
    // Drops the log; routes stay.
    static bool clearLog();
    // Back to the start-up routes with an empty log.
    static bool reset();

    // Helpers on one log entry.
    static std::string body(const Json::Value &entry);
    // Value of the first header of that name (case-insensitive); found tells
    // whether there was one at all.
    static std::string header(const Json::Value &entry, const std::string &name,
                              bool *found = nullptr);
};
