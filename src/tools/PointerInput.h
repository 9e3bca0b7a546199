// The pointer as the frames see it: the cursor in client pixels, the buttons and the
// modifier keys, set from the program's input messages.
#pragma once

struct CursorPoint {
    int x = 0;
    int y = 0;
};

struct PointerInput {
    CursorPoint cursor;      // read at the start of each frame
    CursorPoint lastCursor;  // where the cursor was in the previous frame
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
    bool ctrl = false;   // the camera's modifier
    bool shift = false;
    bool alt = false;      // Alt or the pick key held: a click picks from the ground
    bool pickKey = false;
    int wheelNotches = 0;  // wheel turns not yet acted on, positive away from the user

    bool picksFromGround() const { return alt || pickKey; }
};
