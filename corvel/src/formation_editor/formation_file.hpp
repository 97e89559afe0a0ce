#pragma once

#include "editor/file_flows.hpp"

#include <QString>

#include <functional>

namespace corvel::formation_editor {

class FormationDocument;

// An account settings file as the formation editor's file flows read and write it: its custom formations, in
// editor units (km, AU) in the order of their ids, read with decode_settings_file's errors; written in the file's
// form.
class FormationFile final : public editor::EditorFile {
public:
    explicit FormationFile(FormationDocument& document) : document_(document) {}

    editor::DocumentState& document() override;
    std::function<editor::FileRead()> read_job() override;
    editor::FileSave begin_save() override;
    QString saved_title() const override;
    // Only a save that kept a backup says so.
    QString saved_text(bool backed_up) const override;
    QString save_failed_title() const override;

private:
    FormationDocument& document_;
};

} // namespace corvel::formation_editor
