#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/share/diff.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvel::share {
class StatusLine;
}
namespace corvel::ui {
class FittingScrollArea;
class TextButton;
} // namespace corvel::ui

namespace corvel::main_view {
class MainView;
}

namespace corvel::share {

class GroupRow;

// A pack compared with the target: the pack and one diff per group of it, in copy-group order.
struct ImportAnalysis {
    corvel_core::SharePack pack;
    std::vector<corvel_core::ShareGroupDiff> diffs;
};

struct ImportEmpty {};
struct ImportAnalyzing {};
struct ImportFailed {
    std::string error;
};
struct ImportReady {
    ImportAnalysis analysis;
};
using ShareImportStatus = std::variant<ImportEmpty, ImportAnalyzing, ImportFailed, ImportReady>;

// Background job: the pack with its diffs against the settings file at `path`, or the comparison's error text.
// Reads the file, writes nothing.
corvel_core::Result<ImportAnalysis> analyze_import_job(corvel_core::SharePack pack, const std::filesystem::path& path);

// "Import shared settings into <name>": takes a pack from a share file or the clipboard, shows per group what it
// would change in the target, and hands the ticked groups to the main view's import. Writes nothing itself.
// Every pack taken in gets the next number; only the analysis of the latest one is kept, so a slow comparison of
// an earlier pack never replaces what a later one showed.
class ShareImportDialog final : public QDialog {
    Q_OBJECT

public:
    ShareImportDialog(main_view::MainView& view, corvel_core::SettingsFile target);

    const ShareImportStatus& status() const { return status_; }
    const std::set<std::string>& ticked() const { return ticked_; }

    // "share-open-file": the open prompt, then the chosen file read in the background.
    void pick_share_file();
    // "share-paste": the clipboard's share text.
    void paste_import_pack();
    // A pack (or the error text of reading or decoding one): checked against the target's kind, then compared with
    // the target in the background.
    void set_import_pack(corvel_core::Result<corvel_core::SharePack> result);
    // The comparison of the pack numbered `number`; dropped unless it is the latest pack taken in.
    void apply_import_analysis(std::uint64_t number, corvel_core::Result<ImportAnalysis> result);
    void set_import_group_ticked(const std::string& group, bool ticked);
    // "share-import-confirm": only when ready with something ticked; hands the import to the main view (when it
    // still exists), then closes.
    void confirm_share_import();

private:
    void rebuild_rows();
    void sync();
    // Gives the note box the height of whole lines of the note.
    void fit_note_box();

    corvel_core::SettingsFile target_;
    QPointer<main_view::MainView> main_view_;
    ShareImportStatus status_ = ImportEmpty{};
    std::set<std::string> ticked_;
    std::uint64_t latest_pack_ = 0;
    StatusLine* status_line_;
    QFrame* meta_;
    ui::FittingScrollArea* note_box_;
    QLabel* note_;
    QLabel* meta_text_;
    QScrollArea* groups_;
    QVBoxLayout* rows_layout_;
    std::vector<GroupRow*> rows_;
    QLabel* hint_;
    ui::TextButton* confirm_;
};

// The row menu's "Import shared settings...": opens the empty import dialog for the file over the main view's
// window; reads nothing yet.
void open_share_import_dialog(main_view::MainView& view, const corvel_core::SettingsFile& file);

} // namespace corvel::share
