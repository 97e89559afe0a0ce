#pragma once

#include "main_view/main_view_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <QPointer>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class QLabel;

namespace corvel::store {
class Store;
}
namespace corvel::ui {
class ElidedLabel;
class LazyColumn;
class Switch;
} // namespace corvel::ui

namespace corvel::file_lists {

class FileRow;
class FileRowRequests;
class FileSectionHeader;

// What a server tab shows: a line naming the older install folders of the server that the scan passed over (when
// there are any), then each profile's accounts and then its characters as sections (a header and every row,
// sorted by the view's account or character order), then the "Extra" block with the bracket-text switch. While
// scrolled, a copy of the header of the section under the top edge stays pinned there, pushed up by the next
// header; its place follows from the fixed heights, never from measuring. Rows and headers are kept by path and
// section across syncs, so an open alias editor keeps what is typed. A header or row is built only once it comes within
// two rows of the view (`ui::LazyColumn`, the space of their fixed heights standing in for the rest), so a root of a
// thousand files opens as fast as one of ten; what is built stays.
class ServerFileList final : public QWidget {
    Q_OBJECT

public:
    explicit ServerFileList(QWidget* parent = nullptr);

    // Brings the list in line with `install`, the view's state and the Store's portraits; scrolls to the view's
    // file_scroll offset.
    void sync(const corvel_core::ServerInstall& install, const main_view::MainViewState& view,
              const store::Store& store);

    QScrollArea& scroll_area() const { return *scroll_; }
    // The line naming the passed-over install folders; hidden when there are none.
    ui::ElidedLabel& older_installs_hint() const { return *older_installs_; }
    // The pinned copy of a header, or null at the top of the list.
    QWidget* pinned_header() const { return pinned_; }
    // The row of a file path, or null (also while it has not yet come near the view).
    FileRow* row(const std::string& path) const;
    // What every row of the list asks for.
    FileRowRequests& row_requests() const { return *row_requests_; }

signals:
    void sort_clicked(corvel_core::SettingsKind kind, corvel::main_view::SortColumn column);
    void add_all_clicked(const corvel_core::Profile& profile, corvel_core::SettingsKind kind);
    // The bracket-text switch asks for `on` in the install at `install_path`; it keeps showing the scanned flag.
    void bracket_text_requested(const std::string& install_path, bool on);
    // The user scrolled the list to this offset (positive downwards).
    void scrolled(QPoint offset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        const corvel_core::Profile* profile;
        corvel_core::SettingsKind kind;
        QString list_id;
    };

    // A section's header (no file) or a file's row.
    struct Entry {
        std::size_t section;
        const corvel_core::SettingsFile* file;
    };

    FileSectionHeader* section_header(const Section& section);
    QWidget* build_entry(std::size_t index);
    void sync_row(FileRow& row, const corvel_core::SettingsFile& file) const;
    void connect_header(FileSectionHeader& header);
    QWidget* build_extra_header(const QString& id);
    void sync_extra();
    void apply_scroll(QPoint offset);
    void place_pinned();

    FileRowRequests* row_requests_;
    ui::ElidedLabel* older_installs_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* column_;
    corvel_core::ServerInstall install_;
    const main_view::MainViewState* view_ = nullptr;
    const store::Store* store_ = nullptr;
    std::vector<Section> sections_;
    // What the list shows, in order: each section's header, then its files (pointing into install_).
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> row_index_;
    std::vector<float> offsets_;
    ui::LazyColumn* rows_;
    QWidget* extra_header_;
    QWidget* extra_row_;
    QLabel* extra_title_;
    QLabel* extra_text_;
    ui::Switch* brackets_ = nullptr;
    QPointer<QWidget> pinned_;
    QString pinned_key_;
    std::string focus_editor_of_;
    bool applying_scroll_ = false;
};

} // namespace corvel::file_lists
