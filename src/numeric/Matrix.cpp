#include "numeric/Matrix.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace quorvel {

namespace {

// Storage of a huge page (bytes) or more is mapped from the system, aligned to huge pages,
// rounded up to whole ones and backed by them where the system can: a many-component model's
// large matrices, written nearly whole, then cost a page fault per 2 MiB instead of one per
// 4 KiB (the faults were most of the time of the flash of 600 components). Smaller storage
// comes from the heap, which reuses it without a call to the system.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

struct Mapping {
    double* start = nullptr;
    std::size_t bytes = 0;
};

// At least `bytes` of zeros in whole huge pages mapped from the system; none when the system
// refuses.
Mapping mapZeros(std::size_t bytes)
{
    const std::size_t size = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::size_t reserved = size + kHugePageBytes;  // room to align the start
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    char* const start = static_cast<char*>(mapped);
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes;
    char* const aligned = start + (misalignment == 0 ? 0 : kHugePageBytes - misalignment);
    if (aligned != start)
        munmap(start, std::size_t(aligned - start));
    char* const end = start + reserved;
    if (end != aligned + size)
        munmap(aligned + size, std::size_t(end - (aligned + size)));
#ifdef MADV_HUGEPAGE
    madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return {reinterpret_cast<double*>(aligned), size};
}

}  // namespace

void MatrixStorageRelease::operator()(double* p) const
{
    if (mapped_bytes > 0)
        munmap(p, mapped_bytes);
    else
        std::free(p);
}

Matrix::Matrix(int rows, int columns)
    : row_count(rows > 0 ? rows : 0), column_count(columns > 0 ? columns : 0)
{
    const std::size_t bytes = size() * sizeof(double);
    if (bytes >= kHugePageBytes) {
        const Mapping mapping = mapZeros(bytes);
        if (!mapping.start)
            throw std::bad_alloc();
        values = std::unique_ptr<double[], Release>(mapping.start, Release{mapping.bytes});
    } else {
        values.reset(static_cast<double*>(std::calloc(size(), sizeof(double))));
        if (!values && size() > 0)
            throw std::bad_alloc();
    }
}

Matrix::Matrix(const Matrix& other) : Matrix(other.row_count, other.column_count)
{
    std::copy_n(other.values.get(), size(), values.get());
}

Matrix::Matrix(Matrix&& other) noexcept
    : row_count(std::exchange(other.row_count, 0)),
      column_count(std::exchange(other.column_count, 0)),
      values(std::move(other.values))
{
}

Matrix& Matrix::operator=(Matrix&& other) noexcept
{
    row_count = std::exchange(other.row_count, 0);
    column_count = std::exchange(other.column_count, 0);
    values = std::move(other.values);
    return *this;
}

// A matrix of the same shape takes the values into its own storage.
Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other)
        return *this;
    if (row_count == other.row_count && column_count == other.column_count)
        std::copy_n(other.values.get(), size(), values.get());
    else
        *this = Matrix(other);
    return *this;
}

void Matrix::fill(double value)
{
    std::fill_n(values.get(), size(), value);
}

Vector allocate(int n)
{
    return Vector(n > 0 ? std::size_t(n) : 0, 0.0);
}

Matrix allocate(int n, int m)
{
    return Matrix(n, m);
}

}  // namespace quorvel
