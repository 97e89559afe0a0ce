#pragma once

#include "dialogs/dialog_read.hpp"
#include "drone_groups/drone_groups_rules.hpp"
#include "drone_groups/drone_icon.hpp"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

class QLabel;
class QLineEdit;

namespace corvel::dialogs {
class LoadFaces;
} // namespace corvel::dialogs

namespace corvel::ui {
class ChipStrip;
class FittingScrollArea;
class TextButton;
} // namespace corvel::ui

namespace corvel::drone_groups {

class NamingPage;

// The drone groups wizard of one account file: tick families (Groups), choose how groups are named (Naming), check
// what Save writes (Review). It shows at once with its loading face while the file's groups are read, then builds
// its first page; a failed read closes it with an error toast. It writes nothing: Save hands the
// file, the trimmed pattern and the ticked families on and closes at once.
class DroneGroupsDialog final : public QDialog {
    Q_OBJECT

public:
    // The families the file has groups of.
    using Read = dialogs::DialogRead<std::set<std::string>>;
    using SaveHandler = std::function<void(std::filesystem::path, std::string pattern, std::set<std::string> ticked)>;

    // Starts reading the file `path` with `read` at once: the dialog is to be opened right away.
    DroneGroupsDialog(QWidget& window, const QString& title, std::filesystem::path path, Read read,
                      const QString& initial_pattern, SaveHandler on_save);
    ~DroneGroupsDialog() override;

    DroneGroupsStep step() const { return step_; }
    const std::set<std::string>& selected() const { return selected_; }
    const DroneIcons& icons() const { return icons_; }

    // Takes the fetched icons (PNG bytes by item type id) and shows them.
    void apply_drone_icons(const std::unordered_map<std::int64_t, std::vector<std::uint8_t>>& icons);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_read(std::set<std::string> existing);
    void render();
    void go_to_step(int index);
    void set_step(DroneGroupsStep step);
    void toggle_preset(const std::string& id);
    void toggle_category(const std::vector<std::string>& ids, bool all_ticked);
    void save_clicked();
    std::string pattern() const;
    QWidget* build_groups_page(const Presets& presets);
    QWidget* build_review_page(const Presets& presets);
    void show_page(QWidget* page);

    std::filesystem::path path_;
    Read read_;
    std::set<std::string> existing_;
    std::set<std::string> selected_;
    DroneIcons icons_;
    DroneGroupsStep step_ = DroneGroupsStep::Groups;
    SaveHandler on_save_;
    QString initial_pattern_;
    bool pattern_valid_ = true; // as the last render saw it
    bool pages_built_ = false;  // the file is read and the first page built after the loading face's frame
    DroneGroupsStep rendered_step_ = DroneGroupsStep::Groups;
    bool next_by_mouse_ = false; // Next's last press was the mouse's

    QLineEdit* pattern_input_;
    NamingPage* naming_page_;
    dialogs::LoadFaces* faces_ = nullptr;
    ui::ChipStrip* steps_ = nullptr;
    ui::FittingScrollArea* body_ = nullptr;
    QLabel* selected_count_ = nullptr;
    ui::TextButton* back_ = nullptr;
    ui::TextButton* next_ = nullptr;
    ui::TextButton* save_ = nullptr;
};

} // namespace corvel::drone_groups
