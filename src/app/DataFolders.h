// The data folders of this run, for the editor and every subcommand that reads Brushes.txt
// and Tellurix.dat, so that all of them look in the same places.
#pragma once

#include "landscape/DataFiles.h"

// The directory current at start, the user's settings folder ($XDG_CONFIG_HOME/tellurix, else
// ~/.config/tellurix) and the program's directory; dataPlaces() adds the installed data
// beside the last and gives the order in which they are searched.
DataDirectories dataDirectoriesOfThisRun();
