#pragma once
// The data folder holds the identity's FTP password (only scrambled) and the customers'
// personal data: what the program keeps there is for the user alone.
#include <filesystem>
#include <system_error>

namespace quorvi::app {

// From now on the process creates files 0600 and folders 0700 (umask 077).
void KeepNewFilesPrivate();

// Creates the folder, with any missing parents, for the user alone (0700). A folder
// that is already there is left as it is. False, with the reason in `error`, when the
// folder cannot be made.
bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

// Takes the group's and others' access away from what the program keeps in the data
// folder (the main data file and the subfolders), as an older version left them. The
// data folder itself may be a shared or home folder and is left as it is; the owner's
// own bits are kept, so a settings file made read-only stays read-only.
void TightenDataFolder(const std::filesystem::path& dataFolder);

} // namespace quorvi::app
