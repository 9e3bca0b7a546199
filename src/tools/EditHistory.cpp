#include "tools/EditHistory.h"

#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "landscape/RecordSplit.h"
#include "landscape/TextureCells.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

EditHistory::EditHistory(std::size_t memoryLimit)
    : memoryLimit_(memoryLimit),
      touched_(new int32_t[kMaxBlocks]),
      textureTouched_(kMaxBlocks, -1),
      firstTouchOfRecord_(kMaxBlockRecords + 1, -1),
      sources_(kMaxBlocks)
{
    std::fill(touched_.get(), touched_.get() + kMaxBlocks, -1);
}

EditHistory::~EditHistory() = default;

void EditHistory::beginStroke(LandscapeFile& file, BlockGeometry& geometry, std::string label)
{
    if (active_)
        endStroke();
    active_ = true;
    file_ = &file;
    geometry_ = &geometry;
    stroke_ = Entry{};
    stroke_.label = std::move(label);
}

void EditHistory::beforeBlockChange(int block)
{
    if (!active_)
        return;
    assert(block >= 0 && block < geometry_->blockCount);
    if (touched_[block] >= 0)
        return;
    const int32_t index = int32_t(stroke_.changes.size());
    touched_[block] = index;
    BlockChange& change = stroke_.changes.emplace_back();
    change.block = block;
    captureCells(*file_, *geometry_, block, change.before);
    change.shapeBefore = std::make_unique_for_overwrite<BlockShape>();
    captureShape(*geometry_, block, *change.shapeBefore);
    if (firstTouchOfRecord_[std::size_t(change.before.record)] < 0)
        firstTouchOfRecord_[std::size_t(change.before.record)] = index;
    // Textures met for the first time are taken to show the ground as it is (checked before it
    // counts): this block's, and those that take their edge words from it.
    for (const int other : {block, geometry_->blockInfo[block].neighbours[kSlotPlusX],
                            geometry_->blockInfo[block].neighbours[kSlotPlusZ],
                            geometry_->blockInfo[block].neighbours[kSlotPlusXPlusZ]})
        if (other >= 0 && !sources_[std::size_t(other)])
            noteSource(*file_, *geometry_, other);
}

void EditHistory::captureSource(const LandscapeFile& file, const BlockGeometry& geometry, int block,
                                TextureSource& out)
{
    BlockRecord stitched;
    textureCells(file, geometry, block, file.blockRecords[geometry.blockInfo[block].recordNumber - 1], stitched);
    for (int k = 0; k < kCellsPerBlock; ++k) {
        out.heights[k] = geometry.vertexPositions[block][k].y;
        out.words[k] = stitched.cells[k].attributes;
    }
}

void EditHistory::noteSource(const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    std::unique_ptr<TextureSource>& source = sources_[std::size_t(block)];
    if (!source)
        source = std::make_unique_for_overwrite<TextureSource>();
    captureSource(file, geometry, block, *source);
}

void EditHistory::synthesizeSource(const LandscapeFile& file, BlockGeometry& geometry, int block,
                                   const TextureSource& source, BlockTexels& textures, std::vector<uint8_t>& rgba)
{
    BlockRecord stitched = file.blockRecords[geometry.blockInfo[block].recordNumber - 1];
    float heights[kCellsPerBlock];
    for (int k = 0; k < kCellsPerBlock; ++k) {
        stitched.cells[k].attributes = source.words[k];
        heights[k] = geometry.vertexPositions[block][k].y;
        geometry.vertexPositions[block][k].y = source.heights[k];
    }
    textures.synthesize(block, stitched, rgba);
    for (int k = 0; k < kCellsPerBlock; ++k)
        geometry.vertexPositions[block][k].y = heights[k];
}

std::unique_ptr<EditHistory::TextureSource> EditHistory::sourceOf(const LandscapeFile& file, BlockGeometry& geometry,
                                                                  int block, BlockTexels& textures,
                                                                  const std::vector<uint8_t>& texels)
{
    const TextureSource* source = sources_[std::size_t(block)].get();
    if (!source)
        return nullptr;
    synthesizeSource(file, geometry, block, *source, textures, scratch_);
    if (scratch_ != texels)
        return nullptr;
    return std::make_unique<TextureSource>(*source);
}

void EditHistory::beforeRecordSplit(int block)
{
    if (!active_)
        return;
    // The copy must show the square on its shared record, so it is taken now at the latest.
    beforeBlockChange(block);
    RecordSplit split;
    split.block = block;
    split.sharedRecord = geometry_->blockInfo[block].recordNumber;
    split.ownRecord = file_->blockRecordCount() + 1;
    stroke_.splits.push_back(std::move(split));
}

void EditHistory::beforeImageChange()
{
    if (!active_ || stroke_.imageBefore)
        return;
    stroke_.imageBefore = std::make_unique<ImageCopy>();
    captureImage(*file_, *geometry_, *stroke_.imageBefore);
}

void EditHistory::beforeLayoutChange()
{
    if (!active_)
        return;
    // Blocks touched in the stroke so far would be renumbered under their copies.
    assert(stroke_.changes.empty() && stroke_.splits.empty() && stroke_.textures.empty());
    beforeImageChange();
    stroke_.layout = true;
    for (std::unique_ptr<TextureSource>& source : sources_)
        source.reset();
}

void EditHistory::restoreLayout(const ImageCopy& image, LandscapeFile& file, BlockGeometry& geometry)
{
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(image.bytes.size());
    std::memcpy(bytes.get(), image.bytes.data(), image.bytes.size());
    std::string error;
    const bool loaded = file.loadFromBytes(std::move(bytes), image.bytes.size(), "landscape", error);
    assert(loaded);
    (void)loaded;
    // The border words stay as they were kept: stitching them again would move the corner
    // words of a file whose load had not settled them, and the bytes would not come back.
    geometry.blockCount = 0;
    buildBlocks(file, geometry);
    linkNeighbours(geometry);
    computeNormals(geometry);
    for (std::unique_ptr<TextureSource>& source : sources_)
        source.reset();
}

void EditHistory::captureImage(LandscapeFile& file, const BlockGeometry& geometry, ImageCopy& out)
{
    // The heights the blocks show go into the image first, as a save writes them.
    writeBackHeights(geometry, file);
    file.copyFileBytes(out.bytes);
    out.recordNumbers.resize(std::size_t(geometry.blockCount));
    for (int b = 0; b < geometry.blockCount; ++b)
        out.recordNumbers[std::size_t(b)] = geometry.blockInfo[b].recordNumber;
}

void EditHistory::restoreImage(const ImageCopy& image, LandscapeFile& file, BlockGeometry& geometry)
{
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(image.bytes.size());
    std::memcpy(bytes.get(), image.bytes.data(), image.bytes.size());
    // The image was a loaded one, so it passes the loader's checks again.
    std::string error;
    const bool loaded = file.loadFromBytes(std::move(bytes), image.bytes.size(), "landscape", error);
    assert(loaded && int(image.recordNumbers.size()) == geometry.blockCount);
    (void)loaded;
    for (int b = 0; b < geometry.blockCount; ++b)
        geometry.blockInfo[b].recordNumber = image.recordNumbers[std::size_t(b)];
}

std::vector<int> EditHistory::blocksWithNewAttributes() const
{
    std::vector<int> blocks;
    if (!active_)
        return blocks;
    for (const BlockChange& change : stroke_.changes) {
        const CellRecord* cells = recordOfBlock(*file_, *geometry_, change.block).cells;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            if (cells[k].attributes != change.before.cells[k].attributes) {
                blocks.push_back(change.block);
                break;
            }
        }
    }
    return blocks;
}

const CellRecord* EditHistory::cellsBeforeStroke(int block) const
{
    const int32_t touched = touched_[block];
    // A block the stroke has not touched names the record it named before: splits happen only
    // to touched blocks.
    const int32_t record =
        touched >= 0 ? stroke_.changes[std::size_t(touched)].before.record : geometry_->blockInfo[block].recordNumber;
    const int32_t first = firstTouchOfRecord_[std::size_t(record)];
    return first >= 0 ? stroke_.changes[std::size_t(first)].before.cells : file_->blockRecords[record - 1].cells;
}

bool EditHistory::madeBeforeStroke(int block, BlockTexels& textures, const std::vector<uint8_t>& texels)
{
    // The texture takes its last column and row from the words of three neighbours; those the
    // stroke changed get their old words back for the comparison, and the block its old
    // heights, all returned at once afterwards (newest first, as records may be shared).
    struct Held {
        CellRecord* place;
        CellRecord now[kCellsPerBlock];
    };
    std::vector<std::unique_ptr<Held>> held;
    LandscapeFile& file = *file_;
    BlockGeometry& geometry = *geometry_;
    for (const int slot : {kSlotMinusX, kSlotMinusZ, kSlotMinusXMinusZ}) {
        const int neighbour = geometry.blockInfo[block].neighbours[slot];
        if (neighbour < 0)
            continue;
        CellRecord* now = file.blockRecords[geometry.blockInfo[neighbour].recordNumber - 1].cells;
        const CellRecord* before = cellsBeforeStroke(neighbour);
        if (before == now)
            continue;
        auto& copy = held.emplace_back(std::make_unique_for_overwrite<Held>());
        copy->place = now;
        std::memcpy(copy->now, now, sizeof copy->now);
        std::memcpy(now, before, sizeof copy->now);
    }
    BlockRecord record = recordOfBlock(file, geometry, block);
    std::memcpy(record.cells, cellsBeforeStroke(block), sizeof record.cells);
    const int32_t touched = touched_[block];
    BlockShape* shape = touched >= 0 ? stroke_.changes[std::size_t(touched)].shapeBefore.get() : nullptr;
    if (shape)
        std::swap_ranges(&shape->positions[0][0], &shape->positions[0][0] + kCellsPerBlock * 3,
                         &geometry.vertexPositions[block][0].x);
    const bool same = textures.madeFrom(block, record, texels);
    if (shape)
        std::swap_ranges(&shape->positions[0][0], &shape->positions[0][0] + kCellsPerBlock * 3,
                         &geometry.vertexPositions[block][0].x);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        std::memcpy((*it)->place, (*it)->now, sizeof (*it)->now);
    return same;
}

void EditHistory::beforeTextureChange(int block, BlockTexels& textures, bool remadeFromData)
{
    if (!active_)
        return;
    assert(block >= 0 && block < geometry_->blockCount);
    if (textureTouched_[block] >= 0) {
        stroke_.textures[std::size_t(textureTouched_[block])].afterFromData |= remadeFromData;
        noteSource(*file_, *geometry_, block);
        return;
    }
    textureTouched_[block] = int32_t(stroke_.textures.size());
    TextureChange& change = stroke_.textures.emplace_back();
    change.block = block;
    change.afterFromData = remadeFromData;
    textures.readTexels(block, change.before);
    if (madeBeforeStroke(block, textures, change.before))
        change.beforeRemade = true;
    else
        change.beforeSource = sourceOf(*file_, *geometry_, block, textures, change.before);
    if (change.beforeRemade || change.beforeSource)
        std::vector<uint8_t>().swap(change.before);
    // The texture is about to be made from the landscape as it is now.
    noteSource(*file_, *geometry_, block);
}

std::vector<int> EditHistory::endStroke()
{
    if (!active_)
        return {};
    active_ = false;
    Entry entry = std::move(stroke_);
    stroke_ = Entry{};
    forgetTouches(entry);

    // A split that did not happen (the map had no record left to give) is forgotten.
    std::erase_if(entry.splits, [&](const RecordSplit& split) {
        return geometry_->blockInfo[split.block].recordNumber != split.ownRecord;
    });
    bool changed = !entry.splits.empty() || entry.imageBefore;
    // A shape the stroke did not move needs no copy: undo and redo leave it as it is.
    for (BlockChange& change : entry.changes) {
        if (shapeMatches(*change.shapeBefore, *geometry_, change.block))
            change.shapeBefore.reset();
        else
            changed = true;
        changed = changed || !cellsMatch(change.before, *file_, *geometry_, change.block);
    }
    // A stroke that left every block as it was (painting the material the cells already have)
    // is no step to undo; a texture it refreshed only caught up with data that was there.
    // Blocks that look unchanged stay in a changed entry: one that shares its record with
    // another touched block is needed to restore that record in order.
    if (!changed)
        return {};

    dropRedoEntries();
    entry.changes.shrink_to_fit();
    entry.revision = nextRevision_++;
    entry.bytes = entryBytes(entry);
    std::vector<int> blocks = blocksOf(entry);
    memoryUsed_ += entry.bytes;
    entries_.push_back(std::move(entry));
    cursor_ = entries_.size();
    revision_ = entries_.back().revision;
    keepWithinLimit();
    return blocks;
}

bool EditHistory::undo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
                       BlockTexels* textures)
{
    endStroke();
    if (!canUndo())
        return false;
    Entry& entry = entries_[cursor_ - 1];
    // What the stroke left is what the landscape holds now (later entries are undone). All of
    // it is copied before anything is restored, since blocks may share a record.
    std::size_t bytes = entry.bytes - texelBytes(entry);
    for (BlockChange& change : entry.changes) {
        if (!change.after) {
            change.after = std::make_unique_for_overwrite<BlockCells>();
            bytes += sizeof(BlockCells);
        }
        captureCells(file, geometry, change.block, *change.after);
        if (change.shapeBefore) {
            if (!change.shapeAfter) {
                change.shapeAfter = std::make_unique_for_overwrite<BlockShape>();
                bytes += sizeof(BlockShape);
            }
            captureShape(geometry, change.block, *change.shapeAfter);
        }
    }
    if (textures) {
        // A texture made from the stroke's final cells is made again on redo; any other is
        // looked at: one that has caught up with its cells is made again too, else kept.
        for (TextureChange& change : entry.textures) {
            if (change.afterFromData) {
                change.afterRemade = true;
                continue;
            }
            textures->readTexels(change.block, change.after);
            change.afterRemade = textures->madeFrom(change.block, recordOfBlock(file, geometry, change.block),
                                                    change.after);
            change.afterSource = change.afterRemade
                                     ? nullptr
                                     : sourceOf(file, geometry, change.block, *textures, change.after);
            if (change.afterRemade || change.afterSource)
                std::vector<uint8_t>().swap(change.after);
        }
    }
    if (entry.imageBefore) {
        if (!entry.imageAfter)
            entry.imageAfter = std::make_unique<ImageCopy>();
        bytes -= imageBytes(entry);
        captureImage(file, geometry, *entry.imageAfter);
        bytes += imageBytes(entry);
    }
    bytes += texelBytes(entry);
    memoryUsed_ = memoryUsed_ - entry.bytes + bytes;
    entry.bytes = bytes;
    // Backwards through the stroke: where two touched blocks share a record, the block touched
    // first holds the record as it was before the stroke, and it is written last. A whole image
    // kept holds every record as it was.
    for (auto it = entry.changes.rbegin(); it != entry.changes.rend(); ++it) {
        if (it->shapeBefore)
            restoreShape(*it->shapeBefore, it->block, geometry);
        if (!entry.imageBefore)
            restoreCells(it->before, file);
    }
    if (entry.layout)
        restoreLayout(*entry.imageBefore, file, geometry);
    else if (entry.imageBefore)
        restoreImage(*entry.imageBefore, file, geometry);
    for (auto it = entry.splits.rbegin(); it != entry.splits.rend(); ++it) {
        // Later splits were undone first, so the square's own record is the last one.
        assert(file.blockRecordCount() == it->ownRecord);
        returnBlockToSharedRecord(file, geometry, it->block, it->sharedRecord);
    }
    if (textures)
        putTextures(entry, true, *textures, file, geometry);
    --cursor_;
    revision_ = cursor_ > 0 ? entries_[cursor_ - 1].revision : baseRevision_;
    reportRestored(entry, textures != nullptr, restored);
    return true;
}

bool EditHistory::redo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
                       BlockTexels* textures)
{
    endStroke();
    if (!canRedo())
        return false;
    const Entry& entry = entries_[cursor_];
    // The split again gives each square a copy of its shared record, which holds what it held
    // before the stroke; the cells the stroke left are copied over it below.
    for (const RecordSplit& split : entry.splits) {
        assert(file.blockRecordCount() + 1 == split.ownRecord);
        if (!giveBlockOwnRecord(file, geometry, split.block))
            assert(false);  // undo freed the record this split takes again
    }
    if (entry.layout)
        restoreLayout(*entry.imageAfter, file, geometry);
    else if (entry.imageAfter)
        restoreImage(*entry.imageAfter, file, geometry);
    for (const BlockChange& change : entry.changes) {
        if (change.shapeAfter)
            restoreShape(*change.shapeAfter, change.block, geometry);
        if (!entry.imageAfter)
            restoreCells(*change.after, file);
    }
    if (textures)
        putTextures(entry, false, *textures, file, geometry);
    revision_ = entry.revision;
    ++cursor_;
    reportRestored(entry, textures != nullptr, restored);
    return true;
}

void EditHistory::putTextures(const Entry& entry, bool before, BlockTexels& textures, LandscapeFile& file,
                              BlockGeometry& geometry)
{
    std::vector<int> remade;
    for (const TextureChange& change : entry.textures)
        if (before ? change.beforeRemade : change.afterRemade)
            remade.push_back(change.block);
    if (!remade.empty())
        textures.remake(remade);
    for (const int block : remade)
        noteSource(file, geometry, block);
    // Textures that lagged behind their cells go over what was made, so that they are what the
    // user saw: made from their sources, or from the texels kept.
    for (auto it = entry.textures.rbegin(); it != entry.textures.rend(); ++it) {
        const TextureSource* source = before ? it->beforeSource.get() : it->afterSource.get();
        const std::vector<uint8_t>& texels = before ? it->before : it->after;
        std::unique_ptr<TextureSource>& noted = sources_[std::size_t(it->block)];
        if (source) {
            synthesizeSource(file, geometry, it->block, *source, textures, scratch_);
            textures.writeTexels(it->block, scratch_);
            noted = std::make_unique<TextureSource>(*source);
        } else if (!texels.empty()) {
            // Empty texels not made again: the undo that should have looked had no textures.
            textures.writeTexels(it->block, texels);
            noted.reset();
        }
    }
}

bool EditHistory::undoChangesLayout() const { return canUndo() && entries_[cursor_ - 1].layout; }

bool EditHistory::redoChangesLayout() const { return canRedo() && entries_[cursor_].layout; }

std::string EditHistory::undoLabel() const { return canUndo() ? entries_[cursor_ - 1].label : std::string(); }

std::string EditHistory::redoLabel() const { return canRedo() ? entries_[cursor_].label : std::string(); }

void EditHistory::clear()
{
    if (active_) {
        forgetTouches(stroke_);
        active_ = false;
        stroke_ = Entry{};
    }
    entries_.clear();
    cursor_ = 0;
    memoryUsed_ = 0;
    droppedUnreported_ = 0;
    for (std::unique_ptr<TextureSource>& source : sources_)
        source.reset();
    baseRevision_ = nextRevision_++;
    revision_ = baseRevision_;
    savedRevision_ = baseRevision_;
}

void EditHistory::dropRedoEntries()
{
    while (entries_.size() > cursor_)
        dropEntry(entries_.end() - 1);
}

void EditHistory::forgetTouches(const Entry& stroke)
{
    for (const BlockChange& change : stroke.changes)
        touched_[change.block] = -1;
    for (const TextureChange& change : stroke.textures)
        textureTouched_[change.block] = -1;
    for (const BlockChange& change : stroke.changes)
        firstTouchOfRecord_[std::size_t(change.before.record)] = -1;
}

void EditHistory::keepWithinLimit()
{
    // A new entry stays even when it alone exceeds the limit.
    while (memoryUsed_ > memoryLimit_ && entries_.size() > 1) {
        baseRevision_ = entries_.front().revision;
        dropEntry(entries_.begin());
        --cursor_;
        ++droppedUnreported_;
    }
}

void EditHistory::dropEntry(std::deque<Entry>::iterator it)
{
    memoryUsed_ -= it->bytes;
    entries_.erase(it);
}

std::size_t EditHistory::takeDroppedCount() { return std::exchange(droppedUnreported_, 0); }

std::size_t EditHistory::entryBytes(const Entry& entry)
{
    // The copies of the state after the stroke are added when an undo makes them.
    std::size_t bytes = sizeof(Entry) + entry.label.capacity() + entry.changes.capacity() * sizeof(BlockChange) +
                        entry.splits.capacity() * sizeof(RecordSplit) + texelBytes(entry);
    for (const BlockChange& change : entry.changes)
        bytes += change.shapeBefore ? sizeof(BlockShape) : 0;
    return bytes + imageBytes(entry);
}

std::size_t EditHistory::imageBytes(const Entry& entry)
{
    std::size_t bytes = 0;
    for (const ImageCopy* image : {entry.imageBefore.get(), entry.imageAfter.get()})
        if (image)
            bytes += sizeof(ImageCopy) + image->bytes.capacity() + image->recordNumbers.capacity() * sizeof(int32_t);
    return bytes;
}

std::size_t EditHistory::texelBytes(const Entry& entry)
{
    std::size_t bytes = entry.textures.capacity() * sizeof(TextureChange);
    for (const TextureChange& change : entry.textures)
        bytes += change.before.capacity() + change.after.capacity() +
                 (change.beforeSource ? sizeof(TextureSource) : 0) + (change.afterSource ? sizeof(TextureSource) : 0);
    return bytes;
}

void EditHistory::reportRestored(const Entry& entry, bool withTextures, RestoredBlocks& restored)
{
    restored.blocks = blocksOf(entry);
    restored.shapes.clear();
    for (const BlockChange& change : entry.changes)
        if (change.shapeBefore)
            restored.shapes.push_back(change.block);
    restored.textures.clear();
    if (withTextures)
        for (const TextureChange& change : entry.textures)
            restored.textures.push_back(change.block);
    restored.recordsChanged = !entry.splits.empty() || entry.imageBefore;
    restored.layoutChanged = entry.layout;
}

std::vector<int> EditHistory::blocksOf(const Entry& entry)
{
    std::vector<int> blocks;
    blocks.reserve(entry.changes.size());
    for (const BlockChange& change : entry.changes)
        blocks.push_back(change.block);
    return blocks;
}

std::string heightStrokeLabel(float strength) { return strength < 0.0f ? "Lower ground" : "Raise ground"; }

std::string paintStrokeLabel(int material, const std::string& name)
{
    return name.empty() ? "Paint material " + std::to_string(material) : "Paint " + name;
}
