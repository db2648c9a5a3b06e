#pragma once
// The question the wizard asks before it installs into a folder of the
// user's that holds anything: which of its files the install would replace.

#include <QString>
#include <QStringList>

// The files (and links) standing in `folder` that installing a payload of
// `payloadEntries` (InstallList entries) into it would replace: those at
// the payload's file names and at the list's own name, reached through real
// folders only; in list order. What stands there as another kind (a folder
// where a file goes) is not named: it fails the install instead.
QStringList filesReplacedIn(const QString &folder, const QStringList &payloadEntries);

// The question: "所选文件夹已存在，其中的文件可能被覆盖。仍要安装到该文件夹吗？".
// When `replaced` names files, a sentence between its two names them
// ("将覆盖其中的a、b。"): all of them when they are few, else the first few
// and "等N个文件" (N of them in all); each sentence then has a line of its
// own.
QString overwriteQuestion(const QStringList &replaced);
