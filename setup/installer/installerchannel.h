#pragma once
// The distribution channel that an installer's own file name carries:
// "Setup_abc" or "Setup_abc.exe", as a download site names it, gives "abc".

#include <QString>

#include <optional>

// The channel of the installer whose file is `filePath`, or nothing when the
// name carries none. The rule, on the file name (the path's last part):
//  1. a name with a "." is cut before its last "." ("Setup_abc.exe" ->
//     "Setup_abc"); a name without one stays whole;
//  2. no channel when the name is empty, has no "_", or starts with "_";
//  3. everything up to and including the last "_" is removed;
//  4. "abc (1)" and "abc（1）" are cut before their last "(" or "（" when the
//     first such bracket is not the first character;
//  5. trailing blanks are dropped ("Setup_abc (1)" gives "abc").
// The result may be empty ("Setup_.exe"): an empty channel is still recorded.
std::optional<QString> channelFromInstallerName(const QString &filePath);
