#pragma once
// Whether this build runs under AddressSanitizer. Its runtime needs file descriptors of its own (a pipe
// to check memory before it reports), so a test that uses up every descriptor cannot run under it:
// the runtime's own check then fails and reports an error that is not the program's.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithSanitizers = true;
#else
inline constexpr bool builtWithSanitizers = false;
#endif
