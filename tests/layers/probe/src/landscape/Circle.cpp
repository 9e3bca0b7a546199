#include "landscape/Circle.h"

#include "landscape/Round.h"
