// Material rules applied to a whole landscape file: every cell takes the material of the
// first rule its ground meets (bits 0-3 of its attribute word; nothing else changes), and a
// cell that meets none keeps its own.
#pragma once

#include "landscape/MaterialRules.h"
#include "landscape/RecordGroups.h"
#include "landscape/Records.h"

#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

// The attribute words the rules give the cells of map square (a, c), whose record holds
// `source`: kCellsPerBlock words, cell k = i + 17 j. `materials` holds the material of every
// map sample as RuleMatcher::materialsOf gives it for the whole map's grid.
void ruleWordsOfSquare(const std::vector<int8_t>& materials, int a, int c, const CellRecord* source, uint16_t* words);

// A copy of the loaded file's image (as it goes to disk) with the rules applied, the heights
// read as exportHeights gives them. Squares that share a record but get different materials
// are refused unless `split`, which gives them records of their own (at most 255 in all).
// On a refusal `error` names `fileName` and the squares, and `out` is untouched. `cellsChanged`,
// when given, receives how many cells of the map's squares changed their material.
bool paintRulesImage(const LandscapeFile& file, const MaterialRules& rules, bool split, const std::string& fileName,
                     std::vector<uint8_t>& out, std::string& error, int* cellsChanged = nullptr);

// The same with the choice of what shared records do and which squares change: squares outside
// `choice.region` keep their words, and with `choice.linked` a shared record takes the words of
// its square built last. `cellsChanged` counts the cells of the squares whose words change.
bool paintRulesImage(const LandscapeFile& file, const MaterialRules& rules, const RecordChoice& choice,
                     const std::string& fileName, std::vector<uint8_t>& out, std::string& error,
                     int* cellsChanged = nullptr);
