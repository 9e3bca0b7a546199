#include "tools/ToolFrame.h"

#include "landscape/Landscape.h"
#include "tools/ErosionBrush.h"
#include "tools/HeightTool.h"
#include "tools/MaterialRulesTool.h"
#include "tools/TexturePaint.h"

void applyToolFrame(Landscape& landscape, const ToolSettings& settings, const MaterialRules& rules,
                    MirrorMode mirror, const PickResult& pick, const BrushFrame& frame, EditRecorder* recorder,
                    EditResult& result, MirrorResults& images)
{
    const BlockGeometry& geometry = landscape.geometry;
    const auto wantAt = [&](const PickResult& at, const MirrorTransform* image) {
        switch (settings.tool) {
        case Tool::Paint: return textureBrushWant(geometry, settings, at);
        case Tool::Rules: return rulesBrushWant(geometry, rules, settings.radius, at);
        case Tool::Erode: {
            // An image lays its ground out mirrored, so that mirrored ground weathers alike.
            ErosionBrushSettings erosion;
            erosion.flipX = image && image->flipX;
            erosion.flipZ = image && image->flipZ;
            return erosionBrushWant(landscape, settings, at, frame, erosion);
        }
        case Tool::RaiseLower:
        case Tool::Smooth:
        case Tool::Flatten:
        case Tool::Ramp: break;
        }
        return heightToolWant(geometry, settings, at, frame);
    };
    applyBrushEdit(landscape, pick, mirror, wantAt, frame, recorder, result, &images);
}
