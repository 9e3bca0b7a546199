#include "landscape/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Matrices are written here row by row, as on paper; Matrix4 stores them column by column.
Matrix4 fromRows(const float (&rows)[4][4])
{
    float values[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            values[4 * column + row] = rows[row][column];
    Matrix4 m;
    m.load(values);
    return m;
}

struct InverseCase {
    const char* name;
    float matrix[4][4];
    float inverse[4][4];
};

const float c30 = std::cos(0.5235988f);
const float s30 = std::sin(0.5235988f);

const InverseCase inverseCases[] = {
    {"identity",
     {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
     {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    // The translation sits in elements 12..14 of the column-major storage.
    {"translation",
     {{1, 0, 0, 4600}, {0, 1, 0, 2}, {0, 0, 1, -4400}, {0, 0, 0, 1}},
     {{1, 0, 0, -4600}, {0, 1, 0, -2}, {0, 0, 1, 4400}, {0, 0, 0, 1}}},
    {"scale",
     {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 1}},
     {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {0, 0, 0, 1}}},
    {"rotation about x by 30 degrees, then a translation",
     {{1, 0, 0, 0}, {0, c30, -s30, 10}, {0, s30, c30, -100}, {0, 0, 0, 1}},
     {{1, 0, 0, 0}, {0, c30, s30, -(c30 * 10 + s30 * -100)}, {0, -s30, c30, -(-s30 * 10 + c30 * -100)},
      {0, 0, 0, 1}}},
    // A general matrix with determinant -1, so every cofactor and the sign matter.
    {"general, determinant -1",
     {{2, 1, 0, 3}, {1, 1, 0, 1}, {0, 2, 1, 0}, {1, 0, 1, 3}},
     {{-5, 9, -2, 2}, {2, -3, 1, -1}, {-4, 6, -1, 2}, {3, -5, 1, -1}}},
};

TEST(Matrix4Test, InverseOfKnownMatrices)
{
    for (const InverseCase& c : inverseCases) {
        SCOPED_TRACE(c.name);
        const Matrix4 inverse = fromRows(c.matrix).inverse();
        const Matrix4 expected = fromRows(c.inverse);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(inverse[i], expected[i], 1e-4f) << "element " << i;
    }
}

}  // namespace
