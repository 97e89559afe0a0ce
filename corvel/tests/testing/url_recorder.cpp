/*
 * Routes what QDesktopServices::openUrl is given for three schemes into one list, in call order,
 * from construction until destruction.
 */
#include "corvel/tests/testing/url_recorder.hpp"

#include <QDesktopServices>

namespace corvel::testing {
namespace {

constexpr const char* schemes[] = {"http", "https", "file"};

} // namespace

// Qt finds the slot by this string at run time, so renaming open() means changing it too.
UrlRecorder::UrlRecorder()
{
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlRecorder::open(const QUrl& url)
{
    opened_.push_back(url);
}

} // namespace corvel::testing
