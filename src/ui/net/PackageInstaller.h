#pragma once
// Hands a verified update package to the system's installer: `pkexec apt-get install`
// where polkit is there, otherwise the desktop's program for .deb files. The installer
// asks for the administrator's password itself and outlives Quorvi.
//
// Threading: GUI thread only.
#include <filesystem>

namespace quorvi::ui {

// False when no installer could be started.
bool HandToInstaller(const std::filesystem::path& package);

} // namespace quorvi::ui
