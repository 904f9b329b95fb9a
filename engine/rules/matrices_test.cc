#include "engine/rules/matrices.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvatel::engine {
namespace {

// Microsoft's pages' examples.
TEST(MatricesTest, ProductDeterminantAndInverse) {
  EXPECT_EQ(MatrixProduct(std::vector<double>{1, 3, 7, 2}, std::vector<double>{2, 0, 0, 2}, 2, 2, 2),
            (std::vector<double>{2, 6, 14, 4}));
  EXPECT_DOUBLE_EQ(Determinant(std::vector<double>{1, 3, 8, 5, 1, 3, 6, 1, 1, 1, 1, 0, 7, 3, 10, 2}, 4),
                   88);
  EXPECT_NEAR(Determinant(std::vector<double>{3, 6, 1, 1, 1, 0, 3, 10, 2}, 3), 1, 1e-12);
  std::vector<double> inverse = Inverse(std::vector<double>{4, -1, 2, 0}, 2);
  ASSERT_EQ(inverse.size(), 4u);
  const double expected[] = {0, 0.5, -1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(inverse[i], expected[i], 1e-15);
  EXPECT_TRUE(Inverse(std::vector<double>{1, 2, 2, 4}, 2).empty());
}

}  // namespace
}  // namespace corvatel::engine
