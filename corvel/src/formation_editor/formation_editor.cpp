#include "formation_editor/formation_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "editor/field_undo_keys.hpp"
#include "formation_editor/editor_frame.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"

#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace corvel::formation_editor {
namespace {

// The tools' inputs wait out of sight until the inspector's tool sections place them.
QLineEdit* tool_input(const QString& text, QWidget* parent)
{
    auto* input = new QLineEdit(text, parent);
    input->hide();
    return input;
}

} // namespace

QString formation_editor_title(const std::string& name)
{
    return translate("formationEditor.title", {{"name", QString::fromStdString(name)}});
}

FormationEditor::FormationEditor(std::string path, std::string name, editor::EditorWindow& window)
    : QWidget(&window), window_(window), path_(std::move(path)), name_(std::move(name)), store_(store::global_store())
{
    setObjectName(QStringLiteral("formation-editor"));
    // The editor's focus handle: it takes the focus when its window is activated and on a press in the 3-D view,
    // so the editor's keys act while no input has the focus.
    setFocusPolicy(Qt::StrongFocus);

    subscriptions_.push_back(connect(&store_, &store::Store::store_event, this, &FormationEditor::recheck_file));

    name_input_ = new QLineEdit(this);
    name_input_->setObjectName(QStringLiteral("formation-name"));
    name_input_->setPlaceholderText(translate("formationEditor.name"));
    // textEdited, not textChanged: the program's own setText in sync_inputs never comes back here as an edit.
    subscriptions_.push_back(connect(name_input_, &QLineEdit::textEdited, this, &FormationEditor::on_name_input));
    new editor::FieldUndoKeys(*name_input_);

    for (std::size_t row = 0; row < MAX_PROBES; ++row)
        for (std::size_t column = 0; column < AXIS_OPTIONS.size(); ++column) {
            auto* input = new QLineEdit(this);
            input->setObjectName(QStringLiteral("probe-%1-%2")
                                     .arg(row)
                                     .arg(QString::fromUtf8(axis_letter(AXIS_OPTIONS[column].axis).data(), 1)));
            const auto axis = AXIS_OPTIONS[column].axis;
            subscriptions_.push_back(
                connect(input, &QLineEdit::textEdited, this,
                        [this, row, axis](const QString& text) { on_coordinate_input(row, axis, text); }));
            new editor::FieldUndoKeys(*input);
            probe_inputs_[row][column] = input;
        }

    factor_input_ = tool_input(QStringLiteral("2"), this);
    degrees_input_ = tool_input(QStringLiteral("45"), this);
    distance_input_ = tool_input(QStringLiteral("1000"), this);
    spread_input_ = tool_input(QStringLiteral("500"), this);

    window_.set_title(formation_editor_title(name_));
    actions::bind_editor_keys(window_, actions::EditorKeyContext::FormationEditor,
                              {[this] { undo(); }, [this] { redo(); }, [this] { save_action(); }});
    frame_ = new EditorFrame(*this);
    // The first read starts from the event loop, once the window is shown: a result handed to a window not yet
    // shown is dropped as stale.
    QTimer::singleShot(0, this, &FormationEditor::reload);
}

FormationEditor::~FormationEditor() = default;

const Formation* FormationEditor::selected_formation() const
{
    return selected_ < formations_.size() ? &formations_[selected_] : nullptr;
}

bool FormationEditor::is_dirty() const
{
    return formations_ != saved_;
}

FormationSnapshot FormationEditor::snapshot() const
{
    return {formations_, selected_};
}

void FormationEditor::record(FormationSnapshot before, std::optional<std::string> key)
{
    history_.record(std::move(before), std::move(key));
}

void FormationEditor::restore(const FormationSnapshot& snapshot)
{
    formations_ = snapshot.formations;
    selected_ = snapshot.selected;
    sync_inputs();
}

void FormationEditor::undo()
{
    if (auto target = history_.undo(snapshot()))
        restore(*target);
}

void FormationEditor::redo()
{
    if (auto target = history_.redo(snapshot()))
        restore(*target);
}

void FormationEditor::save_action()
{
    // Only from the editor face: a reload or a failed retry shows no editor, and its edits are not to be written.
    if (unsaved_edits() && !saving_)
        save();
}

bool FormationEditor::unsaved_edits() const
{
    return load_state_.kind == editor::LoadState::Kind::Loaded && is_dirty();
}

void FormationEditor::save_then(std::function<void()> then)
{
    after_save_.wait(std::move(then));
    if (!saving_)
        save();
}

void FormationEditor::on_name_input(const QString& text)
{
    auto before = snapshot();
    if (selected_ < formations_.size())
        formations_[selected_].name = text.toStdString();
    if (formations_ != before.formations)
        record(std::move(before), "name");
    history_.drop_returned_run(snapshot(), "name");
    notify();
}

void FormationEditor::on_coordinate_input(std::size_t probe, Axis axis, const QString& text)
{
    const auto value = parse_distance(text);
    if (!value)
        return;
    auto before = snapshot();
    if (selected_ < formations_.size() && probe < formations_[selected_].probes.size())
        coordinate(formations_[selected_].probes[probe], axis) = *value;
    const auto key = "probe-" + std::to_string(probe) + "-" + std::string(axis_letter(axis));
    if (formations_ != before.formations)
        record(std::move(before), key);
    history_.drop_returned_run(snapshot(), key);
    notify();
}

void FormationEditor::sync_inputs()
{
    selected_ = formations_.empty() ? 0 : std::min(selected_, formations_.size() - 1);
    const auto* formation = selected_formation();
    const auto count = formation != nullptr ? formation->probes.size() : 0;
    if (selected_probe_ && *selected_probe_ >= count)
        selected_probe_.reset();
    if (hovered_probe_ && *hovered_probe_ >= count)
        hovered_probe_.reset();
    name_input_->setText(formation != nullptr ? QString::fromStdString(formation->name) : QString());
    if (!name_input_->hasFocus())
        name_input_->setCursorPosition(0); // a long name shows its start, not its end
    for (std::size_t row = 0; row < MAX_PROBES; ++row)
        sync_probe_inputs(row);
    notify();
}

void FormationEditor::sync_probe_inputs(std::size_t row)
{
    const auto* formation = selected_formation();
    const Probe* probe = formation != nullptr && row < formation->probes.size() ? &formation->probes[row] : nullptr;
    for (std::size_t column = 0; column < AXIS_OPTIONS.size(); ++column) {
        auto& input = *probe_inputs_[row][column];
        input.setText(probe != nullptr ? format_number(coordinate(*probe, AXIS_OPTIONS[column].axis)) : QString());
        // setText leaves the cursor at the end, and a number wider than the field would then show without its
        // leading digits.
        if (!input.hasFocus())
            input.setCursorPosition(0);
    }
}

} // namespace corvel::formation_editor
