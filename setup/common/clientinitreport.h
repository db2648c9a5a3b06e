#pragma once
// The signed client-init report: one GET to the vendor's service telling it
// the version, the adapter address, a time-based session id and an event.
//
//   <service origin><path>?version=V&mac=M&sessionid=S&curevent=E&sign=G
//
// The origin is the service-origin setting (platform::serviceOrigin()). Each
// value is percent-encoded (unreserved characters stay as they are, so the
// usual values go out byte for byte). G signs the raw values: the MD5, in
// lower-case hex, of V + M + S + E + the report salt (a setting shared with
// the service, never sent). S is the current time in seconds since 1970 UTC,
// written from its low 32 bits as a signed number. The report runs
// synchronously on the caller's thread, is sent once and reports nothing.

#include <QString>

// The signature of one report.
QString SignRequest(const QString &version, const QString &mac, const QString &sessionid,
                    const QString &curevent);

// The whole report address for `path` and the five values, in that order.
QString ClientInitReportUrl(const QString &path, const QString &version, const QString &mac,
                            const QString &sessionid, const QString &curevent, const QString &sign);

namespace update {
constexpr const char *kReportPath = "/api/client/init";
// The updater's report: the installed version (DisplayVersion of the
// Uninstall key; empty when it cannot be read) and `curevent`. Returns the
// body of a 200 answer, empty otherwise.
QString ReportClientInit(const QString &curevent);
} // namespace update

namespace installation {
constexpr const char *kReportPath = "/api/rav/init";
constexpr const char *kVersion = "2.3.2";
// The installer's report: version "2.3.2" whatever is installed; the answer
// is dropped.
void ReportClientInit(const QString &curevent);
} // namespace installation
