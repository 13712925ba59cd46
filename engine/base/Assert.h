/*
 * Prints the source position, the condition's text and a message to stderr when a condition is
 * false, then aborts the process.
 */
#pragma once
// Programmer-error check that stays on in every build (unlike assert()).

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the expansion one statement, so it fits an unbraced if/else; cond is
// evaluated once.
#define ENGINE_ASSERT(cond, msg)                                                              \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, \
                         msg);                                                                \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
