#pragma once
// The updater's update check: what it decides from the installed version and
// the service's client-init reply, with the store values and message boxes
// that go with each decision.
//
//   installed version missing or empty -> DisplayVersion := "1.0.0"; FirstVersionRecorded
//   no reply, not JSON, or another code -> Idle (nothing shown)
//   code -101, -2 or -7                 -> "无需更新..." only when ShowMSG is 1,
//                                          ShowMSG := 0; UpToDate
//   code 200, "newversion" == installed -> "无需更新..." always; UpToDate
//   code 200, anything else             -> "当前版本已过期..."; UpdateOffered
//
// The versions are compared as whole texts, case-sensitively ("2.3.10" and
// "2.3.9" differ, so do "2.3.3" and "2.3.3 "). Boxes go through the
// message-box seam without an owner, captioned "Morvik提示". Runs on the GUI
// thread and blocks while the report is sent (see update::ReportClientInit).

#include <json/value.h>

#include <QString>

enum class UpdateCheckOutcome {
    FirstVersionRecorded, // no installed version: "1.0.0" recorded, end quietly
    Idle,                 // nothing to do; the window stays as loaded
    UpToDate,             // start the main program and end
    UpdateOffered,        // show the window and download the offered package
};

struct UpdateCheckResult
{
    UpdateCheckOutcome outcome = UpdateCheckOutcome::Idle;
    QString installed;  // DisplayVersion as read (empty when missing)
    Json::Value reply;  // the parsed reply; null when there was none
};

namespace updatetext {
inline const QString kCaption = QStringLiteral("Morvik提示");
inline const QString kUpToDate = QStringLiteral("无需更新，当前已是最新版本");
inline const QString kOutOfDate = QStringLiteral("当前版本已过期，马上更新最新版本");
inline const QString kFirstVersion = QStringLiteral("1.0.0");
} // namespace updatetext

// Runs the check against the store and the service. For UpdateOffered the
// out-of-date box has been dismissed when this returns.
UpdateCheckResult RunUpdateCheck();
