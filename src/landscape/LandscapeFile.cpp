#include "landscape/LandscapeFile.h"

LandscapeFile::~LandscapeFile() = default;
