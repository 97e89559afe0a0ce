#include "main_view/file_or_backup_mime.hpp"

namespace corvel::main_view {

FileOrBackupMime::FileOrBackupMime(FileOrBackup source) : source_(std::move(source))
{
    // An empty value under our own format, so drop zones can tell the payload from the MIME types alone.
    setData(format(), QByteArray());
}

const FileOrBackup* FileOrBackupMime::source_of(const QMimeData* data)
{
    const auto* mime = qobject_cast<const FileOrBackupMime*>(data);
    return mime != nullptr ? &mime->source() : nullptr;
}

QString FileOrBackupMime::format()
{
    return QStringLiteral("application/x-corvel-copy-source");
}

} // namespace corvel::main_view
