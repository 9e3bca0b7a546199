#include "landscape/Round.h"

#include "landscape/Circle.h"
