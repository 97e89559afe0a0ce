/*
 * Moves a share pack to and from the clipboard as text. Copying encodes first and touches the
 * clipboard only on success; pasting rejects blank text before decoding and returns errors for the
 * caller to show.
 */
#include "share/share_clipboard.hpp"

#include "desktop/clipboard.hpp"
#include "i18n/i18n.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_text.hpp>

namespace corvel::share {

void copy_share_text(QWidget& window, const corvel_core::SharePack& pack)
{
    const auto text = corvel_core::encode_share_text(pack);
    if (!text) {
        // The encoder's error text is shown as it comes; only the toast's title is translated.
        ui::toast_error(window, translate("share.exportFailed"), QString::fromStdString(text.error()));
        return;
    }
    desktop::put_on_clipboard(QString::fromStdString(*text));
    // Share text is ASCII, so its length in bytes is its length in characters.
    ui::toast(window, translate("share.copied"),
              translate("share.copiedDesc", {{"length", QString::number(text->size())}}));
}

corvel_core::Result<corvel_core::SharePack> paste_share_text()
{
    const auto text = desktop::clipboard_text();
    // Trimming serves only this emptiness test; the decoder gets the clipboard text with its white
    // space intact.
    if (text.trimmed().isEmpty())
        return std::unexpected(translate("share.clipboardEmpty").toStdString());
    return corvel_core::decode_share_text(text.toStdString());
}

} // namespace corvel::share
