// The 4 x 4 matrix helper of picking: load, the general inverse by cofactors, and a
// division of every element by a scalar.
#include "landscape/Matrix4.h"

namespace {

// Element at (row, column) of a column-major matrix.
float at(const float* m, int row, int column) { return m[4 * column + row]; }

// Determinant of the 3 x 3 minor that leaves out `row` and `column`.
float minor3(const float* m, int row, int column)
{
    int rows[3];
    int columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row)
            rows[r++] = i;
        if (i != column)
            columns[c++] = i;
    }
    auto e = [&](int r, int c) { return at(m, rows[r], columns[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1))
         - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
         + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float cofactor(const float* m, int row, int column)
{
    const float value = minor3(m, row, column);
    return ((row + column) % 2 == 0) ? value : -value;
}

}  // namespace

void Matrix4::load(const float values[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

Matrix4 Matrix4::inverse() const
{
    // The adjugate is the transposed cofactor matrix: element (row, column) of the inverse
    // is the cofactor of (column, row).
    Matrix4 result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result.m[4 * column + row] = cofactor(m, column, row);

    // Laplace expansion along the first row (elements 0, 4, 8, 12).
    // Entries 0 .. 3 of the adjugate are the cofactors of that row.
    float determinant = 0.0f;
    for (int column = 0; column < 4; ++column)
        determinant += at(m, 0, column) * result.m[column];

    result.divide(determinant);
    return result;
}

void Matrix4::divide(float scalar)
{
    for (float& element : m)
        element /= scalar;
}
