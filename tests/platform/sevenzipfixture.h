// A 7z archive built byte by byte whose one folder runs the x86 BCJ filter
// after LZMA2, as archivers pack executables: our writer makes LZMA2 alone.
//
// The LZMA2 stream holds only uncompressed chunks, so no compressor is
// needed; the BCJ step is real: the program bytes carry x86 call
// instructions (E8 and a 32-bit operand) whose operands are stored converted
// to absolute addresses, so the bytes come back right only if the reader
// undoes the filter.
#pragma once

#include <QByteArray>

namespace archivetest {

struct BcjSevenZip
{
    QByteArray archive;
    QByteArray program;  // "bin/tool" (mode 0755), as it must come back
    QByteArray readme;   // "bin/readme.txt" (mode 0644)
};

// The archive holds the folder "bin" and the two files, in one LZMA2 + BCJ
// folder with the files' CRCs.
BcjSevenZip bcjSevenZip();

} // namespace archivetest
