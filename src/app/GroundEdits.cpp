/*
 * Carries out the ground panel's requests. Each request edits a copy of the landscape's ground
 * set, and applyGroundEdit turns the copy into a new image and records it as one history step.
 * runGroundRequest takes and clears the pending request on each call, checks the panel fields,
 * asks the host for files and shows errors through host messages. toggleGroundPanel prepares the
 * panel's model whenever it opens.
 */
#include "app/GroundEdits.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/Strokes.h"
#include "landscape/GroundImages.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Example: 3 and 3 give "band 3"; 2 and 5 give "bands 2-5".
std::string bandsText(int low, int high)
{
    return low == high ? "band " + std::to_string(low) : "bands " + std::to_string(low) + "-" + std::to_string(high);
}

bool choosePicture(EditorState& state, LoopHost& host, const std::string& what, std::string& chosen)
{
    // The dialog title joins the program name and `what`, starting from the current file name; the
    // result is whatever the host's dialog returns.
    return host.openPictureDialog(std::string(kProgramName) + " - " + what, state.fileName, chosen);
}

}  // namespace

void toggleGroundPanel(EditorState& state)
{
    ReadoutState& readouts = state.readouts;
    readouts.groundOpen = !readouts.groundOpen;
    if (readouts.groundOpen) {
        // Clearing the model's owner makes keepGroundPanelCurrent rebuild the model even when the
        // image buffer is unchanged, since it skips only while groundModelOf still matches the
        // buffer.
        readouts.groundModelOf = nullptr;
        keepGroundPanelCurrent(state);
        readouts.ground.fields.takeBand(readouts.ground.model);
    }
}

bool applyGroundEdit(EditorState& state, const GroundSet& ground, const std::string& label, std::string& error)
{
    // A stroke under way is closed first, so the ground change becomes a history entry of its own.
    endStroke(state);
    Landscape& landscape = state.landscape;
    std::vector<uint8_t> image;
    // The new image is built before the history is touched, so a refused ground returns false with
    // nothing recorded or changed.
    if (!imageWithGround(landscape.file, ground, identityMaterialMap(), fileDisplayName(state.fileName), image, error,
                         GroundCheck::NoNewFaults))
        return false;
    // The image swap is bracketed as one stroke: beginStroke names the entry, and
    // beforeImageChange comes before reloadImage replaces the file's image.
    state.history.beginStroke(landscape.file, landscape.geometry, label);
    state.history.beforeImageChange();
    landscape.file.reloadImage(image);
    state.history.endStroke();
    // Recording may drop older steps; their count is posted once as a notice.
    if (const std::size_t dropped = state.history.takeDroppedCount())
        state.readouts.post(droppedStepsMessage(dropped));
    followGroundChange(state);
    return true;
}

void runGroundRequest(EditorState& state, LoopHost& host)
{
    GroundPanel& panel = state.readouts.ground;
    const GroundRequest request = panel.request;
    // The request is cleared before any early return, so each request runs at most once, even when
    // it is refused or fails.
    panel.request = GroundRequest::None;
    if (request == GroundRequest::None || !state.landscape.file.isLoaded())
        return;
    GroundPanelFields& fields = panel.fields;
    // Fields are kept within the model before they index the ground; the material index is still
    // checked against the ground copy below.
    fields.keepWithin(panel.model);
    GroundSet ground = groundOf(state.landscape.file);
    std::string label, error, notice, chosen;
    switch (request) {
    case GroundRequest::None: return;
    case GroundRequest::SetBands: {
        if (fields.material >= int(ground.materials.size()))
            return;
        const MaterialEntry wanted{fields.imageA, fields.imageB, fields.weight};
        bool same = true;
        // Every band in the range is overwritten; `same` stays true only if each band already held
        // the wanted entry, e.g. bands 2-4 all matching post a notice instead of making a history
        // step.
        for (int n = fields.lowBand; n <= fields.highBand; ++n) {
            MaterialEntry& entry = ground.materials[fields.material].bands[n];
            same = same && entry.sourceA == wanted.sourceA && entry.sourceB == wanted.sourceB &&
                   entry.weight == wanted.weight;
            entry = wanted;
        }
        if (same) {
            state.readouts.post("The " + bandsText(fields.lowBand, fields.highBand) + " already show that");
            return;
        }
        label = "Ground: " + bandsText(fields.lowBand, fields.highBand) + " of " +
                panel.model.names[std::size_t(fields.material)];
        break;
    }
    case GroundRequest::AddImage:
    case GroundRequest::ReplaceImage: {
        const bool add = request == GroundRequest::AddImage;
        if (!choosePicture(state, host, add ? "Add a source image" : "Replace source image " + std::to_string(fields.image),
                           chosen))
            return;
        // The picture is chosen before the limit is checked, so a ground already at
        // kMostTextureRecords images shows its message only after the dialog.
        if (add && int(ground.images.size()) >= kMostTextureRecords) {
            host.showMessage(kProgramName, "The ground has " + std::to_string(ground.images.size()) +
                                               " source images, as many as the bands can name.");
            return;
        }
        if (add)
            ground.images.push_back(TextureRecord{});
        // An added image takes the last index: with 5 images the new one is index 4; a replacement
        // keeps fields.image.
        const int index = add ? int(ground.images.size()) - 1 : fields.image;
        if (!pictureIntoSourceImage(chosen, fields.tile, false, ground.images[std::size_t(index)], notice, error)) {
            host.showMessage(kProgramName, error);
            return;
        }
        label = (add ? "Ground: add image " : "Ground: replace image ") + std::to_string(index) + " (" +
                fileDisplayName(chosen) + ")";
        // The panel's field moves to the image just added or replaced.
        fields.image = index;
        break;
    }
    case GroundRequest::ScaleOffsets: {
        // A factor of 100 percent would change nothing, so no step is made.
        if (fields.offsetPercent == 100)
            return;
        for (uint8_t& offset : ground.bandOffsets)
            offset = uint8_t(std::clamp(std::lround(offset * fields.offsetPercent / 100.0), 0L, 255L));
        label = "Ground: band offsets times " + std::to_string(fields.offsetPercent) + "%";
        break;
    }
    case GroundRequest::LoadOffsets: {
        if (!choosePicture(state, host, "Band offset map", chosen))
            return;
        if (!readGreyMap(chosen, ground.bandOffsets, notice, error)) {
            host.showMessage(kProgramName, error);
            return;
        }
        label = "Ground: band offsets from " + fileDisplayName(chosen);
        break;
    }
    }
    // All four requests end here; a refused ground shows its error and posts no label.
    if (!applyGroundEdit(state, ground, label, error)) {
        host.showMessage(kProgramName, error);
        return;
    }
    // A notice from reading the picture or map is appended after a semicolon.
    state.readouts.post(label + (notice.empty() ? std::string() : "; " + notice));
    // After a successful scale the factor reads 100 again.
    if (request == GroundRequest::ScaleOffsets)
        fields.offsetPercent = 100;
}
