/*
 * Defines the GlWindow destructor out of line, with default behaviour.
 */
#include "app/GlWindow.h"

GlWindow::~GlWindow() = default;
