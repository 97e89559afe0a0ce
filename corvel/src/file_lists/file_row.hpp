#pragma once

#include "main_view/row_drag.hpp"

#include <corvel_core/settings/model.hpp>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace corvel::ui {
class IconButton;
}

namespace corvel::file_lists {

class FileRowRequests;

// What a file row shows besides its file, worked out from the view on every sync.
struct FileRowState {
    bool is_source = false;
    bool is_target = false;
    // The target button is off: no source, or a source of the other kind.
    bool target_blocked = true;
    std::optional<QImage> portrait;
    // The alias being edited when this row shows the editor (its id is edited and it has no fetched character
    // data); null otherwise. The row's own line edit mirrors its text both ways.
    QLineEdit* alias_input = nullptr;
};

// One settings file in the server file list, exactly 44 px high: avatar, name (character and corporation, alias
// and id, or id) painted as one line, age, and the source, target and menu buttons. Tinted blue as the source, green as
// a target. A file without fetched character data has a pencil, shown only while the pointer is over the row, that
// opens an alias editor in place of the name. The row can be dragged onto the copy panel. It changes nothing itself:
// every click is a request on its list's `requests`.
class FileRow final : public QWidget {
    Q_OBJECT

public:
    FileRow(const corvel_core::SettingsFile& file, FileRowRequests& requests, QWidget* parent = nullptr);

    const corvel_core::SettingsFile& file() const { return file_; }
    // The list row (element id: the file's path).
    QFrame& row() const { return *row_; }
    // What dragging the row carries: a copy of the file, and its portrait for the preview.
    main_view::RowDrag drag_payload() const { return main_view::RowDrag{main_view::FileOrBackup(file_), portrait_}; }
    // This row's line edit of the alias editor, or null while it shows none.
    QLineEdit* alias_editor() const { return editor_input_; }
    // The name shown and the muted text beside it (corporation or id; empty when none); both empty while the
    // alias editor shows.
    QString shown_name() const;
    QString shown_detail() const;

    // Shows `file` (the same path, maybe renamed) in `state`; the parts that did not change stay as they are, so
    // an open alias editor keeps its text, cursor and focus.
    void sync(const corvel_core::SettingsFile& file, const FileRowState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class NameForm { Character, Editor, Plain };
    struct NameShown {
        NameForm form = NameForm::Plain;
        QString name;
        QString detail;
        QLineEdit* input = nullptr;

        bool operator==(const NameShown&) const = default;
    };

    NameShown name_for(const FileRowState& state) const;
    void show_in_shown_row(QWidget& part) const;
    QWidget* build_name(const NameShown& shown);
    QWidget* build_editor(QLineEdit& input);

    corvel_core::SettingsFile file_;
    FileRowRequests& requests_;
    std::optional<QImage> portrait_;
    QFrame* row_;
    // The list row's cells: the avatar, its column's margin, the name, the age, the buttons.
    QHBoxLayout* cells_;
    QWidget* avatar_ = nullptr;
    QWidget* name_ = nullptr;
    std::optional<NameShown> shown_;
    QLineEdit* editor_input_ = nullptr;
    QLabel* age_;
    ui::IconButton* source_button_;
    ui::IconButton* target_button_;
    ui::IconButton* menu_button_;
};

} // namespace corvel::file_lists
