// Where a desktop player keeps pictures: the XDG user directory "XDG_PICTURES_DIR" (from the
// environment, else from the user-dirs.dirs file of the configuration folder), else ~/Pictures.
#pragma once

#include <string>

#include "platform/desktop/DesktopLocale.h"

namespace platform {

// Ends with "/"; "" when not even a home folder is known.
std::string picturesFolder(const Environment& environment = processEnvironment);

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, $HOME expanded; "" when the
// file does not set it, or sets it to the home folder itself (which means "none" there).
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);

// A file name for a shared picture that no earlier share in the folder has taken.
std::string sharedPictureName(const std::string& folder);

}  // namespace platform
