// The operations on the list as a whole. Each one that changes it records the state before as one undo step and
// ends in sync_inputs; an operation with nothing to act on changes and records nothing.

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/presets.hpp"

#include <utility>

namespace corvel::formation_editor {

void FormationEditor::select_formation(std::size_t position)
{
    if (position == selected_)
        return;
    selected_ = position;
    selected_probe_.reset();
    sync_inputs();
}

void FormationEditor::move_formation(std::size_t from, std::size_t to)
{
    if (from == to || from >= formations_.size() || to >= formations_.size())
        return;
    record(snapshot(), std::nullopt);
    auto moved = std::move(formations_[from]);
    formations_.erase(formations_.begin() + static_cast<std::ptrdiff_t>(from));
    formations_.insert(formations_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    // The selection keeps naming the same formation.
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
    sync_inputs();
}

void FormationEditor::reset_to_saved()
{
    record(snapshot(), std::nullopt);
    formations_ = saved_;
    sync_inputs();
}

void FormationEditor::duplicate_formation()
{
    if (selected_ >= formations_.size())
        return;
    auto copy = formations_[selected_];
    record(snapshot(), std::nullopt);
    copy.name += " copy";
    formations_.push_back(std::move(copy));
    selected_ = formations_.size() - 1;
    sync_inputs();
}

void FormationEditor::delete_formation()
{
    if (selected_ >= formations_.size())
        return;
    record(snapshot(), std::nullopt);
    formations_.erase(formations_.begin() + static_cast<std::ptrdiff_t>(selected_));
    selected_probe_.reset();
    sync_inputs();
}

void FormationEditor::add_from_preset(const FormationPreset& preset)
{
    Formation formation{preset.id == "blank" ? QStringLiteral("Formation %1").arg(formations_.size() + 1).toStdString()
                                             : preset_label(preset).toStdString(),
                        preset.generator()};
    record(snapshot(), std::nullopt);
    formations_.push_back(std::move(formation));
    selected_ = formations_.size() - 1;
    selected_probe_.reset();
    sync_inputs();
}

} // namespace corvel::formation_editor
