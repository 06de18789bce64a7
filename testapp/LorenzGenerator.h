// LorenzGenerator: the point source of the test program. It integrates a Lorenz system by explicit
// Euler steps in double precision and appends each state, scaled by 4, to a point array.
#pragma once

#include "VrVector3.h"
#include "qmemarray.h"

#include <cstdint>

class LorenzGenerator {
public:
    // n more points are made from the current state; the array then keeps only its newest
    // maxPoints points, oldest first. Points that would be dropped at once are never stored, so
    // the array never holds more than maxPoints, whatever n is.
    void generate(QMemArray<VrVector3>& points, uint32_t n, uint32_t maxPoints);

    double stateX() const { return x; }
    double stateY() const { return y; }
    double stateZ() const { return z; }

    double timeStep() const { return step; }
    double sigma() const { return sigmaValue; }
    double rho() const { return rhoValue; }
    double beta() const { return betaValue; }

private:
    // One Euler step: all three new values from the old ones.
    void advance();

    double step = 0.005;
    double sigmaValue = 28.0;
    double rhoValue = 46.92;
    double betaValue = 4.0;
    double x = 0.1;
    double y = 0.0;
    double z = 0.0;
};
