// Forced into the landscape and tools layers: GL's headers then declare nothing, so a GL call
// there fails to compile instead of drawing from a layer that must only change data.
#pragma once
#define __gl_h_
#define __GL_H__
#define __glu_h__
#define __GLU_H__
