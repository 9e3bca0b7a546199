// The other half of the circle in Circle.h.
#pragma once
