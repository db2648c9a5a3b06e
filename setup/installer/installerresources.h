#pragma once
// The installer's resources.

// The skin zip of the wizard and of the message box (main.xml,
// messagebox.xml and their images), embedded as ":/ZIPRES/132".
constexpr int IDR_INSTALL_SKIN = 132;

// Registers the skin resource (once, however often it is called) before the
// first window is made.
void InitInstallerResources();
