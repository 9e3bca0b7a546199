#include "tools/ToolSettings.h"

#include <cassert>

void togglePainting(ToolSettings& settings)
{
    settings.tool = settings.painting() ? settings.heightTool : Tool::Paint;
}

void chooseHeightTool(ToolSettings& settings, Tool tool)
{
    assert(tool != Tool::Paint);
    settings.tool = tool;
    settings.heightTool = tool;
}

const char* toolName(Tool tool)
{
    switch (tool) {
    case Tool::RaiseLower: return "Raise/lower";
    case Tool::Smooth: return "Smooth";
    case Tool::Flatten: return "Flatten";
    case Tool::Paint: return "Paint";
    case Tool::Erode: return "Erode";
    }
    return "";
}
