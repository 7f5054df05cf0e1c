#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quorvel {

// Vectors of the numerical methods.
using Vector = std::vector<double>;

// Gives a matrix's storage back: a mapping of the given size, or heap storage when it is 0.
struct MatrixStorageRelease
{
    std::size_t mapped_bytes = 0;
    void operator()(double* p) const;
};

// A dense matrix of doubles stored row by row; A[i][j] is row i, column j.
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int columns);  // zero filled
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix& other);
    Matrix(Matrix&& other) noexcept;  // leaves other empty
    Matrix& operator=(Matrix&& other) noexcept;

    int rows() const { return row_count; }
    int columns() const { return column_count; }
    bool empty() const { return size() == 0; }

    double* operator[](int i) { return values.get() + std::size_t(i) * column_count; }
    const double* operator[](int i) const { return values.get() + std::size_t(i) * column_count; }

    void fill(double value);

private:
    using Release = MatrixStorageRelease;
    std::size_t size() const { return std::size_t(row_count) * column_count; }

    int row_count = 0;
    int column_count = 0;
    // Zeros. A matrix of 2 MiB or more is mapped from the system (in huge pages where it can):
    // its pages stay the system's zero page until written, so the matrices of a many-component
    // model cost no time for the parts never used. (calloc would not do: once a large block has
    // been freed, the heap serves the next ones, and calloc writes their zeros.) A smaller one
    // comes from calloc, which the heap serves from what it keeps.
    std::unique_ptr<double[], Release> values;
};

// A vector of n zeros.
Vector allocate(int n);

// A matrix of n rows and m columns of zeros.
Matrix allocate(int n, int m);

}  // namespace quorvel
