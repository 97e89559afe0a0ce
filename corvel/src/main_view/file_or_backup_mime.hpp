#pragma once

#include "main_view/file_or_backup.hpp"

#include <QMimeData>

namespace corvel::main_view {

// The payload of a drag from a file row or a backup row: a copy of the row's record. It never leaves the process,
// so it carries the record itself under a private format instead of serialising it.
class FileOrBackupMime final : public QMimeData {
    Q_OBJECT

public:
    explicit FileOrBackupMime(FileOrBackup source);

    const FileOrBackup& source() const { return source_; }

    // The FileOrBackup that `data` carries, or null when it is another payload.
    static const FileOrBackup* source_of(const QMimeData* data);

    // The format name under which the payload is announced.
    static QString format();

private:
    FileOrBackup source_;
};

} // namespace corvel::main_view
