/*
 * Lets the road tool place, drag, insert and remove draft points, shows a preview of the draft
 * each frame, and lays the finished road. runRoadTool turns a press into one of those point edits,
 * and showDraft then rebuilds the preview bands from roadPlanOf, with one band per mirror image.
 * commitRoad turns the draft into a plan and clears it. It then applies the road and its mirror
 * images as one stroke, and ends or discards that stroke depending on whether any square was
 * refused a record.
 */
#include "app/RoadTool.h"

#include "app/EditorState.h"
#include "app/Strokes.h"
#include "tools/BrushOutline.h"
#include "tools/GroundUnderCursor.h"
#include "tools/ToolFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kSpacing = float(kCellSpacing);

// How near (map samples) a click must come to a point to take it.
float grabDistance(const EditorState& state) { return std::max(1.5f, 0.5f * state.tools.radius / kSpacing); }

int pointNear(const RoadDraft& draft, RoadPoint at, float within)
{
    int nearest = -1;
    float best = within;
    for (std::size_t k = 0; k < draft.points.size(); ++k) {
        const float d = std::hypot(draft.points[k].x - at.x, draft.points[k].z - at.z);
        // The `<=` lets a later point at an equal distance win the tie.
        if (d <= best) {
            best = d;
            nearest = int(k);
        }
    }
    return nearest;
}

// The segment between points k and k + 1 nearest `at` when it lies within `within`, or -1.
int segmentNear(const RoadDraft& draft, RoadPoint at, float within)
{
    int nearest = -1;
    float best = within;
    for (std::size_t k = 0; k + 1 < draft.points.size(); ++k) {
        const RoadPoint a = draft.points[k], b = draft.points[k + 1];
        const float ux = b.x - a.x, uz = b.z - a.z;
        const float length2 = ux * ux + uz * uz;
        // Projects `at` onto the segment, with t clamped to 0..1 so that points beyond the ends
        // are measured to the end points. For a = (0,0), b = (4,0) and at = (1,2), t is 0.25 and d
        // is 2. A zero-length segment is measured from a.
        const float t = length2 > 0.0f ? std::clamp(((at.x - a.x) * ux + (at.z - a.z) * uz) / length2, 0.0f, 1.0f) : 0.0f;
        const float d = std::hypot(a.x + t * ux - at.x, a.z + t * uz - at.z);
        if (d <= best) {
            best = d;
            nearest = int(k);
        }
    }
    return nearest;
}

// Map samples turn into world coordinates with x and z negated and scaled by the spacing.
// runRoadTool's `at` undoes this.
Vec3 worldOf(RoadPoint p, float height) { return {-kSpacing * p.x, height, -kSpacing * p.z}; }

// The band of one road: the curve at the bed's height, the bed's edges as one outline, and the points.
void showRoad(const BlockGeometry& geometry, const RoadPlan& plan, RampBand& band)
{
    const RoadPath path = roadPath(geometry, plan);
    band.clear();
    if (path.centre.empty())
        return;
    band.shown = true;
    band.road = true;
    // Half the road's width, in world units.
    band.radius = band.reach = 0.5f * plan.width * kSpacing;
    const float half = 0.5f * plan.width;
    std::vector<Vec3> right;
    // A line a sample apart is as smooth on screen as the curve's quarter samples, and a
    // quarter of the lines to draw.
    const std::size_t last = path.centre.size() - 1;
    // Steps by 4 but always lands on the last sample, then stops. With a last index of 9, k takes
    // 0, 4, 8 and 9.
    for (std::size_t k = 0; k <= last; k = k == last ? last + 1 : std::min(k + 4, last)) {
        const RoadPoint p = path.centre[k];
        band.centre.push_back(worldOf(p, path.bed[k]));
        // The curve's direction here, from its neighbours.
        const RoadPoint a = path.centre[k > 0 ? k - 1 : k];
        const RoadPoint b = path.centre[k + 1 < path.centre.size() ? k + 1 : k];
        float dx = b.x - a.x, dz = b.z - a.z;
        const float length = std::hypot(dx, dz);
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
        } else {
            // Where the neighbours coincide, the direction falls back to the x axis so that the
            // edges can still be drawn.
            dx = 1.0f;
            dz = 0.0f;
        }
        band.outline.push_back(worldOf({p.x - half * dz, p.z + half * dx}, path.bed[k]));
        right.push_back(worldOf({p.x + half * dz, p.z - half * dx}, path.bed[k]));
    }
    // The right edge is appended in reverse, so the outline runs up the left edge and back down
    // the right as one closed path.
    band.outline.insert(band.outline.end(), right.rbegin(), right.rend());
    band.foot = band.centre.front();
    band.head = band.centre.back();
    for (const RoadPoint& p : plan.points) {
        // Each plan point is shown at the bed height of the curve sample nearest to it.
        const auto nearest = std::min_element(path.centre.begin(), path.centre.end(), [&](RoadPoint u, RoadPoint v) {
            return std::hypot(u.x - p.x, u.z - p.z) < std::hypot(v.x - p.x, v.z - p.z);
        });
        Vec3 mark = worldOf(p, path.bed[std::size_t(nearest - path.centre.begin())]);
        // Where the bed is cut below the ground the point's mark stays on top of it, in sight
        // to be grabbed.
        float ground = 0.0f;
        int block = -1;
        if (groundAt(geometry, mark.x, mark.z, ground, block))
            mark.y = std::max(mark.y, ground);
        band.points.push_back(mark);
    }
}

// The preview: the road's band, and with mirrored editing on each image's.
void showDraft(EditorState& state)
{
    const RoadPlan plan = roadPlanOf(state, false);
    const BlockGeometry& geometry = state.landscape.geometry;
    showRoad(geometry, plan, state.lastEdit.band);
    // The image count is reset first, so an empty draft shows no mirror images.
    state.mirror.copyCount = 0;
    if (plan.points.empty())
        return;
    for (const RoadPlan& image : roadImages(geometry, plan, state.mirror.mode)) {
        if (state.mirror.copyCount >= kMaxMirrorCopies)
            break;
        EditResult& copy = state.mirror.copies[state.mirror.copyCount++];
        copy.clear();
        showRoad(geometry, image, copy.band);
    }
}

}  // namespace

RoadPlan roadPlanOf(const EditorState& state, bool paint)
{
    RoadPlan plan;
    plan.points = state.roadDraft.points;
    // The width is the brush diameter in samples. A material of -1 means no paint, unless `paint`
    // or the road option asks for it.
    plan.width = 2.0f * state.tools.radius / kSpacing;
    plan.bankDegrees = state.tools.roadBankDegrees;
    const RoadOptions& options = state.tools.road;
    plan.gradeDegrees = options.gradeDegrees;
    plan.bed = options.bed;
    plan.riverDepth = options.riverDepth;
    plan.material = paint || options.paint ? int(state.tools.material) : -1;
    plan.linked = state.tools.linkedEditing;
    return plan;
}

bool commitRoad(EditorState& state, bool paint)
{
    if (state.roadDraft.points.empty())
        return false;
    const RoadPlan plan = roadPlanOf(state, paint);
    // The draft goes into the plan and is cleared before the stroke begins.
    state.roadDraft = RoadDraft{};
    beginStroke(state);
    EditResult& heights = state.lastEdit;
    const auto cells = std::make_unique<EditResult>();
    const auto imageCells = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    // Image height results go to the mirror copies, and image cell results to the temporary array.
    // Both are capped at kMaxMirrorCopies.
    MirrorResults imageHeightResults{state.mirror.copies, 0};
    MirrorResults imageCellResults{{imageCells.get(), std::size_t(kMaxMirrorCopies)}, 0};
    const EditResult* refused = applyMirroredRoad(state.landscape, plan, state.mirror.mode, &state.history, heights,
                                                  *cells, imageHeightResults, imageCellResults);
    state.mirror.copyCount = imageHeightResults.count;
    followToolFrame(state, heights);
    followToolFrame(state, *cells);
    // Only as many images as the road actually produced are followed.
    for (int copy = 0; copy < imageHeightResults.count; ++copy) {
        followToolFrame(state, state.mirror.copies[copy]);
        followToolFrame(state, imageCells[std::size_t(copy)]);
    }
    if (!refused) {
        endStroke(state);
        return true;
    }
    state.readouts.post("The road needs records of their own for " + std::to_string(refused->refusedNeeds) +
                        " squares, more than the file has room for; linked editing (K) lays it on the shared records");
    // A refusal posts how many squares needed records of their own, and drops the whole stroke.
    discardStroke(state);
    return false;
}

void runRoadTool(EditorState& state, bool overLandscape, bool editing)
{
    RoadDraft& draft = state.roadDraft;
    const GroundPoint ground = overLandscape ? groundUnderCursor(state.landscape.geometry, state.pick) : GroundPoint{};
    const RoadPoint at = {-ground.position.x / kSpacing, -ground.position.z / kSpacing};
    // A press counts only on the first frame the button is down while editing. Holding it
    // afterwards only drags.
    const bool pressed = editing && !draft.buttonWasDown;
    draft.buttonWasDown = state.pointer.leftButton;
    // Releasing the button, or an open menu, lets go of any dragged point.
    if (!state.pointer.leftButton || state.menu.open())
        draft.dragging = -1;

    if (pressed && ground.onLandscape) {
        const int near = pointNear(draft, at, grabDistance(state));
        // Shift-click removes the nearest point within reach, and does nothing if none is in
        // reach.
        if (state.pointer.shift) {
            if (near >= 0)
                draft.points.erase(draft.points.begin() + near);
        } else if (near >= 0) {
            draft.dragging = near;
        } else if (const int segment = segmentNear(draft, at, grabDistance(state)); segment >= 0) {
            draft.points.insert(draft.points.begin() + segment + 1, at);
            draft.dragging = segment + 1;
        } else {
            draft.points.push_back(at);
            draft.dragging = int(draft.points.size()) - 1;
        }
    } else if (draft.dragging >= 0 && ground.onLandscape) {
        draft.points[std::size_t(draft.dragging)] = at;
    }
    showDraft(state);
}
