// Opening web links in the user's browser.
//
// Only web addresses are handed on: a link from a web page or a setting may
// not start another program, open a local file or run a script. GUI thread
// only (the desktop services' rule).
#pragma once

class QUrl;

namespace platform {

// Opens `url` with the desktop services when it is a valid http or https
// address and returns true; anything else is refused with a line on standard
// error and false. Whether the browser then shows the page is not seen.
bool openWebLink(const QUrl &url);

} // namespace platform
