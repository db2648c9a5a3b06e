// Putting text into script that runs on a web page.
#pragma once

#include <QString>

// `value` written as the inside of a quoted script string literal, so that
// "f('" + scriptStringContent(v) + "')" hands the page exactly `v`, whatever
// it holds: quotes of either kind and the backslash are escaped, and every
// character a script string cannot hold as it stands (control characters,
// the line and paragraph separators U+2028 and U+2029) is written as a
// \uXXXX escape. Nothing in the value can end the literal or the call.
QString scriptStringContent(const QString &value);
