#pragma once

#include <functional>
#include <string>
#include <vector>

// Starting the desktop's opener ("xdg-open") for folders and web links. Programs are started
// with an argument vector (posix_spawnp), never through a command shell, their output goes to
// /dev/null, and they are not waited for (a background thread collects them when they end).

// Starts inArguments[0] (searched in PATH) with inArguments. Returns 0 or an errno value.
int QVOSLaunch(const std::vector<std::string>& inArguments);
// Opens an existing folder (logical path) with the desktop's opener; ENOENT / ENOTDIR when it
// is missing or not a folder. The opener gets the folder's absolute path.
int QVOSOpenFolder(const std::string& inLogicalPath);
// Opens inURL with the desktop's opener. The caller checks the URL.
int QVOSOpenURL(const std::string& inURL);

// Tests replace the launcher so no program is started: the hook receives the argument vector
// and its answer is QVOSLaunch's result. Null restores the real launcher.
using QVOSLaunchHook = std::function<int(const std::vector<std::string>& inArguments)>;
void QVOSSetLaunchHook(QVOSLaunchHook inHook);
