// The program's icon for its window: drawn by the icon generator (packaging/icons) at build
// time, from the same shapes as the installed icons, into a source file of the build.
#pragma once

extern const int kWindowIconSide;               // pixels each way
extern const unsigned char kWindowIconPixels[];  // side x side RGBA, rows from the top
