// A count of the frames the window has presented, for programs that drive the editor and
// must know that it drew (end-to-end tests wait for frames, never for wall time). Off
// unless the environment variable TELLURIX_FRAME_COUNTER names a file.
#pragma once

namespace platform {

// Width of the counter's text: the count in decimal, padded with leading zeros, then '\n'.
constexpr int kFrameCounterDigits = 20;

// Records one presented frame. With TELLURIX_FRAME_COUNTER set, the file it names (created
// or emptied at the first frame) holds the number of frames presented since the program
// started, rewritten in place after every frame as kFrameCounterDigits digits and a newline,
// so a reader can poll it at any time. When the variable is unset, or the file cannot be
// opened (said once on standard error), nothing is written.
void countPresentedFrame();

// Whether frames are being counted (the variable is set and its file could be opened).
bool countingFrames();

}  // namespace platform
