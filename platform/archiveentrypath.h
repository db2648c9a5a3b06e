// Where an archive entry may land: the name rules of the extraction, apart
// from any archive or file access so that they can be checked as a table.
//
// Names are bytes (Linux file names); archives name entries in UTF-8 or in
// their own character set, whatever libarchive hands over.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Splits an entry name into the folder names and file name it is made of,
// relative to the destination. "/" and "\" both separate (archives made on
// Windows use "\"); empty parts and "." are dropped, so "./a//b" is a, b.
// Refused, with the reason returned and `parts` left empty: a name starting
// with "/" or "\" (absolute), a first part that looks like a drive ("C:",
// "c:x"), any ".." part (even one that would stay inside: "a/../b"). A name
// with no part left ("", ".", "./") gives no parts and no reason: it names
// the destination itself. Returns an empty text when the name is accepted.
QString splitEntryName(const QByteArray &name, QList<QByteArray> *parts);

// Whether a symbolic link at `linkParts` (the link's own parts, as
// splitEntryName gave them) pointing to `target` stays inside the
// destination, followed the way the kernel reads it: "/" alone separates, an
// absolute or empty target is refused, ".." parts may stand only at the
// start of the target (after a name they would climb from wherever that name
// leads, when it is a link) and climb only as far as the destination folder.
// Links that were already in the destination are not looked at. Returns the
// reason when refused, else an empty text.
QString checkSymlinkTarget(const QList<QByteArray> &linkParts, const QByteArray &target);

// "x.cube" in any letter case becomes "x.CUBE"; other names are returned as
// they are.
QByteArray withUpperCaseCube(const QByteArray &fileName);

} // namespace platform
