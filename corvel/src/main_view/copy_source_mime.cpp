#include "main_view/copy_source_mime.hpp"

namespace corvel::main_view {

CopySourceMime::CopySourceMime(CopySource source) : source_(std::move(source))
{
    // An empty value under our own format, so drop zones can tell the payload from the MIME types alone.
    setData(format(), QByteArray());
}

const CopySource* CopySourceMime::source_of(const QMimeData* data)
{
    const auto* mime = qobject_cast<const CopySourceMime*>(data);
    return mime != nullptr ? &mime->source() : nullptr;
}

QString CopySourceMime::format()
{
    return QStringLiteral("application/x-corvel-copy-source");
}

} // namespace corvel::main_view
