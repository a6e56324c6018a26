#pragma once
// Which sanitizer the test binary was built with, for the few tests whose
// sizes the sanitizer's own limits bound.

#if defined(__SANITIZE_THREAD__)
#define ZC_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZC_UNDER_THREAD_SANITIZER 1
#endif
#endif
#ifndef ZC_UNDER_THREAD_SANITIZER
#define ZC_UNDER_THREAD_SANITIZER 0
#endif

namespace TestSupport {

/** ThreadSanitizer keeps its own stack of the calls in progress, of fixed
    size, and its frames are larger: a recursion over a tree deep enough for
    a plain build overflows it. */
constexpr bool kUnderThreadSanitizer = ZC_UNDER_THREAD_SANITIZER != 0;

} // namespace TestSupport
