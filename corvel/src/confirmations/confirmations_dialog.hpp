#pragma once

#include "confirmations/confirmation_entries.hpp"
#include "dialogs/dialog_read.hpp"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace corvel::dialogs {
class LoadFaces;
} // namespace corvel::dialogs

namespace corvel::ui {
class LazyColumn;
class TextButton;
} // namespace corvel::ui

namespace corvel::confirmations {

class ConfirmationRow;

// What the editor lists of its file: the dialogs the file suppresses, and the entries listed, in the display
// language.
struct ListedConfirmations {
    std::set<std::string> suppressed;
    std::vector<ConfirmationEntry> entries;
};

// The editor of an account's suppressed game dialogs: category chips, a search, the "Suppressed" filter, bulk
// buttons, one row per listed dialog with its switch, and Save, which hands the set on and closes at once. It shows
// at once with its loading face while its file is read, then builds the chips and the list, a turn each; a failed
// read closes it with an error toast. A row is built only once it comes within a few rows of the
// view; until then space of a collapsed row's height holds its place, so a catalog of hundreds of dialogs opens as
// fast as one of ten; a built row stays while the filters list its dialog.
class ConfirmationsDialog final : public QDialog {
    Q_OBJECT

public:
    using Read = dialogs::DialogRead<ListedConfirmations>;
    // Receives the file and the dialogs to suppress when the user saves; writes are its business.
    using SaveHandler = std::function<void(std::filesystem::path, std::set<std::string>)>;

    // Starts reading the file `path` with `read` at once: the dialog is to be opened right away.
    ConfirmationsDialog(QWidget& window, const QString& title, std::filesystem::path path, Read read,
                        SaveHandler on_save);

    const std::set<std::string>& suppressed() const { return suppressed_; }

private:
    void take_read(ListedConfirmations listed);
    void sync();
    void sync_list();
    QWidget* build_navigation();
    QWidget* build_body();
    QWidget* build_footer();
    void set_suppressed(const std::string& key, bool on);
    void toggle_expanded(const std::string& key);
    void set_shown(bool on);
    std::vector<const ConfirmationEntry*> shown_entries() const;
    ConfirmationRow* make_row(std::size_t entry_index);
    void sync_row(ConfirmationRow& row, const ConfirmationEntry& entry) const;
    void save_clicked();

    std::filesystem::path path_;
    Read read_;
    std::set<std::string> loaded_;
    std::set<std::string> suppressed_;
    std::set<std::string> expanded_;
    bool suppressed_only_ = false;
    CategoryFilter category_;
    std::vector<ConfirmationEntry> entries_;
    SaveHandler on_save_;

    dialogs::LoadFaces* faces_ = nullptr;
    std::map<std::string, QPushButton*> chips_; // by category word
    std::map<std::string, QLabel*> chip_counts_;
    std::map<std::string, QWidget*> chip_labels_;
    QLineEdit* search_ = nullptr;
    ui::TextButton* suppressed_only_button_ = nullptr;
    QLabel* shown_count_ = nullptr;
    ui::TextButton* all_on_ = nullptr;
    ui::TextButton* all_off_ = nullptr;
    QWidget* empty_notice_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ui::LazyColumn* rows_ = nullptr;
    std::vector<std::size_t> listed_; // the entries the filters list, in order: the rows' entries
    std::vector<bool> previews_;      // in entry order: whether a collapsed row shows a preview line
    QWidget* summary_box_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* changes_ = nullptr;
    ui::TextButton* save_ = nullptr;
};

// The height of the dialog's chips-and-list row for a window `viewport_height` px high.
int main_row_height(int viewport_height);

} // namespace corvel::confirmations
