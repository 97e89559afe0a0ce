#pragma once

#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/support/result.hpp>

class QWidget;

namespace corvel::share {

// Puts the pack's share text on the clipboard and says so with the "share.copied" toast (its length in
// characters); when the text cannot be built, the error toast "share.exportFailed" and the clipboard stays as it was.
void copy_share_text(QWidget& window, const corvel_core::SharePack& pack);

// The pack whose share text the clipboard holds, or the error text: the translated "share.clipboardEmpty" when it
// holds no text or only white space, else the decoder's text.
corvel_core::Result<corvel_core::SharePack> paste_share_text();

} // namespace corvel::share
