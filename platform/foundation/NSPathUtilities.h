#pragma once

#include <string>
#include <vector>

// The application's sandbox: a home directory holding Documents/ and
// Library/Caches/. The home is $VEXLO_HOME, else $XDG_DATA_HOME/vexlo, else
// ~/.local/share/vexlo; tests set their own.
std::string NSHomeDirectory();
// An empty path goes back to the environment's choice.
void NSHomeDirectorySetForTesting(const std::string& path);

enum class NSSearchPathDirectory { Document = 9, Caches = 13 };
enum class NSSearchPathDomainMask { User = 1 };

// The directory for `directory`, created on demand, as a one-element list.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domain, bool expandTilde);
