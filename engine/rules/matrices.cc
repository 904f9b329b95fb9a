#include "engine/rules/matrices.h"

#include <cmath>
#include <utility>

namespace corvatel::engine {

// https://support.microsoft.com/en-us/excel/mmult-function
std::vector<double> MatrixProduct(std::span<const double> a, std::span<const double> b, int rows,
                                  int inner, int columns) {
  std::vector<double> product(static_cast<size_t>(rows) * columns, 0.0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      double sum = 0;
      for (int k = 0; k < inner; ++k) sum += a[i * inner + k] * b[k * columns + j];
      product[i * columns + j] = sum;
    }
  return product;
}

// https://support.microsoft.com/en-us/excel/mdeterm-function
double Determinant(std::span<const double> m, int n) {
  std::vector<double> a(m.begin(), m.end());
  double det = 1;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    if (a[pivot * n + c] == 0) return 0;
    if (pivot != c) {
      for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
      det = -det;
    }
    det *= a[c * n + c];
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (int k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
    }
  }
  return det;
}

// https://support.microsoft.com/en-us/excel/minverse-function
std::vector<double> Inverse(std::span<const double> m, int n) {
  std::vector<double> a(m.begin(), m.end()), inv(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    if (a[pivot * n + c] == 0) return {};
    for (int k = 0; k < n; ++k) {
      std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(inv[c * n + k], inv[pivot * n + k]);
    }
    const double p = a[c * n + c];
    for (int k = 0; k < n; ++k) a[c * n + k] /= p, inv[c * n + k] /= p;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      if (f == 0) continue;
      for (int k = 0; k < n; ++k) a[r * n + k] -= f * a[c * n + k], inv[r * n + k] -= f * inv[c * n + k];
    }
  }
  return inv;
}

}  // namespace corvatel::engine
