#pragma once
// Replaces the global allocation functions of the program that includes it (once, in one source
// file) so it can count what it allocates: every new goes through Allocate(size), which the program
// defines before including this header. Frees go straight back to malloc's free.
#include <cstdlib>
#include <new>

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
