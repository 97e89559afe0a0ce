#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/share/diff.hpp>
#include <corvel_core/share/share.hpp>
#include <corvel_core/support/result.hpp>

#include <QDialog>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace corvel::share {
class StatusLine;
}
namespace corvel::ui {
class TextButton;
}

namespace corvel::main_view {
class MainView;
}

namespace corvel::share {

class GroupRow;

// What the export dialog loaded from its file: the pack of every shareable group with content, and one summary
// per group of it, in copy-group order.
struct ExportSource {
    corvel_core::SharePack pack;
    std::vector<corvel_core::ShareGroupDiff> summaries;
};

struct ExportLoading {};
struct ExportFailed {
    std::string error;
};
struct ExportLoaded {
    ExportSource source;
};
using ExportStatus = std::variant<ExportLoading, ExportFailed, ExportLoaded>;

// The copy groups a file of `kind` may share, in table order (search history never).
std::vector<std::string> shareable_groups(corvel_core::SettingsKind kind);

// Background job: the file's pack of its shareable groups and their summaries, or the library's first error text.
// Reads the file, writes nothing.
corvel_core::Result<ExportSource> load_export_source_job(const std::filesystem::path& path,
                                                         corvel_core::SettingsKind kind);

// The stem a share of these groups is saved under: "<name>-<group>" ('_' turned into '-') for one group, else
// "<name>-settings".
QString export_file_stem(const std::string& display_name, const std::set<std::string>& ticked);

// "Share settings from <name>": the shareable groups of one file with a checkbox each (market, slots and chat start
// unticked), a note, and copy as share text or save as a share file. Writes no settings file.
class ShareExportDialog final : public QDialog {
    Q_OBJECT

public:
    ShareExportDialog(QWidget& window, corvel_core::SettingsFile source);

    const ExportStatus& status() const { return status_; }
    const std::set<std::string>& ticked() const { return ticked_; }

    // Starts the load of the file; its result comes back through apply_export_source while the dialog is open.
    void start_load();
    void apply_export_source(corvel_core::Result<ExportSource> result);
    void set_export_group_ticked(const std::string& group, bool ticked);
    // The share of the ticked groups with the note, and its file stem; absent when not loaded or nothing ticked.
    std::optional<std::pair<corvel_core::SharePack, QString>> build_export_pack() const;
    // "share-copy": the share text on the clipboard, then the dialog closes.
    void copy_export_text();
    // "share-save": the dialog closes, then the save prompt.
    void save_export_file();

private:
    void rebuild_rows();
    void sync();

    corvel_core::SettingsFile source_;
    ExportStatus status_ = ExportLoading{};
    std::set<std::string> ticked_;
    StatusLine* status_line_;
    QScrollArea* groups_;
    QVBoxLayout* rows_layout_;
    std::vector<GroupRow*> rows_;
    QLineEdit* note_;
    ui::TextButton* copy_;
    ui::TextButton* save_;
};

// The row menu's "Share settings...": opens the export dialog for the file over the main view's window and starts
// its load.
void open_share_export_dialog(main_view::MainView& view, const corvel_core::SettingsFile& file);

} // namespace corvel::share
