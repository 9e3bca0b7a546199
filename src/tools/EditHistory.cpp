#include "tools/EditHistory.h"

#include "landscape/LandscapeFile.h"
#include "landscape/RecordSplit.h"

#include <algorithm>
#include <cassert>
#include <utility>

EditHistory::EditHistory(std::size_t memoryLimit)
    : memoryLimit_(memoryLimit), touched_(new int32_t[kMaxBlocks]), textureTouched_(kMaxBlocks, false)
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
    touched_[block] = int32_t(stroke_.changes.size());
    BlockChange change;
    change.block = block;
    change.before = std::make_unique_for_overwrite<BlockSnapshot>();
    captureBlock(*file_, *geometry_, block, *change.before);
    stroke_.changes.push_back(std::move(change));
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

std::vector<int> EditHistory::blocksWithNewAttributes() const
{
    std::vector<int> blocks;
    if (!active_)
        return blocks;
    for (const BlockChange& change : stroke_.changes) {
        const CellRecord* cells = recordOfBlock(*file_, *geometry_, change.block).cells;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            if (cells[k].attributes != change.before->cells[k].attributes) {
                blocks.push_back(change.block);
                break;
            }
        }
    }
    return blocks;
}

void EditHistory::beforeTextureChange(int block, BlockTexels& textures)
{
    if (!active_)
        return;
    assert(block >= 0 && block < geometry_->blockCount);
    if (textureTouched_[block])
        return;
    textureTouched_[block] = true;
    TextureChange change;
    change.block = block;
    textures.readTexels(block, change.before);
    stroke_.textures.push_back(std::move(change));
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
    bool changed = !entry.splits.empty();
    for (std::size_t i = 0; i < entry.changes.size() && !changed; ++i)
        changed = !matchesBlock(*entry.changes[i].before, *file_, *geometry_, entry.changes[i].block);
    // A stroke that left every block as it was (painting the material the cells already have)
    // is no step to undo; a texture it refreshed only caught up with data that was there. Blocks that look unchanged stay in a changed entry: one that shares
    // its record with another touched block is needed to restore that record in order.
    if (!changed)
        return {};

    dropRedoEntries();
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
    for (BlockChange& change : entry.changes) {
        if (!change.after) {
            change.after = std::make_unique_for_overwrite<BlockSnapshot>();
            entry.bytes += sizeof(BlockSnapshot);
            memoryUsed_ += sizeof(BlockSnapshot);
        }
        captureBlock(file, geometry, change.block, *change.after);
    }
    if (textures) {
        const std::size_t held = texelBytes(entry);
        for (TextureChange& change : entry.textures)
            textures->readTexels(change.block, change.after);
        entry.bytes += texelBytes(entry) - held;
        memoryUsed_ += texelBytes(entry) - held;
        for (auto it = entry.textures.rbegin(); it != entry.textures.rend(); ++it)
            textures->writeTexels(it->block, it->before);
    }
    // Backwards through the stroke: where two touched blocks share a record, the block touched
    // first holds the record as it was before the stroke, and it is written last.
    for (auto it = entry.changes.rbegin(); it != entry.changes.rend(); ++it)
        restoreBlock(*it->before, it->block, file, geometry);
    for (auto it = entry.splits.rbegin(); it != entry.splits.rend(); ++it) {
        // Later splits were undone first, so the square's own record is the last one.
        assert(file.blockRecordCount() == it->ownRecord);
        returnBlockToSharedRecord(file, geometry, it->block, it->sharedRecord);
    }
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
    for (const BlockChange& change : entry.changes)
        restoreBlock(*change.after, change.block, file, geometry);
    if (textures)
        for (const TextureChange& change : entry.textures)
            if (!change.after.empty())  // copied by the undo; empty if that undo had no textures
                textures->writeTexels(change.block, change.after);
    revision_ = entry.revision;
    ++cursor_;
    reportRestored(entry, textures != nullptr, restored);
    return true;
}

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
        textureTouched_[change.block] = false;
}

void EditHistory::keepWithinLimit()
{
    // A new entry stays even when it alone exceeds the limit.
    while (memoryUsed_ > memoryLimit_ && entries_.size() > 1) {
        baseRevision_ = entries_.front().revision;
        dropEntry(entries_.begin());
        --cursor_;
    }
}

void EditHistory::dropEntry(std::deque<Entry>::iterator it)
{
    memoryUsed_ -= it->bytes;
    entries_.erase(it);
}

std::size_t EditHistory::entryBytes(const Entry& entry)
{
    // The copies of the state after the stroke are added when an undo makes them.
    return sizeof(Entry) + entry.label.capacity() + entry.changes.size() * (sizeof(BlockChange) + sizeof(BlockSnapshot)) +
           entry.splits.size() * sizeof(RecordSplit) + texelBytes(entry);
}

std::size_t EditHistory::texelBytes(const Entry& entry)
{
    std::size_t bytes = entry.textures.size() * sizeof(TextureChange);
    for (const TextureChange& change : entry.textures)
        bytes += change.before.capacity() + change.after.capacity();
    return bytes;
}

void EditHistory::reportRestored(const Entry& entry, bool withTextures, RestoredBlocks& restored)
{
    restored.blocks = blocksOf(entry);
    restored.textures.clear();
    if (withTextures)
        for (const TextureChange& change : entry.textures)
            restored.textures.push_back(change.block);
    restored.recordsChanged = !entry.splits.empty();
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
