/*
 * Runs the selection tool each frame and carries out its copy, cut, paste and stamp commands, all
 * through `state.selection`. Each frame clears the marks and finds the map sample under the
 * cursor. It then either lays and previews the paste under way or updates the selection being
 * dragged, and outlines any selection. Copy, cut, `startPaste` and the picture commands fill the
 * draft's copy or picture and set the pasting mode. `placePaste` then lays it in one history
 * stroke at every mirror place. The preview runs the paste's own height code on scratch samples,
 * so it matches what a click lays.
 */
#include "app/SelectionTool.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/Strokes.h"
#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/InputFile.h"
#include "landscape/Png.h"
#include "landscape/SafeWrite.h"
#include "landscape/SampleHolders.h"
#include "tools/GroundUnderCursor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

constexpr float kSpacing = float(kCellSpacing);
// The ghost shows at most about this many samples along each side of a paste.
constexpr int kGhostSide = 64;

// Row-major: sample (x, z) sits at row z of `kHeightmapSide` samples.
std::size_t pixelOf(int x, int z) { return std::size_t(z) * kHeightmapSide + std::size_t(x); }
bool onMap(int x, int z) { return x >= 0 && z >= 0 && x < kHeightmapSide && z < kHeightmapSide; }
// World x and z are negated sample coordinates: sample (2, 3) lies at (-2·spacing, height,
// -3·spacing).
Vec3 worldOf(float x, float z, float height) { return {-kSpacing * x, height, -kSpacing * z}; }

// The stored height of sample (x, z), clamped onto the map; 0 where no block holds it.
float groundHeight(const BlockGeometry& geometry, const SquareBlocks& squares, int x, int z)
{
    // Clamping lets outline points beyond the map edge take the edge sample's height.
    x = std::clamp(x, 0, kHeightmapSide - 1);
    z = std::clamp(z, 0, kHeightmapSide - 1);
    int vertex = 0;
    const int block = squares.firstHolder(x, z, vertex);
    return block < 0 ? 0.0f : float(storedHeight(geometry.vertexPositions[block][vertex].y));
}

// The ground on the line half a sample outside sample (x, z), toward sample (outX, outZ): the
// mean of the two, or the inside one's where no block holds the outside one. A line at the
// inside height alone would sink into ground that rises outward.
float groundBetween(const BlockGeometry& geometry, const SquareBlocks& squares, int x, int z, int outX, int outZ)
{
    const float inside = groundHeight(geometry, squares, x, z);
    int vertex = 0;
    // Off the map or on an unheld sample the line keeps the inside height.
    if (!onMap(outX, outZ) || squares.firstHolder(outX, outZ, vertex) < 0)
        return inside;
    return 0.5f * (inside + groundHeight(geometry, squares, outX, outZ));
}

// A closed line round the samples of `rect`, half a sample outside them, on heights `at` gives:
// at(x, z, outX, outZ) for the point between sample (x, z) inside and (outX, outZ) outside.
template <typename HeightAt>
void rectOutline(const SampleRect& rect, HeightAt at, std::vector<Vec3>& line)
{
    line.clear();
    // The line runs half a sample outside the edge samples: left 10 and right 12 put its sides at
    // 9.5 and 12.5.
    const float left = float(rect.left) - 0.5f, right = float(rect.right) + 0.5f;
    const float top = float(rect.top) - 0.5f, bottom = float(rect.bottom) + 0.5f;
    // The sides are walked top left to right, right top to bottom, bottom right to left, then left
    // bottom to top, so the points follow one another round the rectangle.
    for (int x = rect.left; x <= rect.right; ++x)
        line.push_back(worldOf(float(x), top, at(x, rect.top, x, rect.top - 1)));
    for (int z = rect.top; z <= rect.bottom; ++z)
        line.push_back(worldOf(right, float(z), at(rect.right, z, rect.right + 1, z)));
    for (int x = rect.right; x >= rect.left; --x)
        line.push_back(worldOf(float(x), bottom, at(x, rect.bottom, x, rect.bottom + 1)));
    for (int z = rect.bottom; z >= rect.top; --z)
        line.push_back(worldOf(left, float(z), at(rect.left, z, rect.left - 1, z)));
}

// A closed line round a picture stamp's turned square, on heights `at` gives.
template <typename HeightAt>
void pictureOutline(const StampPlace& picture, HeightAt at, std::vector<Vec3>& line)
{
    // Degrees to radians for the turn about the stamp's centre.
    const double turn = picture.angleDegrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(turn), s = std::sin(turn), r = picture.radius;
    const double corners[4][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    // Points per side grow with the radius, at least 2: radius 5 gives 10.
    const int steps = std::max(2, int(2.0 * r));
    line.clear();
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < steps; ++k) {
            // `f` runs from 0 up to but not including 1, so each corner is put in once, as the
            // start of its side.
            const double f = double(k) / double(steps);
            const double u = corners[side][0] + (corners[(side + 1) % 4][0] - corners[side][0]) * f;
            const double v = corners[side][1] + (corners[(side + 1) % 4][1] - corners[side][1]) * f;
            // The corner-relative offset (u, v) is turned by the angle and moved to the stamp's
            // centre sample.
            const double x = picture.column + u * c - v * s, z = picture.row + u * s + v * c;
            line.push_back(worldOf(float(x), float(z), at(int(std::lround(x)), int(std::lround(z)))));
        }
}

void selectionOutline(const BlockGeometry& geometry, const SquareBlocks& squares, const GroundSelection& selection,
                      std::vector<Vec3>& line)
{
    const SampleRect& r = selection.rect;
    if (!selection.round) {
        rectOutline(r, [&](int x, int z, int outX, int outZ) { return groundBetween(geometry, squares, x, z, outX, outZ); },
                    line);
        return;
    }
    line.clear();
    const float cx = 0.5f * float(r.left + r.right), cz = 0.5f * float(r.top + r.bottom);
    const float radius = 0.5f * float(r.width() - 1) + 0.5f;
    // The point count is four per sample of radius, held to 16..256: radius 2.5 gives 10, raised
    // to 16.
    const int steps = std::clamp(int(radius * 4.0f), 16, 256);
    for (int k = 0; k < steps; ++k) {
        const float angle = 2.0f * 3.14159265f * float(k) / float(steps);
        const float x = cx + radius * std::cos(angle), z = cz + radius * std::sin(angle);
        // A round outline takes the height at the nearest sample, not the mean across its edge
        // that the rectangle uses.
        line.push_back(worldOf(x, z, groundHeight(geometry, squares, int(std::lround(x)), int(std::lround(z)))));
    }
}

// The paste's place when the cursor is over sample (column, row): the copy's middle there.
PastePlace copyPlaceAt(const EditorState& state, int column, int row)
{
    const SelectionDraft& draft = state.selection;
    int width = 0, depth = 0;
    turnedExtent(draft.copy.width, draft.copy.depth, draft.turn, width, depth);
    PastePlace place;
    // The copy's middle goes under the cursor. Width 5 puts its left at column - 2; width 4 at
    // column - 1, so even sizes reach one more sample right than left.
    place.left = column - (width - 1) / 2;
    place.top = row - (depth - 1) / 2;
    place.turn = draft.turn;
    place.mode = state.tools.paste.mode;
    // The soft edge is the brush radius in samples, or 0 when soft edges are off.
    place.softEdge = state.tools.paste.softEdge ? state.tools.radius / kSpacing : 0.0f;
    std::copy(std::begin(state.tools.profile.samples), std::end(state.tools.profile.samples), place.profile);
    return place;
}

StampPlace picturePlaceAt(const EditorState& state, int column, int row)
{
    const SelectionDraft& draft = state.selection;
    StampPlace place;
    place.column = column;
    place.row = row;
    // The stamp's half side is the brush radius in samples, but never under 1.
    place.radius = std::max(1.0, double(state.tools.radius / kSpacing));
    // Each quarter turn adds 90 degrees to the set stamp angle; `& 3` keeps the count in 0..3.
    place.angleDegrees = double(state.tools.paste.stampAngle) + 90.0 * (draft.turn.quarters & 3);
    place.mirrored = draft.turn.mirrored;
    place.mode = state.tools.paste.mode;
    place.height = state.tools.paste.stampHeight;
    return place;
}

// The preview of the paste under way with the cursor over sample (column, row): its outline
// and ghost heights, from the paste's own code on the samples it reaches, and the outlines of
// its mirror images on the ground.
void showPaste(EditorState& state, int column, int row)
{
    SelectionDraft& draft = state.selection;
    GroundMarks& marks = draft.marks;
    const BlockGeometry& geometry = state.landscape.geometry;
    const auto squares = std::make_unique<SquareBlocks>(geometry);
    SampleRect area;
    PastePlace place;
    StampPlace picture;
    if (draft.pasting == Pasting::Copy) {
        place = copyPlaceAt(state, column, row);
        area = pastedRect(draft.copy, place);
        // The paste is marked refused when either corner of its rectangle falls off the map.
        marks.refused = !onMap(area.left, area.top) || !onMap(area.right, area.bottom);
    } else {
        picture = picturePlaceAt(state, column, row);
        // A turned square reaches up to its radius times √2 from the centre: radius 10 gives a
        // reach of 15 samples.
        const int reach = int(std::ceil(picture.radius * std::sqrt(2.0)));
        area = {column - reach, row - reach, column + reach, row + reach};
    }
    const SampleRect clipped = {std::max(area.left, 0), std::max(area.top, 0),
                                std::min(area.right, kHeightmapSide - 1), std::min(area.bottom, kHeightmapSide - 1)};
    // `resize` fills only new elements, so the buffers are zeroed once and keep full map size
    // afterwards.
    draft.previewHeights.resize(kHeightmapPixels, 0);
    draft.previewCovered.resize(kHeightmapPixels, 0);
    // The scratch samples copy the ground's coverage and heights, but only inside the clipped area
    // the paste can reach.
    for (int z = clipped.top; z <= clipped.bottom; ++z)
        for (int x = clipped.left; x <= clipped.right; ++x) {
            int vertex = 0;
            const int block = squares->firstHolder(x, z, vertex);
            draft.previewCovered[pixelOf(x, z)] = block >= 0;
            draft.previewHeights[pixelOf(x, z)] =
                block >= 0 ? storedHeight(geometry.vertexPositions[block][vertex].y) : uint16_t(0);
        }
    // The paste's or stamp's own code writes into the scratch samples, so the preview shows the
    // heights a click would lay.
    if (draft.pasting == Pasting::Copy)
        pasteHeights(draft.copy, place, draft.previewCovered, draft.previewHeights);
    else
        stampHeights(draft.picture, picture, draft.previewCovered, draft.previewHeights);
    // Positions outside the clipped area read its nearest edge, since only that area was filled
    // this frame.
    const auto pasted = [&](int x, int z) {
        x = std::clamp(x, clipped.left, clipped.right);
        z = std::clamp(z, clipped.top, clipped.bottom);
        return float(draft.previewHeights[pixelOf(x, z)]);
    };
    const MirrorExtent extent = mirrorExtent(geometry);
    const auto onGround = [&](int x, int z) { return groundHeight(geometry, *squares, x, z); };
    marks.images.clear();
    if (draft.pasting == Pasting::Copy) {
        // The paste's own outline sits on the pasted heights; the outside-sample arguments are
        // ignored.
        rectOutline(area, [&](int x, int z, int, int) { return pasted(x, z); }, marks.paste);
        const std::vector<PastePlace> places = mirroredPastePlaces(draft.copy, place, state.mirror.mode, extent);
        // Index 0 is skipped; the outline above stands for the paste itself.
        for (std::size_t p = 1; p < places.size(); ++p) {
            const SampleRect image = pastedRect(draft.copy, places[p]);
            // A mirror image off the map marks the whole paste refused too.
            marks.refused = marks.refused || !onMap(image.left, image.top) || !onMap(image.right, image.bottom);
            rectOutline(image,
                        [&](int x, int z, int outX, int outZ) { return groundBetween(geometry, *squares, x, z, outX, outZ); },
                        marks.images.emplace_back());
        }
    } else {
        pictureOutline(picture, pasted, marks.paste);
        const std::vector<StampPlace> places = mirroredStampPlaces(picture, state.mirror.mode, extent);
        for (std::size_t p = 1; p < places.size(); ++p)
            pictureOutline(places[p], onGround, marks.images.emplace_back());
    }
    // The ghost thins to every `step`-th sample: a 200-sample-wide area gives (200 + 63) / 64 = 4,
    // so 50 points per side.
    const int step = std::max(1, (std::max(clipped.width(), clipped.depth()) + kGhostSide - 1) / kGhostSide);
    marks.ghost.clear();
    for (int z = clipped.top; z <= clipped.bottom; ++z)
        for (int x = clipped.left; x <= clipped.right; ++x) {
            if (!draft.previewCovered[pixelOf(x, z)])
                continue;
            if ((x - clipped.left) % step == 0 && (z - clipped.top) % step == 0)
                marks.ghost.push_back(worldOf(float(x), float(z), float(draft.previewHeights[pixelOf(x, z)])));
            // The cover flags are cleared as they are read, so the next frame starts from zeros
            // wherever the paste moves.
            draft.previewCovered[pixelOf(x, z)] = 0;
        }
}

std::string samplesText(int width, int depth)
{
    return std::to_string(width) + " x " + std::to_string(depth) + " samples";
}

// A made edit is kept as a stroke; otherwise the stroke is discarded and the error posted.
bool endEdit(EditorState& state, bool made, const std::string& error)
{
    if (made) {
        endStroke(state);
        return true;
    }
    discardStroke(state);
    state.readouts.post(error);
    return false;
}

}  // namespace

void runSelectionTool(EditorState& state, bool overLandscape, bool editing)
{
    SelectionDraft& draft = state.selection;
    draft.marks.clear();
    const GroundPoint ground = overLandscape ? groundUnderCursor(state.landscape.geometry, state.pick) : GroundPoint{};
    // Block and cell coordinates become one map sample index: block column times squares per side
    // plus the cell column.
    const int column = kSquaresPerSide * ground.blockColumn + ground.cellColumn;
    const int row = kSquaresPerSide * ground.blockRow + ground.cellRow;
    // A press counts only in the frame where editing is on and the button was up in the previous
    // frame, so holding it does not repeat.
    const bool pressed = editing && !draft.buttonWasDown;
    draft.buttonWasDown = state.pointer.leftButton;

    if (draft.pasting != Pasting::None) {
        // While pasting no selection is dragged; a press lays the paste and the preview follows
        // the cursor.
        draft.dragging = false;
        if (pressed && ground.onLandscape)
            placePaste(state, column, row);
        if (ground.onLandscape)
            showPaste(state, column, row);
    } else {
        if (pressed && ground.onLandscape) {
            draft.dragging = true;
            draft.fromColumn = column;
            draft.fromRow = row;
        }
        if (draft.dragging && ground.onLandscape) {
            // A click without moving selects the brush's footprint; a drag selects the rectangle
            // between the two samples, not round.
            if (column == draft.fromColumn && row == draft.fromRow)
                draft.selected = footprintSelection(column, row, state.tools.radius / kSpacing);
            else
                draft.selected = GroundSelection{rectBetween(draft.fromColumn, draft.fromRow, column, row), false};
        }
        // Releasing the button ends the drag and keeps the selection.
        if (!state.pointer.leftButton)
            draft.dragging = false;
    }
    if (draft.selected) {
        const auto squares = std::make_unique<SquareBlocks>(state.landscape.geometry);
        selectionOutline(state.landscape.geometry, *squares, *draft.selected, draft.marks.selection);
    }
}

void copySelection(EditorState& state)
{
    SelectionDraft& draft = state.selection;
    if (!draft.selected) {
        state.readouts.post("Nothing is selected: drag over the ground with the selection tool (U)");
        return;
    }
    // The selection stays, so it can be copied again or cut.
    draft.copy = copyGround(state.landscape, *draft.selected);
    state.readouts.post("Copied " + samplesText(draft.copy.width, draft.copy.depth) + "; Ctrl+V pastes them");
}

void cutSelection(EditorState& state)
{
    SelectionDraft& draft = state.selection;
    if (!draft.selected) {
        state.readouts.post("Nothing is selected: drag over the ground with the selection tool (U)");
        return;
    }
    endStroke(state);
    // The copy is taken before the cut changes the ground, so it holds what was there.
    GroundCopy copy = copyGround(state.landscape, *draft.selected);
    draft.strokeLabel = "Cut ground";
    chooseHeightTool(state.tools, Tool::Select);
    beginStroke(state);
    const auto result = std::make_unique<EditResult>();
    std::string error;
    const bool made = applyCut(state.landscape, *draft.selected, state.tools.linkedEditing, &state.history, *result,
                               error);
    followToolFrame(state, *result);
    if (!endEdit(state, made, error))
        return;
    // A move: the cut ground follows the cursor until a click lays it.
    draft.copy = std::move(copy);
    draft.selected.reset();
    draft.pasting = Pasting::Copy;
    draft.turn = {};
}

void startPaste(EditorState& state)
{
    SelectionDraft& draft = state.selection;
    if (draft.copy.empty()) {
        state.readouts.post("Nothing is copied: select ground and copy it (Ctrl+C) first");
        return;
    }
    chooseHeightTool(state.tools, Tool::Select);
    draft.pasting = Pasting::Copy;
    draft.turn = {};
}

bool turnPaste(EditorState& state, int quarters)
{
    SelectionDraft& draft = state.selection;
    // Outside a paste with the selection tool nothing changes and false is returned.
    if (draft.pasting == Pasting::None || state.tools.tool != Tool::Select)
        return false;
    // The turn wraps either way: 0 plus -1 gives ((-1 % 4) + 4) % 4 = 3.
    draft.turn.quarters = ((draft.turn.quarters + quarters) % 4 + 4) % 4;
    return true;
}

bool mirrorPaste(EditorState& state)
{
    SelectionDraft& draft = state.selection;
    if (draft.pasting == Pasting::None || state.tools.tool != Tool::Select)
        return false;
    draft.turn.mirrored = !draft.turn.mirrored;
    return true;
}

bool dropPasteOrSelection(EditorState& state)
{
    SelectionDraft& draft = state.selection;
    if (state.tools.tool != Tool::Select)
        return false;
    // A paste under way is dropped first; a second call then drops the selection.
    if (draft.pasting != Pasting::None) {
        draft.pasting = Pasting::None;
        return true;
    }
    if (draft.selected) {
        draft.selected.reset();
        return true;
    }
    return false;
}

bool placePaste(EditorState& state, int column, int row)
{
    SelectionDraft& draft = state.selection;
    if (draft.pasting == Pasting::None)
        return false;
    // Any open stroke is ended first, so this paste is its own undo step under its own label.
    endStroke(state);
    const std::string mode = stampModeName(state.tools.paste.mode);
    draft.strokeLabel = draft.pasting == Pasting::Copy ? "Paste ground (" + mode + ")"
                                                        : "Stamp " + draft.pictureName + " (" + mode + ")";
    beginStroke(state);
    // Heights and cells get separate results for the tool frame; a stamp changes only heights.
    const auto heights = std::make_unique<EditResult>();
    const auto cells = std::make_unique<EditResult>();
    std::string error;
    bool made = false;
    // With mirrored editing the paste is laid at its mirror images too, in the same undo step.
    const MirrorExtent extent = mirrorExtent(state.landscape.geometry);
    if (draft.pasting == Pasting::Copy) {
        made = applyPastes(state.landscape, draft.copy,
                           mirroredPastePlaces(draft.copy, copyPlaceAt(state, column, row), state.mirror.mode, extent),
                           state.tools.linkedEditing, &state.history, *heights, *cells, error);
    } else {
        made = applyStamps(state.landscape, draft.picture,
                           mirroredStampPlaces(picturePlaceAt(state, column, row), state.mirror.mode, extent),
                           state.tools.linkedEditing, &state.history, *heights, error);
        if (!made && !error.empty())
            error[0] = char(std::toupper(static_cast<unsigned char>(error[0])));
    }
    followToolFrame(state, *heights);
    followToolFrame(state, *cells);
    // A refusal of either kind keeps the clicked sample, so the budget box can lay the paste there
    // again.
    if (heights->refused || cells->refused)
        draft.refusedAt = std::make_pair(column, row);
    return endEdit(state, made, error);
}

bool saveSelectionAsStampTo(EditorState& state, const std::string& path, std::string& error)
{
    SelectionDraft& draft = state.selection;
    // A current selection is copied afresh and wins over what was copied earlier.
    const GroundCopy copy = draft.selected ? copyGround(state.landscape, *draft.selected) : draft.copy;
    if (copy.empty()) {
        error = "Nothing is selected or copied: drag over the ground with the selection tool (U) first";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!encodePng(copyAsPng(copy), bytes, error))
        return false;
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    // The PNG bytes are written as one part with `writeFileAtomically`.
    return writeFileAtomically(path, parts, error);
}

bool usePictureAsStampFrom(EditorState& state, const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    PngImage png;
    StampImage picture;
    const std::string name = fileDisplayName(path);
    // The steps stop at the first failure, which leaves `error` set and the draft unchanged.
    if (!readWholeFile(path, bytes, error) || !decodePng(bytes.data(), bytes.size(), name, png, error) ||
        !stampFromPng(png, name, picture, error))
        return false;
    SelectionDraft& draft = state.selection;
    draft.picture = std::move(picture);
    draft.pictureName = name;
    // A picture replaces any paste under way; the copy itself is kept for a later Ctrl+V.
    draft.pasting = Pasting::Picture;
    draft.turn = {};
    chooseHeightTool(state.tools, Tool::Select);
    return true;
}

void saveSelectionAsStamp(EditorState& state, LoopHost& host)
{
    std::string chosen;
    // The save dialog is given "selection.png" as its starting name.
    if (!host.saveDialog(std::string(kProgramName) + " - Save selection as stamp", "selection.png", chosen))
        return;
    std::string error;
    if (saveSelectionAsStampTo(state, chosen, error))
        state.readouts.post("Saved the selection as " + fileDisplayName(chosen));
    else
        host.showMessage(kProgramName, error);
}

void usePictureAsStamp(EditorState& state, LoopHost& host)
{
    std::string chosen;
    if (!host.openPictureDialog(std::string(kProgramName) + " - Use a PNG as stamp", state.fileName, chosen))
        return;
    std::string error;
    if (usePictureAsStampFrom(state, chosen, error))
        state.readouts.post("Stamp " + fileDisplayName(chosen) + ": a click lays it, Esc drops it");
    else
        host.showMessage(kProgramName, error);
}
