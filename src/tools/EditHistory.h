// The edit history: strokes recorded as copies of the cells they touched (and of the blocks'
// shapes where a stroke moved them), undo and redo by copying those back, a memory bound, and
// the revision that tells whether the landscape differs from the last save or load. Block
// textures are made again from the restored cells; only a texture that synthesis would not
// give back (one that had not caught up with its cells) is kept as texels. Pure data over
// the landscape; nothing here draws.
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
    std::vector<int> shapes;      // those whose positions, normals and box came back
    std::vector<int> textures;    // blocks whose texture was made again or written back
    bool recordsChanged = false;  // a square moved between a shared record and one of its own
    // The entry put back a map with other squares (squares added or taken off): the blocks were
    // built again, so every block index, and whatever the drawing side keeps per block, is new.
    bool layoutChanged = false;
};

// The block textures belong to the drawing side; the history reaches them only through this,
// and keeps what it reads as plain bytes.
class BlockTexels {
public:
    virtual ~BlockTexels() = default;
    virtual void readTexels(int block, std::vector<uint8_t>& texels) = 0;
    virtual void writeTexels(int block, const std::vector<uint8_t>& texels) = 0;
    // Whether `texels` are what synthesis makes of block `block` from `cells` in place of its
    // record's cells, with the landscape as it is now otherwise (heights, neighbours' words).
    virtual bool madeFrom(int block, const BlockRecord& cells, const std::vector<uint8_t>& texels) = 0;
    // Makes the textures of `blocks` again from the landscape as it is now.
    virtual void remake(const std::vector<int>& blocks) = 0;
    // Synthesises block `block`'s texture from `stitched` as it is (the edge words included)
    // and the block's heights now, into `rgba`.
    virtual void synthesize(int block, const BlockRecord& stitched, std::vector<uint8_t>& rgba) = 0;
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

    // Copies the block's cells and shape the first time the open stroke touches it; later
    // calls cost a lookup. The shape is let go at the end of the stroke when it did not move.
    // Outside a stroke nothing is recorded.
    void beforeBlockChange(int block) override;
    // Copies the block if the stroke has not yet touched it, and notes its map square and
    // shared record so that undo can put the square back on that record.
    void beforeRecordSplit(int block) override;

    // Before the open stroke replaces the whole file image with one whose block records are
    // laid out otherwise (another count, other map entries; recovered changes made after a
    // compaction): the image and every block's record number are kept, so that undo can put
    // them back. The blocks whose ground changes are still told through beforeBlockChange.
    void beforeImageChange();

    // Before the open stroke replaces the file image with one whose map has other squares
    // (squares added or taken off): as beforeImageChange, and undo and redo of the entry build
    // the blocks, neighbours and normals again from the image they put back. Block indices
    // change with the map, so nothing the history knew per block carries over.
    void beforeLayoutChange();

    // Blocks of the open stroke whose cells' attribute words (material and low-height bits,
    // which the block textures show) differ from what they held before the stroke.
    std::vector<int> blocksWithNewAttributes() const;

    // Before the open stroke replaces the block's texture (a live refresh, or the refresh at
    // the end of a stroke): the first time, the texels are read and kept only when synthesis
    // of the cells and heights the block had before the stroke would not give them back.
    // `remadeFromData` says that the texture is about to be made from the landscape as the
    // stroke leaves it (the refresh at the stroke's end), so that a redo can make it again
    // without a look at it. Outside a stroke nothing happens.
    void beforeTextureChange(int block, BlockTexels& textures, bool remadeFromData = false);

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
    // Textures the entry replaced are made again or written back through `textures`
    // (skipped when null).
    bool undo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
              BlockTexels* textures = nullptr);
    bool redo(LandscapeFile& file, BlockGeometry& geometry, RestoredBlocks& restored,
              BlockTexels* textures = nullptr);
    bool canUndo() const { return cursor_ > 0; }
    bool canRedo() const { return cursor_ < entries_.size(); }
    // Whether the entry the next undo or redo would apply puts back a map with other squares.
    bool undoChangesLayout() const;
    bool redoChangesLayout() const;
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
    // Entries the memory bound dropped since the last call, for a message; counts from zero again.
    std::size_t takeDroppedCount();

private:
    // The state after the stroke is copied only when the entry is first undone: until then it
    // is the landscape itself, and most strokes are never undone. Later undos copy it again
    // into the same place, so that it is what the user saw before the undo. A block's shape is
    // held only when the stroke moved it (painting keeps cells alone).
    struct BlockChange {
        int block = -1;
        BlockCells before;
        std::unique_ptr<BlockShape> shapeBefore;
        std::unique_ptr<BlockCells> after;       // null until the first undo
        std::unique_ptr<BlockShape> shapeAfter;  // null until then, or when there is no shape
    };
    struct RecordSplit {
        int block = -1;
        int32_t sharedRecord = 0;  // what the square named before the split
        int32_t ownRecord = 0;     // the record it was given, always the last one then
    };
    // What a block texture is made from: the block's heights and its cells' words with the
    // edges stitched from its neighbours. A texture that lags behind its cells (heights changed
    // without the live refresh) is made again from the source it was made from.
    struct TextureSource {
        float heights[kCellsPerBlock];
        uint16_t words[kCellsPerBlock];
    };
    // A texture the stroke replaced. Texels are held only where synthesis would not make the
    // same again, from the cells or from a source kept; an empty vector with `...Remade` set
    // means "make it from the cells".
    struct TextureChange {
        int block = -1;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
        std::unique_ptr<TextureSource> beforeSource;
        std::unique_ptr<TextureSource> afterSource;
        bool beforeRemade = false;
        bool afterRemade = false;    // known at the first undo, or from the start with the next
        bool afterFromData = false;  // made from the stroke's final cells at its end
    };
    // A whole file image as writeFile would write it, with the record number of every block.
    struct ImageCopy {
        std::vector<uint8_t> bytes;
        std::vector<int32_t> recordNumbers;
    };
    struct Entry {
        std::string label;
        uint64_t revision = 0;
        std::vector<BlockChange> changes;  // in the order the stroke first touched the blocks
        std::vector<RecordSplit> splits;   // in the order the splits happened
        std::vector<TextureChange> textures;
        std::unique_ptr<ImageCopy> imageBefore;  // only where the stroke replaced the image
        std::unique_ptr<ImageCopy> imageAfter;   // null until the first undo
        bool layout = false;  // the images have other squares: the blocks are built again
        std::size_t bytes = 0;
    };

    // The cells block `block`'s record held before the open stroke: the copy made when the
    // stroke first touched a block on that record, or the record itself when none was.
    const CellRecord* cellsBeforeStroke(int block) const;
    // Whether `texels` are what synthesis made of block `block` before the open stroke.
    bool madeBeforeStroke(int block, BlockTexels& textures, const std::vector<uint8_t>& texels);
    static void captureImage(LandscapeFile& file, const BlockGeometry& geometry, ImageCopy& out);
    static void restoreImage(const ImageCopy& image, LandscapeFile& file, BlockGeometry& geometry);
    // Puts back an image with other squares and builds the blocks from it again.
    void restoreLayout(const ImageCopy& image, LandscapeFile& file, BlockGeometry& geometry);
    static std::size_t imageBytes(const Entry& entry);
    // Makes again or writes back the textures of `entry`, before or after it.
    void putTextures(const Entry& entry, bool before, BlockTexels& textures, LandscapeFile& file,
                     BlockGeometry& geometry);
    // The source of block `block`'s texture if it were made now.
    static void captureSource(const LandscapeFile& file, const BlockGeometry& geometry, int block,
                              TextureSource& out);
    // Notes that block `block`'s texture is made from the landscape as it is now.
    void noteSource(const LandscapeFile& file, const BlockGeometry& geometry, int block);
    static void synthesizeSource(const LandscapeFile& file, BlockGeometry& geometry, int block,
                                 const TextureSource& source, BlockTexels& textures, std::vector<uint8_t>& rgba);
    // The source noted for the block's texture, copied, when synthesis of it gives `texels`.
    std::unique_ptr<TextureSource> sourceOf(const LandscapeFile& file, BlockGeometry& geometry, int block,
                                            BlockTexels& textures, const std::vector<uint8_t>& texels);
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
    std::vector<int32_t> textureTouched_;  // per block: index into stroke_.textures, or -1
    // Per record number: index into stroke_.changes of the first block touched on it, or -1.
    std::vector<int32_t> firstTouchOfRecord_;
    std::size_t droppedUnreported_ = 0;
    // Per block: what its texture was last made from, as far as the history saw it made or
    // first met it (null: not known). Relied on only after synthesis of it gave the texels.
    std::vector<std::unique_ptr<TextureSource>> sources_;
    std::vector<uint8_t> scratch_;
};

// Entry labels: "Raise ground" or "Lower ground" by the sign of the brush strength; "Paint "
// with the material's name, or "Paint material 3" when it has none.
std::string heightStrokeLabel(float strength);
std::string paintStrokeLabel(int material, const std::string& name);
