#pragma once

#include "archive/import_rows.hpp"

#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/support/result.hpp>

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;

namespace corvel::main_view {
class MainView;
}
namespace corvel::ui {
class TextButton;
}

namespace corvel::archive {

// The archive review's body: the list "import-files" with its new, conflicting and unchanged files, the files it
// will not import each with the library's reason, and the conflicts ticked for overwriting (all of them at first). It
// reads and writes no file; confirming hands the archive and the ticked conflicts on.
class ArchiveImportDialog final : public QWidget {
    Q_OBJECT

public:
    using ConfirmHandler = std::function<void(std::filesystem::path archive, std::vector<std::string> overwrite)>;

    ArchiveImportDialog(corvel_core::ImportPreview preview, std::filesystem::path archive_path,
                        ConfirmHandler on_confirm);

    const std::set<std::string>& overwrite() const { return overwrite_; }
    // "Import", or "Import (n overwrite)" while conflicts are ticked.
    QString confirm_label() const;

    // A conflict's checkbox.
    void set_conflict_ticked(const std::string& path, bool ticked);
    // "toggle-all-conflicts": with every conflict ticked at the last sync, unticks all; otherwise ticks all.
    void toggle_all_conflicts();
    // "import-confirm": hands the archive and the ticked conflicts to the confirm handler.
    void confirm_archive_import();

signals:
    void confirm_label_changed(const QString& label);

private:
    enum class Section { New, Conflicts, Unchanged, Refused };

    // One row per path; a refused file's row has its reason under it.
    struct Row {
        std::string path;
        std::string reason;
        ImportRowText text;
    };
    QWidget* build_section(Section section, const QString& title, const std::vector<Row>& rows);
    QWidget* build_row(const Row& row, bool conflict);
    void sync();
    void sync_icons();

    corvel_core::ImportPreview preview_;
    std::filesystem::path archive_path_;
    std::set<std::string> overwrite_;
    ConfirmHandler on_confirm_;
    bool all_ticked_ = true;
    std::vector<std::pair<QCheckBox*, std::string>> checks_;
    std::vector<std::pair<QLabel*, Section>> icons_;
    ui::TextButton* toggle_ = nullptr;
};

// The analysis result: an error shows the toast "toast.importAnalysisFailed" with the library's text; a preview
// opens the review (520 px, window-modal, deleted on close) over the main view's window, confirmed to `on_confirm`.
void open_archive_import_dialog(main_view::MainView& view, const std::filesystem::path& archive_path,
                                const corvel_core::Result<corvel_core::ImportPreview>& analysis,
                                ArchiveImportDialog::ConfirmHandler on_confirm);

} // namespace corvel::archive
