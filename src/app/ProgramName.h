// The program's name as the window title, the dialogs' titles and the boxes' captions show it.
#pragma once

inline constexpr char kProgramName[] = "Tellurix 1.0b SE";
