// Clang's thread-safety attributes, so that `-Wthread-safety` checks which
// mutex guards which member and which functions must hold it. Other
// compilers see nothing.
#ifndef ZEK_CORE_BASE_THREAD_ANNOTATIONS_H_
#define ZEK_CORE_BASE_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define ZEK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZEK_THREAD_ANNOTATION(x)
#endif

#define ZEK_CAPABILITY(x) ZEK_THREAD_ANNOTATION(capability(x))
#define ZEK_SCOPED_CAPABILITY ZEK_THREAD_ANNOTATION(scoped_lockable)
#define ZEK_GUARDED_BY(x) ZEK_THREAD_ANNOTATION(guarded_by(x))
#define ZEK_PT_GUARDED_BY(x) ZEK_THREAD_ANNOTATION(pt_guarded_by(x))
#define ZEK_REQUIRES(...) ZEK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ZEK_EXCLUDES(...) ZEK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ZEK_ACQUIRE(...) ZEK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ZEK_RELEASE(...) ZEK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ZEK_NO_THREAD_SAFETY_ANALYSIS ZEK_THREAD_ANNOTATION(no_thread_safety_analysis)

#endif  // ZEK_CORE_BASE_THREAD_ANNOTATIONS_H_
