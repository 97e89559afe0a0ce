#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

// The platform's file prompts, for the whole application. A prompt is window-modal and opened without blocking:
// the call returns at once and the answer arrives later, exactly once, on the UI thread. Only a Chosen answer
// carries paths; callers act on nothing else.
namespace corvel::desktop {

enum class PromptOutcome {
    Chosen,
    Cancelled,
    // The prompt was destroyed unanswered (its window closed).
    Gone,
};

struct PromptAnswer {
    PromptOutcome outcome = PromptOutcome::Cancelled;
    // Chosen: at least one path, in the prompt's order.
    std::vector<std::filesystem::path> paths;
};

using PromptHandler = std::function<void(const PromptAnswer& answer)>;

enum class OpenMode {
    // One existing file.
    File,
    // One or more existing files.
    Files,
};

// Asks for paths to open. `accept_label` labels the accept button; no start folder, no filter.
void prompt_open(QWidget& window, OpenMode mode, const QString& accept_label, PromptHandler on_answer);

// Asks for one existing folder, listing only folders: titled and its accept button labelled `title`, opened at
// `start_folder`.
void prompt_folder(QWidget& window, const QString& title, const std::filesystem::path& start_folder,
                   PromptHandler on_answer);

// Asks for a path to save to, starting in `start_folder` with `suggested_name` filled in; no title, filter or
// default suffix, so the answer is exactly the path the user chose.
void prompt_save(QWidget& window, const std::filesystem::path& start_folder, const QString& suggested_name,
                 PromptHandler on_answer);

// Where save prompts start: the Downloads folder, else the user's profile folder, else the temporary folder; a
// folder that does not exist counts as none.
std::filesystem::path save_start_folder();

} // namespace corvel::desktop
