/*
 * Copies the tool and view settings from the remembered settings into the editor state and back.
 * applySettings checks the brush index and the material against the loaded brush file and
 * landscape, and captureSettings bounds the values so that the file can read them back.
 */
#include "app/RememberedSettings.h"

#include "app/EditorState.h"
#include "tools/FocusSet.h"

#include <algorithm>
#include <cmath>

void applySettings(EditorState& state, const EditorSettings& settings)
{
    ToolSettings& tools = state.tools;
    tools.heightTool = settings.heightTool;
    tools.tool = settings.tool;
    tools.radius = settings.radius;
    tools.strength = settings.strength;
    tools.roadBankDegrees = settings.roadBankDegrees;
    tools.road = settings.road;
    // A brush index at or past brushCount is ignored, and the current profile stays.
    if (settings.brush < state.brushes.brushCount)
        selectProfile(state, settings.brush);
    const LandscapeHeader* header = state.landscape.file.header;
    // With no header, no material is taken. A new material marks the highlight lists stale,
    // because they show where that material lies.
    if (header && settings.material < header->materialCount) {
        tools.material = uint8_t(settings.material);
        state.renderCache.markHighlightListsStale(state.landscape.geometry);
    }
    // Any text other than "sculpt" gives the game light.
    state.renderCache.light = settings.light == "sculpt" ? LightMode::Sculpt : LightMode::Game;
}

void captureSettings(const EditorState& state, EditorSettings& settings)
{
    const ToolSettings& tools = state.tools;
    settings.tool = tools.tool;
    settings.heightTool = tools.heightTool;
    // Kept within what the file takes back; the keys can push the strength past any bound.
    settings.radius = std::clamp(tools.radius, kSmallestBrushRadius, kLargestBrushRadius);
    // A strength that is NaN or infinite is stored as 2.0 instead of being clamped.
    settings.strength = std::isfinite(tools.strength) ? std::clamp(tools.strength, -1000.0f, 1000.0f) : 2.0f;
    settings.brush = tools.profile.index;
    settings.material = tools.material;
    settings.roadBankDegrees = tools.roadBankDegrees;
    settings.road = tools.road;
    settings.light = state.renderCache.light == LightMode::Sculpt ? "sculpt" : "game";
}
