/*
 * Hands a URL to the desktop's handler through Qt's QDesktopServices.
 */
#include "desktop/browser.hpp"

#include <QDesktopServices>
#include <QUrl>

namespace corvel::desktop {

bool open_in_browser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace corvel::desktop
