#pragma once

class QUrl;

// The user's web browser.
namespace corvel::desktop {

// Opens `url` in the browser (tests see it through QDesktopServices::setUrlHandler); false when the platform
// could not. Callers check where a web-supplied address leads before they open it.
bool open_in_browser(const QUrl& url);

} // namespace corvel::desktop
