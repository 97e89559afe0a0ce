#pragma once

#include <QToolButton>

#include <string>
#include <string_view>

class QVariantAnimation;

namespace corvel::ui {

// A flat button showing one icon in the theme's foreground colour, redrawn when the theme changes.
class IconButton final : public QToolButton {
    Q_OBJECT

public:
    IconButton(std::string_view object_name, std::string_view icon_path, QWidget* parent = nullptr);

    void set_icon_path(std::string_view icon_path);

    // The loading state: disabled, showing the turning loader icon instead of its own until set back.
    void set_busy(bool busy);
    bool busy() const { return busy_; }

private:
    void sync_icon();

    std::string icon_path_;
    QVariantAnimation* turn_ = nullptr;
    bool busy_ = false;
};

} // namespace corvel::ui
