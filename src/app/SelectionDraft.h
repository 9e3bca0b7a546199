// The selection tool's state: the selected ground, what was copied or cut, and the copy or
// picture that follows the cursor while it is being pasted.
#pragma once

#include "render/GroundMarks.h"
#include "tools/GroundCopy.h"
#include "tools/Stamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class Pasting { None, Copy, Picture };

struct SelectionDraft {
    std::optional<GroundSelection> selected;
    bool dragging = false;       // the left button drags a rectangle from (fromColumn, fromRow)
    int fromColumn = 0;
    int fromRow = 0;
    bool buttonWasDown = false;  // the left button was held in the previous frame
    GroundCopy copy;             // what Ctrl+C or Ctrl+X took
    StampImage picture;          // a picture chosen as a stamp
    std::string pictureName;
    Pasting pasting = Pasting::None;
    PasteTurn turn;              // quarter turns and mirror of the paste under way
    std::string strokeLabel;     // the history's name for the edit being made
    // A paste refused the records it needed, at this sample: the budget box's ways on lay it
    // there again (BudgetRetry.h).
    std::optional<std::pair<int, int>> refusedAt;
    GroundMarks marks;           // what the frame shows
    // Scratch map samples for the preview: only the pasted area is filled, then cleared.
    std::vector<uint16_t> previewHeights;
    std::vector<uint8_t> previewCovered;
};
