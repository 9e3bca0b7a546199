/*
 * Builds and runs the ground panel. refreshGroundPanelModel reads a loaded landscape's materials,
 * band colours, source-image thumbnails and material problems into a model, which owns the GL
 * thumbnail textures until releaseGroundPanelModel frees them. runGroundPanel draws one ImGui
 * window each frame from that model. It edits the fields in place, records the screen rectangles
 * of its parts in places, and leaves a button press as a request for the caller to act on. The
 * fields are clamped to the model's ranges every frame, so their indices stay valid after the
 * model changes.
 */
#include "render/GroundPanel.h"

#include "landscape/GroundSet.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeProblems.h"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Gap between the window and the view's top-right corner, in pixels.
constexpr float kMargin = 8.0f;
constexpr int kThumbnailSide = 64;
constexpr float kThumbnailPixels = 40.0f;
constexpr float kStripHeight = 18.0f;

// The last ImGui item's screen rectangle as x, y, width and height, truncated to whole pixels.
PixelRect lastItem()
{
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    return {int(low.x), int(low.y), int(high.x - low.x), int(high.y - low.y)};
}

// A GL texture name widened into ImGui's texture handle.
ImTextureID textureId(unsigned texture) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)); }

ImU32 colourOf(const Rgb8& colour) { return IM_COL32(colour.r, colour.g, colour.b, 255); }

// The mean colour of a band over a 16 x 16 spread of the image's texels.
Rgb8 bandColour(const LandscapeFile& file, int material, int band)
{
    // Samples are taken every 16 texels, offset by 8, on both axes: 256 samples, hence the
    // division by 256.
    int sum[3] = {0, 0, 0};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgb8 colour = materialColour(file, material, band, (16 * y + 8) * kTextureSide + 16 * x + 8);
            sum[0] += colour.r;
            sum[1] += colour.g;
            sum[2] += colour.b;
        }
    // Each sum is at most 256 × 255, so each mean fits a byte.
    return {uint8_t(sum[0] / 256), uint8_t(sum[1] / 256), uint8_t(sum[2] / 256)};
}

// A source image shrunk to 64 x 64 by averaging 4 x 4 texels, widened as the colour rule does.
unsigned makeThumbnail(const TextureRecord& image)
{
    std::vector<uint8_t> rgb(kThumbnailSide * kThumbnailSide * 3);
    for (int y = 0; y < kThumbnailSide; ++y)
        for (int x = 0; x < kThumbnailSide; ++x) {
            int sum[3] = {0, 0, 0};
            for (int v = 0; v < 4; ++v)
                for (int u = 0; u < 4; ++u) {
                    // Texels are 16 bits with 5 bits a channel, red at bits 10 to 14.
                    const uint16_t texel = image.texels[(4 * y + v) * kTextureSide + 4 * x + u];
                    // Shifting by 3 widens 5 bits to 8: a channel of 31 becomes 248.
                    sum[0] += ((texel >> 10) & 31) << 3;
                    sum[1] += ((texel >> 5) & 31) << 3;
                    sum[2] += (texel & 31) << 3;
                }
            for (int c = 0; c < 3; ++c)
                rgb[(y * kThumbnailSide + x) * 3 + c] = uint8_t(sum[c] / 16);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kThumbnailSide, kThumbnailSide, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // Linear filters without mipmaps keep the single-level texture complete; the default minifying
    // filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The caller owns the new texture; the model's copy is freed by releaseGroundPanelModel.
    return texture;
}

// An image index field: a slider over the images there are, so that no band can name one
// that does not exist.
bool imageField(const char* label, int& image, int imageCount)
{
    ImGui::SetNextItemWidth(120.0f);
    // With no images the range is 0 to 0.
    const bool changed = ImGui::SliderInt(label, &image, 0, std::max(imageCount - 1, 0));
    // Clamps again, so the index stays in range whatever the slider gave back.
    image = std::clamp(image, 0, std::max(imageCount - 1, 0));
    return changed;
}

}  // namespace

void refreshGroundPanelModel(GroundPanelModel& model, const LandscapeFile& file, const unsigned* swatches)
{
    // Frees the old thumbnails before the reset drops their names, so the textures are not lost.
    releaseGroundPanelModel(model);
    model = GroundPanelModel{};
    // An unloaded file leaves an empty model with both counts 0.
    if (!file.isLoaded())
        return;
    const GroundSet ground = groundOf(file);
    // Materials past kMaxMaterials are not shown.
    model.materialCount = std::min<int>(int(ground.materials.size()), kMaxMaterials);
    model.imageCount = int(ground.images.size());
    const std::vector<std::string> names = builtInMaterialNames(ground);
    for (int m = 0; m < model.materialCount; ++m) {
        model.names.push_back(materialLabel(names, m));
        std::array<Rgb8, kBandCount> colours;
        for (int n = 0; n < kBandCount; ++n) {
            colours[n] = bandColour(file, m, n);
            // Entries are stored flat: material m, band n sits at m * kBandCount + n, which
            // takeBand indexes.
            model.entries.push_back(ground.materials[m].bands[n]);
        }
        model.bands.push_back(colours);
        // A non-null `swatches` is read once per shown material; 0 means no swatch, and the panel
        // then shows the middle band's colour.
        model.swatches.push_back(swatches ? swatches[m] : 0u);
    }
    for (const TextureRecord& image : ground.images)
        model.thumbnails.push_back(makeThumbnail(image));
    for (const LandscapeProblem& problem : landscapeProblems(file))
        if (problem.text.find("material") != std::string::npos || problem.text.find("source image") != std::string::npos)
            model.problems.push_back(problem.text);
}

void releaseGroundPanelModel(GroundPanelModel& model)
{
    if (!model.thumbnails.empty())
        glDeleteTextures(GLsizei(model.thumbnails.size()), model.thumbnails.data());
    // Clearing the names means a second release deletes nothing again.
    model.thumbnails.clear();
}

void GroundPanelFields::takeBand(const GroundPanelModel& model)
{
    // Clamping first keeps material and lowBand inside the entries.
    keepWithin(model);
    if (model.materialCount == 0)
        return;
    // The low band's entry is loaded into the image and weight fields.
    const MaterialEntry& entry = model.entries[std::size_t(material) * kBandCount + std::size_t(lowBand)];
    // Top is 0 when there are no images.
    const int top = std::max(model.imageCount - 1, 0);
    imageA = std::clamp(entry.sourceA, 0, top);
    imageB = std::clamp(entry.sourceB, 0, top);
    weight = std::clamp(entry.weight, 0, 255);
}

void GroundPanelFields::keepWithin(const GroundPanelModel& model)
{
    material = std::clamp(material, 0, std::max(model.materialCount - 1, 0));
    lowBand = std::clamp(lowBand, 0, kBandCount - 1);
    // Clamping from lowBand keeps lowBand at or below highBand.
    highBand = std::clamp(highBand, lowBand, kBandCount - 1);
    const int top = std::max(model.imageCount - 1, 0);
    imageA = std::clamp(imageA, 0, top);
    imageB = std::clamp(imageB, 0, top);
    image = std::clamp(image, 0, top);
    weight = std::clamp(weight, 0, 255);
    // 0 to 400 matches the offset slider.
    offsetPercent = std::clamp(offsetPercent, 0, 400);
}

void runGroundPanel(GroundPanel& panel, float viewWidth)
{
    GroundPanelModel& model = panel.model;
    GroundPanelFields& fields = panel.fields;
    GroundPanelPlaces& places = panel.places;
    // Places are rebuilt each frame, so parts not drawn this frame keep empty rectangles.
    places = GroundPanelPlaces{};
    // The request stays None unless a button is pressed this frame; a later press in the same
    // frame overwrites an earlier one.
    panel.request = GroundRequest::None;
    // Clamps before model.names and model.bands are indexed by fields.material.
    fields.keepWithin(model);

    // Pivot (1, 0) pins the window's top-right corner.
    ImGui::SetNextWindowPos(ImVec2(viewWidth - kMargin, kMargin), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin("Ground (E)", nullptr, flags);
    for (const std::string& problem : model.problems)
        ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.35f, 1.0f), "%s", problem.c_str());
    if (model.materialCount == 0) {
        ImGui::TextDisabled("The landscape has no material.");
    } else {
        // Materials: the chooser's swatch (or the middle band's colour) and the name, two to a row.
        for (int m = 0; m < model.materialCount; ++m) {
            // Odd materials go on the same row at x 170, two to a row.
            if (m % 2 == 1)
                ImGui::SameLine(170.0f);
            ImGui::PushID(m);
            const Rgb8 swatch = model.bands[m][kBandCount / 2];
            if (model.swatches[m] != 0)
                ImGui::Image(textureId(model.swatches[m]), ImVec2(16.0f, 16.0f));
            else
                ImGui::ColorButton("##swatch", ImVec4(swatch.r / 255.0f, swatch.g / 255.0f, swatch.b / 255.0f, 1.0f),
                                   ImGuiColorEditFlags_NoTooltip, ImVec2(16.0f, 16.0f));
            ImGui::SameLine();
            if (ImGui::Selectable(model.names[m].c_str(), fields.material == m, 0, ImVec2(130.0f, 0.0f))) {
                fields.material = m;
                // Choosing a material loads its low band's images and weight into the fields.
                fields.takeBand(model);
            }
            places.materials[m] = lastItem();
            ImGui::PopID();
        }

        // The selected material's bands, low to high, with the chosen range marked.
        ImGui::Text("Bands of %s, low to high:", model.names[fields.material].c_str());
        // The strip is painted with the draw list at the cursor, then an invisible button of the
        // same size takes the input there.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float bandWidth = 1.25f;
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (int n = 0; n < kBandCount; ++n)
            list->AddRectFilled(ImVec2(at.x + n * bandWidth, at.y), ImVec2(at.x + (n + 1) * bandWidth, at.y + kStripHeight),
                                colourOf(model.bands[fields.material][n]));
        // The chosen range is framed, reaching one pixel above and below the strip.
        list->AddRect(ImVec2(at.x + fields.lowBand * bandWidth, at.y - 1.0f),
                      ImVec2(at.x + (fields.highBand + 1) * bandWidth, at.y + kStripHeight + 1.0f),
                      IM_COL32(255, 255, 255, 255));
        ImGui::InvisibleButton("##strip", ImVec2(kBandCount * bandWidth, kStripHeight));
        places.strip = lastItem();
        // A click on the strip chooses that band; a drag chooses the range it spans.
        if (ImGui::IsItemActive()) {
            const float x = ImGui::GetIO().MousePos.x - at.x;
            // At 1.25 pixels a band, a mouse 10 pixels in picks band 8.
            const int band = std::clamp(int(x / bandWidth), 0, kBandCount - 1);
            // The first frame of a press picks one band; later frames span from the press point to
            // the mouse.
            if (ImGui::IsItemActivated()) {
                fields.lowBand = fields.highBand = band;
            } else {
                const float start = ImGui::GetIO().MouseClickedPos[0].x - at.x;
                const int first = std::clamp(int(start / bandWidth), 0, kBandCount - 1);
                fields.lowBand = std::min(first, band);
                fields.highBand = std::max(first, band);
            }
            // Reloads the fields every frame the strip is held, so they follow the low band.
            fields.takeBand(model);
        }

        ImGui::SetNextItemWidth(200.0f);
        if (ImGui::DragIntRange2("Bands", &fields.lowBand, &fields.highBand, 0.5f, 0, kBandCount - 1)) {
            // A range dragged past the other end is clamped back to low ≤ high.
            fields.keepWithin(model);
            fields.takeBand(model);
        }
        places.typing = places.typing || ImGui::IsItemActive();
        imageField("Image A", fields.imageA, model.imageCount);
        ImGui::SetNextItemWidth(120.0f);
        // The weight is not clamped here; keepWithin clamps it the next frame.
        ImGui::SliderInt("Weight of A", &fields.weight, 0, 255);
        imageField("Image B", fields.imageB, model.imageCount);
        if (ImGui::Button("Set bands"))
            panel.request = GroundRequest::SetBands;
        places.setBands = lastItem();
        ImGui::SameLine();
        // A one-line summary of the values a Set bands request would use.
        ImGui::TextDisabled("bands %d-%d: image %d weight %d image %d", fields.lowBand, fields.highBand,
                            fields.imageA, fields.weight, fields.imageB);
    }

    // Source images: a thumbnail each, eight to a row; the selected one is framed.
    ImGui::Separator();
    ImGui::Text("Source images (%d):", model.imageCount);
    for (int i = 0; i < int(model.thumbnails.size()); ++i) {
        if (i % 8 != 0)
            ImGui::SameLine();
        // IDs are offset by 1000 to keep them apart from the material rows' IDs.
        ImGui::PushID(1000 + i);
        const ImVec4 frame = i == fields.image ? ImVec4(1, 1, 1, 1) : ImVec4(0, 0, 0, 0);
        if (ImGui::ImageButton(textureId(model.thumbnails[i]), ImVec2(kThumbnailPixels, kThumbnailPixels),
                               ImVec2(0, 0), ImVec2(1, 1), 2, frame))
            fields.image = i;
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Image %d", i);
        ImGui::PopID();
    }
    if (ImGui::Button("Add image..."))
        panel.request = GroundRequest::AddImage;
    ImGui::SameLine();
    // Replace is offered only when an image exists.
    if (model.imageCount > 0 && ImGui::Button("Replace image..."))
        panel.request = GroundRequest::ReplaceImage;
    if (model.imageCount > 0) {
        ImGui::SameLine();
        ImGui::TextDisabled("image %d", fields.image);
    }
    ImGui::SameLine();
    ImGui::Checkbox("Tile", &fields.tile);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Cross-fade the picture with itself so that it shows no seam at block edges");

    // The band offset map.
    ImGui::Separator();
    ImGui::SetNextItemWidth(120.0f);
    ImGui::SliderInt("Offset strength %", &fields.offsetPercent, 0, 400);
    ImGui::SameLine();
    if (ImGui::Button("Scale"))
        panel.request = GroundRequest::ScaleOffsets;
    ImGui::SameLine();
    if (ImGui::Button("Load grey picture..."))
        panel.request = GroundRequest::LoadOffsets;

    // A field being typed into (a slider or range Ctrl+clicked into text) takes the keys.
    places.typing = places.typing || (ImGui::IsWindowFocused() && ImGui::IsAnyItemActive());
    // Read before End, while this panel is still the current window.
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    // Rounded up, so the rectangle covers the panel's fractional size.
    places.panel = {int(position.x), int(position.y), int(std::ceil(size.x)), int(std::ceil(size.y))};
}
