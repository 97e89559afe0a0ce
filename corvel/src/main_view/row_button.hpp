#pragma once

#include <string_view>

namespace corvel::ui {
class IconButton;
}

namespace corvel::main_window {

enum class RowButtonSize { Small, ExtraSmall };

// The one quiet icon button of the main window's rows and panel headers, with element id `id`; its tooltip and
// accessible name are the translation of `tooltip_key` (none when empty).
ui::IconButton* row_button(std::string_view id, std::string_view icon_path, std::string_view tooltip_key,
                           RowButtonSize size = RowButtonSize::Small);

} // namespace corvel::main_window
