#pragma once

#include "editor/document_state.hpp"
#include "editor/history.hpp"
#include "formation_editor/formation.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/support/result.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvel::formation_editor {

struct FormationPreset;

// What an import took in: the formations added and those left out for a probe beyond the coordinate bound.
struct ImportCounts {
    std::size_t added = 0;
    std::size_t beyond_bound = 0;
};

// A save as it starts: what goes to the file, what the file holds once written (as a read gives it back) and the
// list it was taken from.
struct SaveStart {
    std::vector<corvel_core::StoredFormation> stored;
    std::vector<Formation> written;
    std::vector<Formation> started_from;
};

// The custom probe formations of one account settings file as its editor holds them: the working list, the copy
// as last read or written, the selection, the undo history and where the read and the save of the file stand.
// Every edit records the state before it as one undo step and ends with changed(); typing and scrubbing keep no
// step that would undo nothing. An edit made otherwise than by typing into a field also emits replaced() first,
// on which the views rewrite their fields. The file itself is read and written by the editor's file flows
// (editor::FileFlows), which hand the results here.
class FormationDocument final : public editor::DocumentState {
    Q_OBJECT

public:
    FormationDocument(std::filesystem::path path, std::string name, QObject* parent = nullptr);

    const std::vector<Formation>& formations() const { return formations_; }
    const std::vector<Formation>& saved() const { return saved_; }
    std::size_t selected() const { return selected_; }
    // The selected formation; null when the list is empty.
    const Formation* selected_formation() const;
    // The selected probe of the selected formation, and the one under the pointer (in its row or in the 3-D view).
    std::optional<std::size_t> selected_probe() const { return selected_probe_; }
    std::optional<std::size_t> hovered_probe() const { return hovered_probe_; }
    const editor::History<FormationSnapshot>& history() const { return history_; }

    // The working list differs from the saved copy (exact comparison; the selection does not count).
    bool is_dirty() const override;

    // ---- Reading and writing the file ----
    // The read's result: the formations (both lists, the first selected, no history) or the failure's text.
    void apply_loaded(corvel_core::Result<std::vector<Formation>> result);
    // The file read again after a rescan: changed content is taken over while nothing is unsaved, else marked as
    // changed on disk. A failed read, content equal to the saved copy and a face other than the editor change
    // nothing.
    void apply_recheck(const corvel_core::Result<std::vector<Formation>>& formations);
    // A save starts: the formations in the file's form (trimmed names, blank ones numbered, metres, ids by
    // position) and the save marked as running.
    SaveStart begin_save();
    // The save of `start` ended: on success the saved copy is what was written, and an untouched list takes the
    // names as written; edits made while it ran stay unsaved.
    void apply_saved(const SaveStart& start, bool succeeded);

    // ---- History ----
    void undo() override;
    void redo() override;

    // ---- The list ----
    void select_formation(std::size_t position);
    // Moves the formation at `from` to `to`; the selection keeps naming the same formation.
    void move_formation(std::size_t from, std::size_t to);
    void reset_to_saved();
    // A copy named "<name> copy" at the end, selected.
    void duplicate_formation();
    void delete_formation();
    // A new formation at the end, selected: the preset's probes, named after it ("Formation <n>" for the blank
    // one).
    void add_from_preset(const FormationPreset& preset);
    // Appends those of `imported` the list does not hold yet (compared with the list before this import, so two
    // equal ones of one pack both come in) as one step, the first of them selected; one with a probe beyond the
    // coordinate bound is left out.
    ImportCounts import_formations(const std::vector<Formation>& imported);

    // ---- Fields typed into (a run of typing in one field is one undo step) ----
    void rename_selected(const std::string& name);
    void set_coordinate(std::size_t probe, Axis axis, double value);

    // ---- The selected formation's probes ----
    // An edit that would move a probe beyond the coordinate bound (within_coordinate_bound) changes nothing and
    // records nothing; those that can return false then.
    // `spread` km between probes; a spread not above 0 changes nothing.
    bool apply_pattern(PatternKind kind, double spread, Axis axis, double range);
    bool balance();
    void fill_probes();
    bool scale(double factor);
    bool rotate(double degrees, Axis axis);
    void mirror(Axis axis);
    bool move(double distance, double sign, Axis axis);
    void set_probe_range(std::size_t probe, double range);
    void set_all_ranges(double range);
    // Adds `delta` km to a coordinate, rounded to the metre.
    bool step_coordinate(std::size_t probe, Axis axis, double delta);
    // A scrub of one coordinate: it selects the probe and starts at the state now; each move sets the value with
    // no step of its own (a value beyond the bound is passed over); its end keeps one step for the whole scrub when
    // it changed anything.
    void begin_scrub(std::size_t probe);
    void scrub_to(std::size_t probe, Axis axis, double value);
    void end_scrub();

    // ---- Probe selection and hover, never in the history ----
    // Selects probe `index`, or unselects it when it already was.
    void toggle_probe_selected(std::size_t index);
    void set_hovered_probe(std::optional<std::size_t> index);
    // A probe row's hover change: entering lights its probe; leaving clears it only while it is still the lit
    // one, so entering one row and leaving another ends on the row entered, in either order.
    void hover_probe_row(std::size_t index, bool over);

signals:
    // The formations or the selection changed otherwise than by typing into a field: fields show them afresh.
    void replaced();
    // A scrub moved probe `probe`: its row's fields show it afresh.
    void probe_replaced(std::size_t probe);

private:
    FormationSnapshot snapshot() const;
    // The selected formation's probes; null when none is selected.
    std::vector<Probe>* selected_probes();
    Probe* probe_at(std::size_t probe);
    // Keeps the state now as the undo step of the edit about to be made.
    void record();
    // Runs `edit` on the probes of the selected formation as one undo step, then settles; refuses (false) a result
    // that moves a probe beyond the coordinate bound.
    template <class Edit> bool edit_probes(Edit&& edit);
    void typed(FormationSnapshot before, const std::string& key);
    // Clamps the selection and the probe indices to the list, then tells the views.
    void settle();

    std::vector<Formation> formations_;
    std::vector<Formation> saved_;
    std::size_t selected_ = 0;
    std::optional<std::size_t> selected_probe_;
    std::optional<std::size_t> hovered_probe_;
    editor::History<FormationSnapshot> history_;
    std::optional<FormationSnapshot> scrub_start_;
};

} // namespace corvel::formation_editor
