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

// Every prompt opens in a folder of the player's: the one its caller gives when it exists, else player_folder(); never
// the folder the process runs in, which started from an installer is the program's own.

// Asks for paths to open, starting in player_folder(). `accept_label` labels the accept button; no filter.
void prompt_open(QWidget& window, OpenMode mode, const QString& accept_label, PromptHandler on_answer);

// Asks for one existing folder, listing only folders: titled and its accept button labelled `title`, opened at
// `start_folder`.
void prompt_folder(QWidget& window, const QString& title, const std::filesystem::path& start_folder,
                   PromptHandler on_answer);

// Asks for a path to save to, starting in `start_folder` with `suggested_name` filled in. The files of the suggested
// name's kind (a .zip or .cvshare) are listed first, then all files; no title or default suffix, so the answer is
// exactly the path the user chose.
void prompt_save(QWidget& window, const std::filesystem::path& start_folder, const QString& suggested_name,
                 PromptHandler on_answer);

// Where a prompt starts when its caller has no folder of its own: the Downloads folder, else the user's profile
// folder, else the temporary folder; a folder that does not exist counts as none.
std::filesystem::path player_folder();

} // namespace corvel::desktop
