#include "lut/comparenocase.h"

#include <cctype>

int compareNoCase(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        // Bytes above 127 (a UTF-8 folder name ends up in an "extension"
        // when the file name has no dot) must not reach toupper() negative.
        const int upperA = std::toupper(static_cast<unsigned char>(*a));
        const int upperB = std::toupper(static_cast<unsigned char>(*b));
        if (upperA != upperB)
            return upperA - upperB;
        if (*a == '\0')
            return 0;
    }
}
