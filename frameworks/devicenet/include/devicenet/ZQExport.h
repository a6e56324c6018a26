#pragma once
// Marks a function that zqnet exports with C linkage. Everything else in the
// library is built with hidden visibility.

#ifdef __cplusplus
#define ZQ_EXPORT extern "C" __attribute__ ((visibility ("default")))
#else
#define ZQ_EXPORT __attribute__ ((visibility ("default")))
#endif
