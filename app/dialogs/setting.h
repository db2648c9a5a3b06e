// The save options the save dialog hands to the main window.
//
// Passed by reference with SaveDialog::onSaveFile; a receiver copies what it
// keeps. The texts are 8-bit text in the local code page.
#pragma once

#include <string>

struct setting {
    std::string saveDir;  // target folder; the save adds the separator
    std::string fileName; // file name without extension
    std::string format;   // "JPG" or "TIFF" from the dialog; the save also knows "PNG"
    int encodeParam = 0;  // encoder parameter; set by the save from the format
    bool fullSave = false; // true: full-resolution render, message and folder opening;
                           // false: silent save of the preview as shown
};
