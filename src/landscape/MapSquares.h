// Growing and trimming the map: blocks added at empty map squares next to the landscape, and
// squares taken off. A new square continues its neighbours' edges, so no seam opens; a square
// taken off frees its record when no other square names it. Both work on the file image as it
// goes to disk, with the border words settled as a load stitches them, so adding a square and
// taking it off again gives back the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

struct MapSquare {
    int column = 0;  // map column a, 0 ... 31
    int row = 0;     // map row c, 0 ... 31
};

// How a new square's inside is filled. Its cells on an edge or corner that a block beside it
// holds take that block's height and material; the others blend from those edges into flat
// ground within a few cells.
struct SquareFill {
    int height = -1;    // of the flat inside, 0 ... 2048; -1: the mean of the held edge heights
    int material = -1;  // of the cells not on a held edge, 0 ... 15; -1: the edges' commonest
};

struct SquaresChange {
    std::vector<uint8_t> image;  // the file image as it goes to disk
    int squaresAdded = 0;
    int squaresRemoved = 0;
    int recordsAdded = 0;    // records appended for new squares
    int recordsShared = 0;   // new squares that name an existing record with the same bytes
    int recordsDropped = 0;  // records no square names any more
};

// Adds a block at each of `squares`, in the given order: each must lie on the map, have no block
// yet and touch the landscape (a block beside it, diagonals included, or one added before it),
// except on a map without blocks. A new square whose record bytes equal an existing record
// names that record; the others get new records, at most 255 in all. On a refusal `error` says
// why, naming `name` and the square, and `change` is untouched.
bool addSquares(const LandscapeFile& file, const std::vector<MapSquare>& squares, const SquareFill& fill,
                const std::string& name, SquaresChange& change, std::string& error);

// Takes the blocks at `squares` off the map. Records that only they named are dropped and the
// records after them renumbered; the rest of the image stays. Refused when a square lies off the
// map or has no block, or when no block would be left.
bool removeSquares(const LandscapeFile& file, const std::vector<MapSquare>& squares, const std::string& name,
                   SquaresChange& change, std::string& error);

// The squares with a block outside columns column ... column + width - 1 and rows
// row ... row + height - 1 (which must lie on the map), in map order.
std::vector<MapSquare> squaresOutside(const LandscapeFile& file, int column, int row, int width, int height);

// The squares that would keep a block but have none beside them (diagonals included) once
// `removed` are taken off; empty when every remaining square keeps a neighbour, or when only
// one square would remain.
std::vector<MapSquare> squaresLeftAlone(const LandscapeFile& file, const std::vector<MapSquare>& removed);
