#pragma once
// Reading the service's client-init reply as the updater needs it.
//
// The reply is one JSON object:
//   {"code": 200, "data": {"version": {"newversion": "2.3.3",
//                                      "downloadurl": "https://.../package.7z"}}}
// Every level is checked for its type before it is read, so no reply can
// make a reader throw: a "code" that is not an integral number reads as no
// code, and a "data" or "version" that is not an object, or a "newversion"
// or "downloadurl" that is not a string, reads as missing (empty text).

#include <json/value.h>

#include <QString>

#include <optional>

// Parses the reply text (the body as received, UTF-8). False when it is empty
// or not JSON; `reply` is then left as it was.
bool ParseUpdateReply(const QString &text, Json::Value *reply);

// "code" as an integer; nothing when the reply is not an object or its
// "code" is absent or not an integral number that fits an int.
std::optional<int> ReplyCode(const Json::Value &reply);

// "data" / "version" / `member` as text, empty when any level is missing or
// of another type.
QString ReplyVersionText(const Json::Value &reply, const char *member);

// The codes with which the service says there is nothing to update for this
// client; the updater treats them alike.
bool IsNoUpdateCode(int code);
