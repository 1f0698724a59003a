#pragma once
// Coroutines: g++ ships <coroutine>, the libc++ of the web toolchain only
// <experimental/coroutine>. Everything else includes this header and uses kv::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace kv::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace kv::coro
#else
// clang 14 warns at every coroutine that uses the experimental traits; they are what this
// toolchain has, so the warning is silenced here for all who include this header.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
namespace kv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace kv::coro
#endif
