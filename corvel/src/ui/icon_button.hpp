#pragma once

#include <QToolButton>

#include <string>
#include <string_view>

class QVariantAnimation;

namespace corvel::ui {

// A flat button showing one icon in the theme's foreground colour, redrawn when the theme changes. Its tooltip and
// accessible name are the translation of `tooltip_key`, looked up again when the language changes.
class IconButton final : public QToolButton {
    Q_OBJECT

public:
    IconButton(std::string_view object_name, std::string_view icon_path, std::string_view tooltip_key,
               QWidget* parent = nullptr);

    void set_icon_path(std::string_view icon_path);
    const std::string& icon_path() const { return icon_path_; }
    void set_tooltip_key(std::string_view tooltip_key);
    // The name of the row the button acts on, added to its accessible name ("Source: Aria Voss"); empty for none.
    void set_row_name(const QString& row_name);

    // The loading state: disabled, showing the turning loader icon instead of its own until set back.
    void set_busy(bool busy);
    bool busy() const { return busy_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void sync_icon();
    void sync_texts();

    std::string icon_path_;
    std::string tooltip_key_;
    QString row_name_;
    QVariantAnimation* turn_ = nullptr;
    bool busy_ = false;
};

enum class RowButtonSize { Small, ExtraSmall };

// The one quiet icon button of the main window's rows and panel headers, with element id `id`; its tooltip and
// accessible name are the translation of `tooltip_key` (none when empty).
IconButton* row_button(std::string_view id, std::string_view icon_path, std::string_view tooltip_key,
                       RowButtonSize size = RowButtonSize::Small);

} // namespace corvel::ui
