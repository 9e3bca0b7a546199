// The editor's sequences: start-up (data files, icons, then everything derived from the
// landscape), reload after another landscape was loaded, unload, and saving.
#pragma once

#include <functional>
#include <string>

struct EditorState;
struct FileStamp;

// Reads Brushes.txt and Tellurix.dat (each from the first of the state's data directories
// that holds it, DataFiles.h), uploads the menu icons and builds everything that is drawn and
// edited from the loaded landscape; the terrain lists are only named, and compiled as frames
// draw their blocks and while the editor rests (RenderCache::deferTerrainLists), and the block
// textures have placeholders until the next frame makes those it draws and the editor the
// others (deferBlockTextures, RenderCache::texturesForNextFrame). False, with
// `error` naming the file and where it was looked for, when a data file is missing or
// damaged; nothing has been built then. `stepDone`, when given, is called with the name of
// each step as it ends (the benchmark mode times them).
bool startUp(EditorState& state, std::string& error, const std::function<void(const char* step)>& stepDone = {});

// Rebuilds the derived data after another landscape was loaded into an unloaded state (the
// block textures left for later as at start-up) and starts an empty edit history. Brushes,
// icons, brush textures, profile, tables and tool settings are kept.
void reload(EditorState& state);

// Deletes the landscape's display lists and textures, frees the file image and
// clears the screen. Icons, swatch map, brush textures and tool settings stay.
void unload(EditorState& state);

// Loads another landscape in place of the current one. The file is read and checked
// completely first: on failure the current landscape stays as it was (edits included)
// and `error` names the file and the problem. On success the old GL objects go and
// the reload sequence builds the new landscape's.
// Material rules read for the old landscape are checked against the new one.
bool loadAnother(EditorState& state, const std::string& path, std::string& error, FileStamp* opened = nullptr);

// Ends a stroke under way and writes the edited heights into the image and the image to
// `path`; the history then counts the landscape as saved. On failure the reason is in
// `error` and the file on disk is unchanged.
bool saveLandscape(EditorState& state, const std::string& path, std::string& error, FileStamp* written = nullptr);
