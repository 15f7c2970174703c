// Marks the helpers of the hot loop: always inlined, which the compiler would
// not do by itself, and which the benchmark's instruction counts show pays;
// and the function that holds the hot loop: never inlined, so that the loop
// has the registers to itself rather than share them with its caller's other
// paths, which the counts show pays too.
#pragma once

#if defined(_MSC_VER)
#define REPLAYGEN_HOT_INLINE __forceinline
#define REPLAYGEN_HOT_LOOP __declspec(noinline)
#else
#define REPLAYGEN_HOT_INLINE [[gnu::always_inline]] inline
#define REPLAYGEN_HOT_LOOP [[gnu::noinline]]
#endif
