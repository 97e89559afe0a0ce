#pragma once

#include "editor/file_flows.hpp"

#include <QString>

#include <functional>

namespace corvel::layout_editor {

class LayoutDocument;

// A character settings file as the layout editor's file flows read and write it: its window layout, written back in
// the file's coordinates.
class LayoutFile final : public editor::EditorFile {
public:
    explicit LayoutFile(LayoutDocument& document) : document_(document) {}

    editor::DocumentState& document() override;
    std::function<editor::FileRead()> read_job() override;
    editor::FileSave begin_save() override;
    QString saved_title() const override;
    // Says when the character takes the layout, with or without a backup.
    QString saved_text(bool backed_up) const override;
    QString save_failed_title() const override;

private:
    LayoutDocument& document_;
};

} // namespace corvel::layout_editor
