// A 4 x 4 single-precision matrix in GL's column-major order (element 4 * column + row).
#pragma once

struct Matrix4 {
    float m[16] = {};

    void load(const float values[16]);
    Matrix4 inverse() const;  // general inverse by cofactors; a singular matrix is not detected
    void divide(float scalar);
    float operator[](int i) const { return m[i]; }
};
