// Whether a photo file's data runs to its end.
//
// The JPEG decoder fills what a file cut short lacks with grey and only
// warns; the editor would show and save that grey as part of the photo. The
// other formats' decoders refuse such a file themselves.
#pragma once

#include <QString>

class QIODevice;

// Whether the data that `device` reads from its current position, which
// starts with a JPEG's start-of-image marker (FF D8), reaches the picture's
// end-of-image marker (FF D9). The segments are walked by their lengths and
// the compressed data between them is scanned for markers as a decoder reads
// it (stuffed FF 00, restart markers and fill bytes pass), so neither an end
// marker inside a segment (an embedded thumbnail) nor data after the picture
// (a second picture, a video) misleads it. False when the data ends first,
// a segment's length is broken or the device fails. Reads in blocks: memory
// stays small whatever the file's size.
bool jpegDataComplete(QIODevice &device);

// Whether the file at `path` is a JPEG (by its first bytes, as the reader
// tells formats apart) whose data ends before its end-of-image marker. False
// for a complete JPEG, any other format and a file that cannot be opened
// (the reader reports those).
bool photoFileEndsEarly(const QString &path);
