/*
 * Defines BrushReader's virtual destructor out of line, in this file.
 */
#include "app/BrushReader.h"

BrushReader::~BrushReader() = default;
