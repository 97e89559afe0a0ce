#pragma once

#include <QFrame>

#include <functional>
#include <string>

namespace corvel::editor {

// The strip an editor shows under its title bar while its file changed on disk under unsaved edits: the text of
// `text_key` in amber on an amber tint, and the "reload" button ("formationEditor.reload"-like `button_key`). After a
// reload the focus goes to the editor's `content` (the banner and its button go away).
class FileChangedBanner final : public QFrame {
    Q_OBJECT

public:
    FileChangedBanner(const std::string& text_key, const std::string& button_key, std::function<void()> on_reload,
                      std::function<QWidget*()> content, QWidget* parent = nullptr);
};

} // namespace corvel::editor
