#pragma once

#include <QToolButton>

#include <string>
#include <string_view>

namespace corvel::ui {

// A flat button showing one icon in the theme's foreground colour, redrawn when the theme changes.
class IconButton final : public QToolButton {
    Q_OBJECT

public:
    IconButton(std::string_view object_name, std::string_view icon_path, QWidget* parent = nullptr);

    void set_icon_path(std::string_view icon_path);

private:
    void sync_icon();

    std::string icon_path_;
};

} // namespace corvel::ui
