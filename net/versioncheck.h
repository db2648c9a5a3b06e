// The start-up version check: asks the client-init endpoint which version is
// current and compares it with the installed one (DisplayVersion).
//
// checkClientVersion() is what main calls, on the GUI thread, after the
// application object exists and before the event loop runs. Its decision is
// decideClientVersion(), which shows nothing and never ends the process, so
// it can be tested alone.
#pragma once

#include <QString>

#include <vector>

enum class ClientVersionVerdict {
    Unchecked, // the reply is not JSON, or its members could not be read
    Current,   // the offered version is the installed one
    UpdateDue, // the offered version differs (any difference, older included)
    Refused,   // "code" is not 200 (missing reads as 0): the program must end
};

// Decides on a received reply body. Prints, without line ends, "context:"
// and the body, then (when it is JSON) "code:" and the code, or
// "json paser error" and the reader's message when a member has the wrong
// kind. The offered version is "data" -> "version" -> "newversion" as text
// (missing: empty); it is compared byte for byte with `installedVersion` in
// UTF-8.
ClientVersionVerdict decideClientVersion(const std::vector<char> &reply, const QString &installedVersion);

// Requests clientInitUrl (a plain GET, 10 s limits) and acts on the verdict:
// true after the "更新" message when an update is due; false when the
// version is current or the check did not come to an end (no answer, not
// JSON). When the service refuses ("code" not 200) it shows the "失败"
// message and ends the process with exit status 0; it does not return.
bool checkClientVersion();
