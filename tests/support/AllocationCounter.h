#pragma once
// A replaced global allocator that counts the heap allocations of each thread, for the tests and
// benchmarks that check steady-state frames allocate nothing. Link the `sc_alloc_counter` object
// library into the executable; compare two readings around the code measured.

namespace alloc_counter {
// Allocations made by the calling thread since it started.
unsigned long long ThisThread();
}  // namespace alloc_counter
