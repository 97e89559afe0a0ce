#pragma once

#include "main_view/main_view_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <QWidget>

#include <string>
#include <string_view>

class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::main_view {
class SortHeader;
}

namespace corvel::file_lists {

// The 36 px header of one section of the server file list (a profile's accounts or its characters): the title
// with the file count and, unless the profile is "default" in any ASCII case, "· name"; the name and time sort
// headers; and "Add all", enabled only while the copy source is of the section's kind. `variant` ("inline" or
// "pinned") ends its element ids, so the pinned copy never shares an id with the header in the list.
class FileSectionHeader final : public QWidget {
    Q_OBJECT

public:
    FileSectionHeader(const corvel_core::Profile& profile, corvel_core::SettingsKind kind, std::string_view variant,
                      QWidget* parent = nullptr);

    corvel_core::SettingsKind kind() const { return kind_; }
    // "{profile folder}-{User|Char}-{variant}", the suffix of the header's element ids.
    const QString& list_id() const { return list_id_; }

    // Shows the profile as the latest scan has it, the sort of the section's kind and whether "Add all" applies.
    void sync(const corvel_core::Profile& profile, const main_view::MainViewState& view);

signals:
    void sort_clicked(corvel_core::SettingsKind kind, corvel::main_view::SortColumn column);
    void add_all_clicked(const corvel_core::Profile& profile, corvel_core::SettingsKind kind);

private:
    corvel_core::Profile profile_;
    corvel_core::SettingsKind kind_;
    QString list_id_;
    QLabel* title_;
    QLabel* count_;
    QLabel* profile_label_;
    QLabel* modified_;
    main_view::SortHeader* name_header_;
    main_view::SortHeader* time_header_;
    ui::TextButton* add_all_;
};

// Whether a profile shows its name in its section headers: every name but "default" in any ASCII case.
bool shows_profile_name(std::string_view profile_name);

} // namespace corvel::file_lists
