#pragma once
// Small helpers both setup programs use. They report failure by an empty or
// null result, never by an exception, and keep no state between calls.

#include <QByteArray>
#include <QString>

// `text` as bytes in the code page the setup programs sign and parse in,
// which is UTF-8 here. The array ends in a terminating zero byte (not counted
// in its size). Null for a null `text`.
QByteArray ToOemText(const QString &text);

// The hardware address of the first network adapter (platform/
// networkadapters.h) as 12 upper-case hexadecimal digits, or empty text when
// there is none. `netRoot` as there.
QString GetMacAddress(const QString &netRoot = QStringLiteral("/sys/class/net"));

// The limits of one HttpGetText transfer. The defaults are the setup
// programs'; tests lower them to see a stalled server given up quickly.
struct HttpGetLimits
{
    int connectTimeoutMs = 10000; // until the connection stands
    int totalTimeoutMs = 30000;   // for the whole transfer, redirects included
    int maxRedirects = 5;
};

// GETs `url` (http or https only) and returns the body of a 200 answer as
// UTF-8 text; empty text on any failure: unreachable host, another status, a
// transfer cut short, a bad or unverified certificate, more redirects than
// the limit, no connection or no whole answer within the time limits. `port`
// applies only to an http URL that names no port of its own (the callers pass
// 80); a URL without a path asks for "/". Blocks the calling thread.
QString HttpGetText(const QString &url, int port, const HttpGetLimits &limits = HttpGetLimits());
