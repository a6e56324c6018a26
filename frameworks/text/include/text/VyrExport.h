#pragma once
// Marks a function exported by a framework with C linkage. Everything else in
// the frameworks is built with hidden visibility.

#ifdef __cplusplus
#define VYR_EXPORT extern "C" __attribute__ ((visibility ("default")))
#else
#define VYR_EXPORT __attribute__ ((visibility ("default")))
#endif
