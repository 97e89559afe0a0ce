/*
 * Runs a callable on a native thread whose stack size is set at creation, which std::thread offers
 * no way to do. The constructor keeps the callable in a heap-allocated Handle and gives the thread
 * its address. The destructor waits for the thread to end before the Handle is freed, so the
 * callable outlives its own run.
 */
#include "support/platform_thread.hpp"

#include <corvel_core/support/platform.hpp>

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace corvel_core {

struct LargeStackThread::Handle {
    std::function<void()> body;
#ifdef _WIN32
    HANDLE thread = nullptr;
#else
    pthread_t thread{};
#endif
};

namespace {

#ifdef _WIN32
DWORD WINAPI run_body(LPVOID handle)
{
    static_cast<std::function<void()>*>(handle)->operator()();
    return 0;
}
#else
void* run_body(void* handle)
{
    static_cast<std::function<void()>*>(handle)->operator()();
    return nullptr;
}
#endif

} // namespace

LargeStackThread::LargeStackThread(std::function<void()> body)
{
    auto handle = std::make_unique<Handle>();
    handle->body = std::move(body);
#ifdef _WIN32
    // Without the reservation flag, the size would set the initially committed memory instead of
    // the reserved stack.
    handle->thread = CreateThread(nullptr, platform::deep_thread_stack_size, run_body, &handle->body,
                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle->thread == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
#else
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    int error = pthread_attr_setstacksize(&attributes, platform::deep_thread_stack_size);
    if (error == 0)
        error = pthread_create(&handle->thread, &attributes, run_body, &handle->body);
    // A created thread no longer needs the attributes, so they are released on success and failure
    // alike, before the throw below.
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_create");
#endif
    // Moving the pointer leaves the Handle where it is, so the address the running thread holds
    // stays valid.
    handle_ = std::move(handle);
}

LargeStackThread::~LargeStackThread()
{
#ifdef _WIN32
    WaitForSingleObject(handle_->thread, INFINITE);
    CloseHandle(handle_->thread);
#else
    pthread_join(handle_->thread, nullptr);
#endif
}

} // namespace corvel_core
