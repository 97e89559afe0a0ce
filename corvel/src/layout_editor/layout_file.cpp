/*
 * Connects the layout document to the file flows by splitting each read and save into a function
 * that does the file work and one that hands the outcome to the document. A read decodes the file
 * once and takes both its version and its layout from that.
 */
#include "layout_editor/layout_file.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/settings/file_version.hpp>

#include <utility>

namespace corvel::layout_editor {
namespace {

// Hands the layout read, or the read's failure, to `document`.
std::function<void(editor::ReadKind)> hand_over(LayoutDocument& document,
                                                corvel_core::Result<corvel_core::WindowLayout> read)
{
    // Moves the stored read out, hence mutable: the function is good for one call.
    return [&document, read = std::move(read)](editor::ReadKind kind) mutable {
        if (kind == editor::ReadKind::Recheck)
            document.apply_recheck(std::move(read));
        else
            document.apply_loaded(std::move(read));
    };
}

} // namespace

editor::DocumentState& LayoutFile::document()
{
    return document_;
}

std::function<editor::FileRead()> LayoutFile::read_job()
{
    // The job works on a copy of the path and merely passes the document reference along to
    // hand_over.
    return [path = document_.path(), &document = document_]() -> editor::FileRead {
        auto read = corvel_core::decode_versioned(path);
        if (!read)
            return {std::nullopt, hand_over(document, std::unexpected(std::move(read.error())))};
        return {std::move(read->version), hand_over(document, corvel_core::window_layout_of(read->content.root))};
    };
}

editor::FileSave LayoutFile::begin_save()
{
    auto start = document_.begin_save();
    // Braced initialisers are evaluated left to right, so the entries are copied here before
    // `start` is moved into the second function. Swapping the two would copy from a moved-from
    // object.
    return {[path = document_.path(), entries = start.file_entries](const corvel_core::FileVersion& over, bool backup) {
                return corvel_core::write_window_layout_over(path, over, entries, backup);
            },
            [&document = document_, start = std::move(start)](bool written) { document.apply_saved(start, written); }};
}

QString LayoutFile::saved_title() const
{
    return translate("layoutEditor.saved");
}

QString LayoutFile::saved_text(bool) const
{
    return translate("layoutEditor.savedDesc");
}

QString LayoutFile::save_failed_title() const
{
    return translate("layoutEditor.saveFailed");
}

} // namespace corvel::layout_editor
