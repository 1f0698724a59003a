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
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace kv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace kv::coro
#endif
