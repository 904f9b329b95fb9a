// Excel's matrix functions on matrices of numbers held row by row: MMULT, MDETERM, MINVERSE.
#ifndef CORVATEL_ENGINE_RULES_MATRICES_H_
#define CORVATEL_ENGINE_RULES_MATRICES_H_

#include <span>
#include <vector>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The product of a (rows x inner) and b (inner x columns), rows x columns.
std::vector<double> MatrixProduct(std::span<const double> a, std::span<const double> b, int rows,
                                  int inner, int columns);
// The determinant of the n x n matrix, by elimination with partial pivoting.
double Determinant(std::span<const double> m, int n);
// The inverse of the n x n matrix; empty for a singular one (#NUM!).
std::vector<double> Inverse(std::span<const double> m, int n);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_MATRICES_H_
