#pragma once

#include "main_view/copy_source.hpp"

#include <QMimeData>

namespace corvel::main_view {

// The payload of a drag from a file row or a backup row: a copy of the row's record. It never leaves the process,
// so it carries the record itself under a private format instead of serialising it.
class CopySourceMime final : public QMimeData {
    Q_OBJECT

public:
    explicit CopySourceMime(CopySource source);

    const CopySource& source() const { return source_; }

    // The CopySource that `data` carries, or null when it is another payload.
    static const CopySource* source_of(const QMimeData* data);

    // The format name under which the payload is announced.
    static QString format();

private:
    CopySource source_;
};

} // namespace corvel::main_view
