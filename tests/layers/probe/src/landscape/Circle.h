// Two pieces that include each other (Circle.cpp includes Round.h, Round.cpp includes
// Circle.h), for the test that the include check finds the circle.
#pragma once
