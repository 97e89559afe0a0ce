/*
 * Creates an icon button for rows and headers, with a smaller icon on request.
 */
#include "main_view/row_button.hpp"

#include "ui/icon_button.hpp"
#include "ui/icons.hpp"

namespace corvel::main_window {

ui::IconButton* row_button(std::string_view id, std::string_view icon_path, std::string_view tooltip_key,
                           RowButtonSize size)
{
    // Created without a parent, so the caller has to place it in a layout or widget.
    auto* button = new ui::IconButton(id, icon_path, tooltip_key);
    if (size == RowButtonSize::ExtraSmall)
        button->setIconSize(QSize(ui::ICON_SIZE_XSMALL, ui::ICON_SIZE_XSMALL));
    return button;
}

} // namespace corvel::main_window
