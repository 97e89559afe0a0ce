/*
 * Holds the formations being edited beside the copy last read or saved, and turns each edit into
 * an undo step and signals. Edits of the selected probes run through edit_probes, which tries them
 * on a copy and refuses a result beyond the coordinate bound. Changes to the list record a
 * snapshot themselves, before they touch anything. Both end in settle, which repairs the selection
 * and emits the signals. Typing and scrubbing take their own paths: typed records under a key for
 * the field, and a scrub becomes one step when it ends.
 */
#include "formation_editor/formation_document.hpp"

#include "formation_editor/presets.hpp"
#include "formation_editor/probe_shapes.hpp"
#include "formation_editor/units.hpp"

#include <algorithm>
#include <utility>

namespace corvel::formation_editor {

FormationDocument::FormationDocument(std::filesystem::path path, std::string name, QObject* parent)
    : DocumentState(std::move(path), std::move(name), parent)
{
}

const Formation* FormationDocument::selected_formation() const
{
    return selected_ < formations_.size() ? &formations_[selected_] : nullptr;
}

// Compares contents and keeps no flag, so a change that is undone or typed back makes the document
// clean again.
bool FormationDocument::is_dirty() const
{
    return formations_ != saved_;
}

FormationSnapshot FormationDocument::snapshot() const
{
    return {formations_, selected_};
}

std::vector<Probe>* FormationDocument::selected_probes()
{
    return selected_ < formations_.size() ? &formations_[selected_].probes : nullptr;
}

// Null when no formation is selected or the index is past its probes. The pointer goes stale once
// the list or the probes are replaced.
Probe* FormationDocument::probe_at(std::size_t probe)
{
    auto* probes = selected_probes();
    return probes != nullptr && probe < probes->size() ? &(*probes)[probe] : nullptr;
}

// Must run before the change, since the snapshot is what undo returns to.
void FormationDocument::record()
{
    history_.record(snapshot(), std::nullopt);
}

namespace {

bool same_positions(const std::vector<Probe>& a, const std::vector<Probe>& b)
{
    // The form with both ends also compares the lengths, so an added or removed probe counts as a
    // change of positions.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Probe& p, const Probe& q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
}

// A file may hold a formation beyond the bound already: changing only its ranges is no move past it.
bool keeps_coordinate_bound(const std::vector<Probe>& before, const std::vector<Probe>& after)
{
    return within_coordinate_bound(after) || same_positions(before, after);
}

} // namespace

// Runs the edit on a copy, so a refused one leaves probes, history and selection untouched and
// emits nothing. False means refused. With no formation selected the edit is not run and the
// result is true.
template <class Edit> bool FormationDocument::edit_probes(Edit&& edit)
{
    auto* probes = selected_probes();
    std::vector<Probe> edited;
    if (probes != nullptr) {
        edited = *probes;
        edit(edited);
        if (!keeps_coordinate_bound(*probes, edited))
            return false;
    }
    record();
    if (probes != nullptr)
        *probes = std::move(edited);
    settle();
    return true;
}

// Brings the indices back into range after formations or probes were replaced, before any listener
// reads them. With the last of three formations selected and one removed, min(2, 1) selects
// position 1; an empty list gives 0. A selected or hovered probe past the end is dropped, not
// moved to a neighbour.
void FormationDocument::settle()
{
    selected_ = formations_.empty() ? 0 : std::min(selected_, formations_.size() - 1);
    const auto* formation = selected_formation();
    const auto count = formation != nullptr ? formation->probes.size() : 0;
    if (selected_probe_ && *selected_probe_ >= count)
        selected_probe_.reset();
    if (hovered_probe_ && *hovered_probe_ >= count)
        hovered_probe_.reset();
    emit replaced();
    emit changed();
}

// ---- Reading and writing the file ----

void FormationDocument::apply_loaded(corvel_core::Result<std::vector<Formation>> result)
{
    // A failed load changes only the load state; formations, saved copy and history stay.
    if (!result) {
        set_load_state(dialogs::LoadState::failed(std::move(result.error())));
    }
    else {
        saved_ = *result;
        formations_ = std::move(*result);
        selected_ = 0;
        // The old steps belong to the earlier contents, and undoing into them would bring those
        // back.
        history_.clear();
        set_load_state(dialogs::LoadState::loaded());
    }
    settle();
}

void FormationDocument::apply_recheck(const corvel_core::Result<std::vector<Formation>>& formations)
{
    // Nothing happens when the read failed, when the file still equals the saved copy, or before a
    // load has succeeded.
    if (!formations || *formations == saved_ || load_state().kind != dialogs::LoadState::Kind::Loaded)
        return;
    // Unsaved edits win over the file: they stay, and the document only notes that the file has
    // changed. A clean document takes the new contents below.
    if (is_dirty()) {
        mark_file_changed();
        emit changed();
        return;
    }
    saved_ = *formations;
    formations_ = *formations;
    history_.clear();
    settle();
}

// Keeps three forms of the list: `stored` for the writer, `written` as the file will read back,
// and `started_from` as it was in the editor. apply_saved needs the last two.
SaveStart FormationDocument::begin_save()
{
    SaveStart start;
    start.stored.reserve(formations_.size());
    for (std::size_t position = 0; position < formations_.size(); ++position)
        start.stored.push_back(formation_to_stored(formations_[position], position));
    // Exactly as a read gives the file back (names as written, metres and back), so the recheck after the save
    // finds the file equal to the saved copy.
    start.written = formations_from_stored(start.stored);
    start.started_from = formations_;
    start_saving();
    emit changed();
    return start;
}

// A failed save leaves saved_ alone, so the edits stay unsaved. Suppose " Ring " is written
// trimmed, as "Ring": if nothing was edited meanwhile, the list takes "Ring" too and is clean. If
// a probe was moved during the save, the list keeps " Ring " and the move, and is dirty against
// "Ring".
void FormationDocument::apply_saved(const SaveStart& start, bool succeeded)
{
    end_saving(succeeded);
    if (!succeeded) {
        emit changed();
        return;
    }
    saved_ = start.written;
    // Edits made while the save ran stay as they are (and unsaved); only an untouched list takes the names as
    // written.
    if (formations_ == start.started_from)
        formations_ = start.written;
    settle();
}

// ---- History ----

void FormationDocument::undo()
{
    // The present state is handed over so that redo can return to it. With nothing to undo, no
    // signal is emitted.
    if (auto target = history_.undo(snapshot())) {
        formations_ = std::move(target->formations);
        selected_ = target->selected;
        // Snapshots hold no probe selection, so the present one may not fit the restored
        // formation.
        settle();
    }
}

void FormationDocument::redo()
{
    if (auto target = history_.redo(snapshot())) {
        formations_ = std::move(target->formations);
        selected_ = target->selected;
        settle();
    }
}

// ---- The list ----

void FormationDocument::select_formation(std::size_t position)
{
    if (position == selected_)
        return;
    selected_ = position;
    // The index meant a probe of the formation just left. Selecting is no undo step, so nothing is
    // recorded.
    selected_probe_.reset();
    settle();
}

// `to` is the place the formation has after the move. Moving 0 to 2 in A B C D removes A and
// inserts it at 2 of B C D, giving B C A D.
void FormationDocument::move_formation(std::size_t from, std::size_t to)
{
    if (from == to || from >= formations_.size() || to >= formations_.size())
        return;
    record();
    auto moved = std::move(formations_[from]);
    formations_.erase(formations_.begin() + static_cast<std::ptrdiff_t>(from));
    formations_.insert(formations_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    // The selection stays with its formation. In that example a selected A goes from 0 to 2, B
    // from 1 to 0, and D stays at 3. A move towards the front shifts those in between up by one
    // instead.
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
    settle();
}

// The reset is itself an undo step, so the discarded edits can be brought back.
void FormationDocument::reset_to_saved()
{
    record();
    formations_ = saved_;
    settle();
}

void FormationDocument::duplicate_formation()
{
    if (selected_ >= formations_.size())
        return;
    record();
    // The copy also carries the metres as read, so its unchanged values are written back just as
    // exactly as the original's.
    auto copy = formations_[selected_];
    copy.name += " copy";
    formations_.push_back(std::move(copy));
    selected_ = formations_.size() - 1;
    settle();
}

void FormationDocument::delete_formation()
{
    if (selected_ >= formations_.size())
        return;
    record();
    // selected_ stays, so the next formation moves into the selection; after deleting the last
    // one, settle steps back to the new last.
    formations_.erase(formations_.begin() + static_cast<std::ptrdiff_t>(selected_));
    selected_probe_.reset();
    settle();
}

void FormationDocument::add_from_preset(const FormationPreset& preset)
{
    // With three formations in the list, a blank one is named "Formation 4".
    Formation formation{preset.id == "blank" ? QStringLiteral("Formation %1").arg(formations_.size() + 1).toStdString()
                                             : preset_label(preset).toStdString(),
                        preset.generator()};
    // Checked before recording, so a preset beyond the bound leaves no undo step.
    if (!within_coordinate_bound(formation.probes))
        return;
    record();
    formations_.push_back(std::move(formation));
    selected_ = formations_.size() - 1;
    selected_probe_.reset();
    settle();
}

// Adds what the list doesn't hold yet, as one undo step. Given a list of three and four imports,
// one beyond the bound and one with the name and probes of an existing formation, `added` is 2 and
// `beyond_bound` is 1. The duplicate is skipped without being counted.
ImportCounts FormationDocument::import_formations(const std::vector<Formation>& imported)
{
    ImportCounts counts;
    std::vector<Formation> fresh;
    for (const auto& formation : imported) {
        if (!within_coordinate_bound(formation.probes))
            ++counts.beyond_bound;
        else if (std::find(formations_.begin(), formations_.end(), formation) == formations_.end())
            fresh.push_back(formation);
    }
    counts.added = fresh.size();
    if (fresh.empty())
        return counts;
    record();
    // The size before the insertion is the position of the first formation added, here 3.
    selected_ = formations_.size();
    selected_probe_.reset();
    formations_.insert(formations_.end(), fresh.begin(), fresh.end());
    settle();
    return counts;
}

// ---- Fields typed into ----

void FormationDocument::typed(FormationSnapshot before, const std::string& key)
{
    if (formations_ != before.formations)
        history_.record(std::move(before), key);
    // The field's own undo may have taken the typing back to where its run began.
    history_.drop_returned_run(snapshot(), key);
    emit changed();
}

void FormationDocument::rename_selected(const std::string& name)
{
    auto before = snapshot();
    if (selected_ < formations_.size())
        formations_[selected_].name = name;
    typed(std::move(before), "name");
}

void FormationDocument::set_coordinate(std::size_t probe, Axis axis, double value)
{
    auto before = snapshot();
    if (auto* target = probe_at(probe))
        coordinate(*target, axis) = value;
    // The key tells the fields apart: the x of probe 2 gives "probe-2-X".
    typed(std::move(before), "probe-" + std::to_string(probe) + "-" + std::string(axis_letter(axis)));
}

// ---- The selected formation's probes ----

bool FormationDocument::apply_pattern(PatternKind kind, double spread, Axis axis, double range)
{
    // Written this way round, the test also catches NaN. True here means that nothing was refused,
    // though nothing changed either.
    if (!(spread > 0))
        return true;
    // Cleared before the edit, because edit_probes emits its signals before it returns and
    // listeners would see the old selection on the new probes. A refusal emits nothing, so the
    // selection can be put back unnoticed.
    const auto previous_probe = std::exchange(selected_probe_, std::nullopt);
    if (edit_probes([&](std::vector<Probe>& probes) { probes = pattern_probes(kind, spread, axis, range); }))
        return true;
    selected_probe_ = previous_probe;
    return false;
}

bool FormationDocument::balance()
{
    return edit_probes([](std::vector<Probe>& probes) { balance_probes(probes); });
}

void FormationDocument::fill_probes()
{
    // The namespace is needed: the member of the same name hides the free function.
    edit_probes([](std::vector<Probe>& probes) { formation_editor::fill_probes(probes); });
}

bool FormationDocument::scale(double factor)
{
    return edit_probes([factor](std::vector<Probe>& probes) { scale_probes(probes, factor); });
}

bool FormationDocument::rotate(double degrees, Axis axis)
{
    return edit_probes([degrees, axis](std::vector<Probe>& probes) { rotate_probes(probes, degrees, axis); });
}

void FormationDocument::mirror(Axis axis)
{
    edit_probes([axis](std::vector<Probe>& probes) { mirror_probes(probes, axis); });
}

bool FormationDocument::move(double distance, double sign, Axis axis)
{
    return edit_probes([=](std::vector<Probe>& probes) { move_probes(probes, distance, sign, axis); });
}

void FormationDocument::set_probe_range(std::size_t probe, double range)
{
    edit_probes([probe, range](std::vector<Probe>& probes) {
        if (probe < probes.size())
            probes[probe].range = range;
    });
}

void FormationDocument::set_all_ranges(double range)
{
    edit_probes([range](std::vector<Probe>& probes) {
        for (auto& probe : probes)
            probe.range = range;
    });
}

// Every key press that is accepted records its own undo step, unlike the moves of a scrub.
bool FormationDocument::step_coordinate(std::size_t probe, Axis axis, double delta)
{
    return edit_probes([=](std::vector<Probe>& probes) {
        if (probe < probes.size()) {
            auto& value = coordinate(probes[probe], axis);
            value = round_to_metre(value + delta);
        }
    });
}

// Keeps the state for end_scrub instead of recording it now, as the scrub may end where it began.
void FormationDocument::begin_scrub(std::size_t probe)
{
    selected_probe_ = probe;
    scrub_start_ = snapshot();
    emit changed();
}

void FormationDocument::scrub_to(std::size_t probe, Axis axis, double value)
{
    // A value beyond the bound is skipped and the probe stays at the last accepted one until the
    // pointer comes back into range.
    if (!within_coordinate_bound(value))
        return;
    if (auto* target = probe_at(probe))
        coordinate(*target, axis) = value;
    emit probe_replaced(probe);
    emit changed();
}

void FormationDocument::end_scrub()
{
    if (!scrub_start_)
        return;
    auto before = std::move(*scrub_start_);
    scrub_start_.reset();
    // Dragging from 100 to 250 km over many moves gives one step, back to 100. A scrub that
    // returns to its start gives none.
    if (before.formations != formations_)
        history_.record(std::move(before), std::nullopt);
    emit changed();
}

// ---- Probe selection and hover ----

void FormationDocument::toggle_probe_selected(std::size_t index)
{
    if (selected_probe_ == index)
        selected_probe_.reset();
    else
        selected_probe_ = index;
    emit changed();
}

void FormationDocument::set_hovered_probe(std::optional<std::size_t> index)
{
    // Pointer events that don't change the hovered probe cause no signal.
    if (hovered_probe_ == index)
        return;
    hovered_probe_ = index;
    emit changed();
}

// A row clears the hover only while it is still its own. If row 3 is entered before row 2 reports
// the leave, that late leave doesn't wipe out row 3.
void FormationDocument::hover_probe_row(std::size_t index, bool over)
{
    if (over)
        set_hovered_probe(index);
    else if (hovered_probe_ == index)
        set_hovered_probe(std::nullopt);
}

} // namespace corvel::formation_editor
