// Forced into the landscape, tools, app and cli layers: GL's headers then declare nothing, so a
// GL call there fails to compile instead of drawing outside render.
#pragma once
#define __gl_h_
#define __GL_H__
#define __glu_h__
#define __GLU_H__
