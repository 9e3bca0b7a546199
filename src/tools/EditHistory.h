// The edit history: strokes recorded as copies of the blocks they touched, undo and redo by
// copying those back, a memory bound, and the revision that tells whether the landscape
// differs from the last save or load. Pure data over the landscape; nothing here draws.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/Records.h"
#include "tools/BlockSnapshot.h"
#include "tools/EditRecorder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class LandscapeFile;

// What an undo or a redo changed, so that the caller can bring what is drawn up to date.
struct RestoredBlocks {
    std::vector<int> blocks;      // every block whose data was copied back, each once
    std::vector<int> textures;    // blocks whose texture texels were written back
    bool recordsChanged = false;  // a square moved between a shared record and one of its own
};

// The block textures belong to the drawing side; the history reaches their texels only
// through this, and keeps what it reads as plain bytes.
class BlockTexels {
public:
    virtual ~BlockTexels() = default;
    virtual void readTexels(int block, std::vector<uint8_t>& texels) = 0;
    virtual void writeTexels(int block, const std::vector<uint8_t>& texels) = 0;
};

class EditHistory : public EditRecorder {
public:
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(256) << 20;

    explicit EditHistory(std::size_t memoryLimit = kDefaultMemoryLimit);
    ~EditHistory() override;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // --- Strokes ---

    // Starts recording edits of this landscape under `label` ("Raise ground"). A stroke
    // still open is ended first.
    void beginStroke(LandscapeFile& file, BlockGeometry& geometry, std::string label);
    bool strokeActive() const { return active_; }

    // Copies the block the first time the open stroke touches it; later calls cost a lookup.
    // Outside a stroke nothing is recorded.
    void beforeBlockChange(int block) override;
    // Copies the block if the stroke has not yet touched it, and notes its map square and
    // shared record so that undo can put the square back on that record.
    void beforeRecordSplit(int block) override;

    // Blocks of the open stroke whose cells' attribute words (material and low-height bits,
    // which the block textures show) differ from what they held before the stroke.
    std::vector<int> blocksWithNewAttributes() const;

    // Copies the block's texture the first time the open stroke is about to replace it (a
    // live refresh, or the refresh at the end of a stroke). Outside a stroke nothing is copied.
    void beforeTextureChange(int block, BlockTexels& textures);

    // Ends the open stroke. When it changed anything, it becomes the newest entry (entries
    // that could have been redone are dropped), the revision moves and the oldest entries
    // are dropped while the history holds more than its memory limit, never the new one.
    // The copies the first undo of an entry makes of the state it leaves, for its redo, count
    // from then on; they are held beside the limit until the next stroke ends.
    // Returns the blocks the stroke touched (empty when it changed nothing or none was open).
    std::vector<int> endStroke();

    // --- Undo and redo ---

    // Both end an open stroke first. They return false, changing nothing, when there is no
    // entry to undo or redo.
    // Textures the entry copied are written back through `textures` (skipped when null).
    bool undo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
              BlockTexels* textures = nullptr);
    bool redo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
              BlockTexels* textures = nullptr);
    bool canUndo() const { return cursor_ > 0; }
    bool canRedo() const { return cursor_ < entries_.size(); }
    // Entries the next undos and redos can apply, for the status line.
    std::size_t undoDepth() const { return cursor_; }
    std::size_t redoDepth() const { return entries_.size() - cursor_; }
    // Labels of the entries the next undo and redo would apply; empty when there is none.
    std::string undoLabel() const;
    std::string redoLabel() const;
    // Forgets the entries a redo could apply (after an undo that takes back an edit for good).
    void dropRedoEntries();

    // --- Revision ---

    // Names the landscape's state: every stroke gives a new number; undo and redo return to
    // the number of the state they restore.
    uint64_t revision() const { return revision_; }
    // The current state is what was just saved.
    void markSaved() { savedRevision_ = revision_; }
    // No state the history names is the file on disk: a landscape opened from a recovery
    // copy differs from its file until it is saved, whatever is undone.
    void markUnsaved() { savedRevision_ = 0; }
    // The landscape differs from the last save or load.
    bool modified() const { return revision_ != savedRevision_; }

    // Forgets every entry and any open stroke; the current state counts as saved (a load).
    void clear();

    // --- Memory ---
    std::size_t memoryUsed() const { return memoryUsed_; }
    std::size_t memoryLimit() const { return memoryLimit_; }
    std::size_t entryCount() const { return entries_.size(); }

private:
    // The state after the stroke is copied only when the entry is first undone: until then it
    // is the landscape itself, and most strokes are never undone. Later undos copy it again
    // into the same place, so that it is what the user saw before the undo.
    struct BlockChange {
        int block = -1;
        std::unique_ptr<BlockSnapshot> before;
        std::unique_ptr<BlockSnapshot> after;  // null until the first undo
    };
    struct RecordSplit {
        int block = -1;
        int32_t sharedRecord = 0;  // what the square named before the split
        int32_t ownRecord = 0;     // the record it was given, always the last one then
    };
    struct TextureChange {
        int block = -1;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;  // empty until the first undo
    };
    struct Entry {
        std::string label;
        uint64_t revision = 0;
        std::vector<BlockChange> changes;  // in the order the stroke first touched the blocks
        std::vector<RecordSplit> splits;   // in the order the splits happened
        std::vector<TextureChange> textures;
        std::size_t bytes = 0;
    };

    void dropEntry(std::deque<Entry>::iterator it);
    // Drops the oldest entries while over the limit, keeping the newest one.
    void keepWithinLimit();
    void forgetTouches(const Entry& stroke);
    static std::size_t entryBytes(const Entry& entry);
    static std::size_t texelBytes(const Entry& entry);
    static void reportRestored(const Entry& entry, bool withTextures, RestoredBlocks& restored);
    static std::vector<int> blocksOf(const Entry& entry);

    std::size_t memoryLimit_;
    std::size_t memoryUsed_ = 0;
    std::deque<Entry> entries_;
    std::size_t cursor_ = 0;  // entries below it are applied, the rest can be redone

    uint64_t nextRevision_ = 2;
    uint64_t baseRevision_ = 1;  // the state before the oldest entry kept
    uint64_t revision_ = 1;
    uint64_t savedRevision_ = 1;

    // The open stroke.
    bool active_ = false;
    LandscapeFile* file_ = nullptr;
    BlockGeometry* geometry_ = nullptr;
    Entry stroke_;
    std::unique_ptr<int32_t[]> touched_;  // per block: index into stroke_.changes, or -1
    std::vector<bool> textureTouched_;    // per block: its texture is copied in stroke_
};

// Entry labels: "Raise ground" or "Lower ground" by the sign of the brush strength; "Paint "
// with the material's name, or "Paint material 3" when it has none.
std::string heightStrokeLabel(float strength);
std::string paintStrokeLabel(int material, const std::string& name);
