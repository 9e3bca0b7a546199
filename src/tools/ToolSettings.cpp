/*
 * Switches among tools while heightTool holds the tool to return to; toggling painting or the
 * rules brush off goes back to it. Also gives display names for tools and stamp modes.
 */
#include "tools/ToolSettings.h"

#include <cassert>

void togglePainting(ToolSettings& settings)
{
    // From any tool but Paint, Rules included, this goes to Paint; from Paint it returns to
    // heightTool.
    settings.tool = settings.painting() ? settings.heightTool : Tool::Paint;
}

void chooseHeightTool(ToolSettings& settings, Tool tool)
{
    // The assert keeps Paint and Rules out of heightTool, so a toggle's way back is never the tool
    // being toggled off.
    assert(tool != Tool::Paint && tool != Tool::Rules);
    settings.tool = tool;
    settings.heightTool = tool;
}

void toggleRulesBrush(ToolSettings& settings)
{
    settings.tool = settings.tool == Tool::Rules ? settings.heightTool : Tool::Rules;
}

const char* toolName(Tool tool)
{
    switch (tool) {
    case Tool::RaiseLower: return "Raise/lower";
    case Tool::Smooth: return "Smooth";
    case Tool::Flatten: return "Flatten";
    case Tool::Paint: return "Paint";
    case Tool::Ramp: return "Ramp";
    case Tool::Rules: return "Rules";
    case Tool::Erode: return "Erode";
    case Tool::Noise: return "Noise";
    case Tool::Terrace: return "Terrace";
    case Tool::Sharpen: return "Sharpen/soften";
    case Tool::Road: return "Road";
    case Tool::Squares: return "Squares";
    case Tool::Select: return "Select";
    }
    // A value outside the enumerators yields an empty name.
    return "";
}

const char* stampModeName(StampMode mode)
{
    switch (mode) {
    case StampMode::Add: return "add";
    case StampMode::Max: return "raise only";
    case StampMode::Min: return "lower only";
    case StampMode::Replace: break;
    }
    // Replace, and any value outside the enumerators, read as "replace".
    return "replace";
}
