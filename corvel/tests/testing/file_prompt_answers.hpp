#pragma once

#include <filesystem>

class QFileDialog;

namespace corvel::testing {

// The file prompt that is open now (the active modal widget), waiting a few seconds for it to appear; null when
// none appears.
QFileDialog* open_file_prompt();

// Answers the open prompt as a user would: opens the folder of `path`, types its name and accepts. False when no
// prompt is open.
bool choose_in_file_prompt(const std::filesystem::path& path);

// Cancels the open prompt. False when no prompt is open.
bool cancel_file_prompt();

} // namespace corvel::testing
