#pragma once

#include <corvel_core/support/result.hpp>

#include <QString>

#include <cstddef>

namespace corvel::main_view {

class MainView;

// The one toast a section save of an account file ends in, then the rescan: `done_title` with `done_message`
// counting `count` items when it was written, else `failed_title` with the library's error text naming `place`, the
// file written.
void report_section_save(MainView& view, const corvel_core::Result<void>& saved, const QString& place,
                         const char* done_title, const char* done_message, std::size_t count, const char* failed_title);

} // namespace corvel::main_view
